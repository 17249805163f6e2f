#pragma once

#include "support/app/AppTest.h"

namespace qh::test {

/// Tells the screen that a route should lead to.
using ScreenKind = std::function<bool(const ViewController *)>;

template <class Screen>
ScreenKind is() {
    return [](const ViewController *screen) { return dynamic_cast<const Screen *>(screen) != nullptr; };
}

/// A plain browser, and none of its kinds.
template <class Screen>
ScreenKind isExactly() {
    return [](const ViewController *screen) { return screen && typeid(*screen) == typeid(Screen); };
}

struct SampleRoute {
    QString route;
    ScreenKind isExpected;
};

ViewControllerPtr visibleScreen();
std::string nameOf(const ViewControllerPtr &screen);

/// A journey over the routes of the sample event, on a phone and on a tablet.
class RouteJourney : public DeviceJourney {
protected:
    /// Opens the sample event signed in, with a contact request pending, a meeting of the attendee's own and one that
    /// she is asked to, and answers a route to each screen that the route table builds.
    QList<SampleRoute> startWithSampleRoutes();
    /// Back to the guide's first screen, closing whatever the route presented.
    void returnToGuide();

private:
    QString firstOid(const QString &query) { return services.query(query).first()["oid"].toText(); }
};

} // namespace qh::test
