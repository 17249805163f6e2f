#pragma once

#include "navigation/KVQNavigator.h"
#include "navigation/screens/KVQViewController.h"
#include "platform/Port.h"
#include "support/kit/ScreenTest.h"

namespace qh::test {

/// A screen that shows its text, and keeps what the navigator tells it.
class ProbeScreen : public KVQViewController,
                    public KVQAcceptsQueryParams,
                    public KVQNavigatorDelegate,
                    public KVQMetricPageViewProtocol {
public:
    explicit ProbeScreen(QString text = u"Probe"_s) : m_text(std::move(text)) {}

    void navigatorDidOpenUrlString(const QString &url) override { openedUrls.append(url); }
    void logMetricPageView() override { ++pageViews; }

    QStringList openedUrls;
    int pageViews = 0;

protected:
    void viewDidLoad() override;

private:
    QString m_text;
};

/// A window with the real navigator, framed as in an open guide: a side menu that shows "Side menu", and a stack whose
/// first screen shows "Home". The frame is made on first use, so a test can choose the tablet before.
///
///     routes().from("kv://list").toViewController<ListScreen>();
///     open("kv://list?name=speakers");
///     tap("Ada Lovelace");
///     EXPECT_EQ(lastRoute(), "kv://detail/?tableName=people&oid=p1");
///
/// A route that is not mapped is recorded all the same, and shows nothing.
class NavigationDriver : public ScreenDriver {
public:
    NavigationDriver();
    ~NavigationDriver() override;

    KVQNavigator &navigator();
    KVQUrlMap &routes() { return *KVQNavigator::sharedInstance().urlMap(); }

    /// Opens a route and lets its screen appear. Null when it was refused.
    ViewControllerPtr open(const QString &route);
    template <class Controller>
    std::shared_ptr<Controller> open(const QString &route) {
        return std::dynamic_pointer_cast<Controller>(open(route));
    }
    /// Pushes a screen without a route, and lets it appear.
    void push(const ViewControllerPtr &controller);

    /// Waits until something other than `open` has asked for a route, and answers the latest.
    QString lastRoute();

    /// What the navigator was asked to open, other than by `open`.
    QStringList openedRoutes;

private:
    bool m_isFramed = false;
    bool m_isOpening = false;
    Lifetime m_lifetime;
};

class NavigationTest : public testing::Test, public NavigationDriver {};

} // namespace qh::test
