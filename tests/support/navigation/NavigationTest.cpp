/*
 * Frames the shared navigator like an open guide and records the routes that the app asks it for.
 * Opening and pushing both go through navigator(), which builds the frame on its first call, and
 * the destructor releases the shared instance.
 */
#include "support/navigation/NavigationTest.h"

#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "navigation/NavigationPorts.h"

namespace qh::test {

void ProbeScreen::viewDidLoad() {
    pin(view(), new Label(m_text), Qt::AlignCenter);
}

NavigationDriver::NavigationDriver() {
    installNavigationPorts();
    KVQNavigator::sharedInstance().willOpen.connect(m_lifetime, [this](const QString &url) {
        // Clears the flag as it reads it, so one open() hides one route: a further route that the
        // opened screen asks for is recorded.
        if (!std::exchange(m_isOpening, false))
            openedRoutes.append(url);
    });
}

NavigationDriver::~NavigationDriver() {
    KVQNavigator::releaseSharedInstance();
}

KVQNavigator &NavigationDriver::navigator() {
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    if (std::exchange(m_isFramed, true))
        return navigator;

    // The tablet branch never calls show, so the window is made here for both.
    window();
    const auto menu = std::make_shared<ProbeScreen>(u"Side menu"_s);
    const auto home = std::make_shared<ProbeScreen>(u"Home"_s);
    if (Device::isTablet()) {
        navigator.setupSplitViewWithMasterController(menu, home);
    } else {
        navigator.reset();
        if (const auto container = navigator.slidingViewController()) {
            container->setViewControllers({menu, navigator.navController()});
            show(container);
        } else {
            navigator.setLeftController(menu);
            show(navigator.drawerController());
        }
        navigator.pushViewController(home, KVURLEventGuide + u"?root=true"_s);
    }
    settle();
    return navigator;
}

ViewControllerPtr NavigationDriver::open(const QString &route) {
    KVQNavigator &framed = navigator();
    // Set after the frame is built, so that a route announced during framing can't use it up.
    m_isOpening = true;
    const ViewControllerPtr controller = framed.open(route);
    settle();
    return controller;
}

void NavigationDriver::push(const ViewControllerPtr &controller) {
    navigator().pushViewController(controller);
    settle();
}

QString NavigationDriver::lastRoute() {
    settle();
    // A route recorded earlier ends the wait at once; after 15 seconds without one the answer is
    // an empty string.
    return waitUntil([this] { return !openedRoutes.isEmpty(); }, std::chrono::seconds(15)) ? openedRoutes.last()
                                                                                           : QString();
}

} // namespace qh::test
