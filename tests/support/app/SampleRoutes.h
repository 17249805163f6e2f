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
public:
    /// The routes are many, and each opens a screen: a run whose parameter names one of these shares after the device
    /// ("tablet_2") goes through that share alone, so that no run opens every screen in a row.
    static constexpr int kShares = 4;
    static auto devicesInShares() {
        return testing::Values("phone_0", "phone_1", "phone_2", "phone_3", "tablet_0", "tablet_1", "tablet_2",
                               "tablet_3");
    }

protected:
    /// The run's share of these, or all of them where its parameter names none.
    template <class Item>
    QList<Item> shareOf(const QList<Item> &items) const {
        const QStringList parts = QString::fromLatin1(GetParam()).split(u'_');
        if (parts.size() < 2)
            return items;
        const qsizetype perShare = (items.size() + kShares - 1) / kShares;
        return items.mid(parts[1].toInt() * perShare, perShare);
    }

    /// Opens the sample event signed in, with a contact request pending, a meeting of the attendee's own and one that
    /// she is asked to, and answers a route to each screen that the route table builds.
    QList<SampleRoute> startWithSampleRoutes();
    /// Back to the guide's first screen, closing whatever the route presented.
    void returnToGuide();

private:
    QString firstOid(const QString &query) { return services.query(query).first()["oid"].toText(); }
};

} // namespace qh::test
