/*
 * Builds the containers around the navigation stack, moves the stack, and ties side menu openings
 * to its transitions. A change raises willShow(), which marks the stack as moving, and then
 * didShow(), which clears the mark and settles the completions and jobs queued until then. An
 * opening from the side menu leaves the menu open until its screen has arrived, and didShow()
 * closes it. The stack is replaced through dropNavController(), which silences the former stack
 * and refuses the routes still waiting for it. The drawer and sliding container listen under the
 * same lifetime as the stack, so they are set up after it.
 */
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "kit/controllers/Window.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "navigation/screens/ScreenProtocols.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"

// The navigator's containers, its stack, and opening from the side menu.

namespace qh {
namespace {

// The drawer's usual ledge. It goes to 0 while a screen changes behind the menu, and is put back
// when the menu closes or a modal screen comes up.
constexpr int kDrawerLedge = 40;

void run(const Job &job) {
    if (job)
        job();
}

void logPageViewOf(const ViewControllerPtr &controller) {
    if (auto *page = dynamic_cast<KVQMetricPageViewProtocol *>(controller.get()))
        page->logMetricPageView();
}

// Without a URL the screen itself decides; with one only the query counts. A route with root=true
// replaces the stack on a phone but is pushed on a tablet, and root=1 replaces it on neither.
bool replacesStack(const ViewController &controller, const MaybeText &url) {
    if (!url) {
        const auto *screen = dynamic_cast<const KVQViewControllerProtocol *>(&controller);
        return screen && screen->isRootController();
    }
    const std::optional<Url> route = Url::fromString(url);
    return Device::isPhone() && route && route->queryParameters().value_or(Value::Object()).value(u"root"_s) == "true";
}

} // namespace

// The stack

ViewControllers KVQNavigator::viewControllers() const {
    return m_navController ? m_navController->viewControllers() : ViewControllers();
}

ViewControllerPtr KVQNavigator::topViewController() const {
    return m_navController ? m_navController->topViewController() : nullptr;
}

ViewControllerPtr KVQNavigator::visibleViewController() const {
    return m_navController ? m_navController->visibleViewController() : nullptr;
}

bool KVQNavigator::animates(const ViewControllerPtr &controller) const {
    const auto *screen = dynamic_cast<const KVQViewControllerProtocol *>(controller.get());
    // The navigator's switch and the screen must both agree; a screen without the protocol has no
    // objection.
    return m_shouldAnimatePushingViewControllers && (!screen || screen->shouldAnimatePresentation());
}

void KVQNavigator::pushViewController(const ViewControllerPtr &controller, const MaybeText &url, Job completion) {
    if (!controller)
        return run(completion);
    if (!m_navController)
        setupViewHierarchyForPhone();

    // The local pointer keeps this stack alive through the change, even if a callback replaces the
    // member.
    if (const auto stack = m_navController) {
        NavigationItem &item = controller->navigationItem();
        // Asked before the search in the stack, so a root screen that is already there still
        // clears away the others.
        if (replacesStack(*controller, url)) {
            item.setLeftBarButtonItem(rootBarButtonItem());
            stack->setViewControllersWithUrls({controller}, {url}, true);
        } else if (stack->viewControllers().contains(controller)) {
            // Returns at once because the pop runs or queues the completion itself; going on would
            // queue it twice.
            return popToViewController(controller, std::move(completion));
        } else {
            if (stack->topViewController()) // The first screen has nothing to go back to.
                item.setLeftBarButtonItem(KVQBackBarButtonItem::backButton());
            stack->pushViewControllerWithUrl(controller, url, animates(controller));
        }
    }
    // Only now, since the change above may have ended an earlier transition.
    m_didPushViewControllerBlocks.append(std::move(completion));
}

void KVQNavigator::popToViewController(const ViewControllerPtr &controller, Job completion) {
    const auto stack = m_navController;
    // An empty answer means that nothing was popped, so there is no transition to wait for. With
    // A, B, C on the stack, going to A pops two screens and the completion waits for didShow();
    // going to C pops none and it runs now.
    if (!stack || stack->popToViewController(controller, animates(controller)).isEmpty())
        run(completion);
    else
        m_didPushViewControllerBlocks.append(std::move(completion));
}

ViewControllerPtr KVQNavigator::popViewController(bool animated) {
    const auto stack = m_navController;
    return stack ? stack->popViewController(animated) : nullptr;
}

void KVQNavigator::makeNavController(const ViewControllerPtr &root) {
    dropNavController();
    m_navController = std::make_shared<KVQNavigationController>(root);
    // Taken after dropNavController(), which resets this lifetime and would cut any connection
    // made earlier.
    const Owner owner(m_stackObservations);
    m_navController->willShow.connect(owner, [this](const ViewControllerPtr &shown) { willShow(shown); });
    m_navController->didShow.connect(owner, [this](const ViewControllerPtr &shown) { didShow(shown); });
}

void KVQNavigator::dropNavController() {
    // Ended first, so that the old stack cannot call back while it is being let go.
    m_stackObservations.reset();
    m_navController.reset();
    // A stack dropped in mid-move sends no didShow() here, and a flag left up would make open()
    // refuse every later route.
    m_isNavigationControllerAnimating = false;
    m_waitingToPresent.reset();
    // The list is emptied before the first completion runs, so one that opens another route adds
    // to a fresh list. Jobs in m_didPushViewControllerBlocks stay; reset() is what clears them.
    for (const OpenCompletion &completion : std::exchange(m_openUrlCompletions, {}))
        reportOpened(completion, false);
}

void KVQNavigator::willShow(const ViewControllerPtr &controller) {
    m_isNavigationControllerAnimating = true;
    if (Device::isTablet() && controller == m_appSplashController.lock())
        notifications().post(kKVQRootViewControllerReached);
}

void KVQNavigator::didShow(const ViewControllerPtr &controller) {
    // Lowered before anything below runs, so that a completion or job can open the next route.
    m_isNavigationControllerAnimating = false;
    // Both lists are taken out whole. What the callbacks add belongs to the next transition.
    const QList<Job> blocks = std::exchange(m_didPushViewControllerBlocks, {});
    const auto report = [completions = std::exchange(m_openUrlCompletions, {})] {
        for (const OpenCompletion &completion : completions)
            reportOpened(completion, true);
    };
    // A screen that comes up beneath an open menu, from the menu itself or from a route, is brought into sight.
    if (controller == m_waitingToPresent.lock() || isSideMenuOpen()) {
        m_waitingToPresent.reset();
        // The routes are reported once the menu has closed, while the jobs below do not wait for
        // that.
        closeSideMenu(report);
    } else {
        report();
    }
    for (const Job &block : blocks)
        run(block);
}

// The side menu

void KVQNavigator::openNewRootViewControllerFromLeftController(const QString &url, Job completion) {
    // An empty URL, or a second tap while the first is at work, opens nothing but still runs the
    // completion.
    if (url.isEmpty() || m_leftMenuIsPushingViewController)
        return run(completion);
    m_leftMenuIsPushingViewController = true;
    // The flag falls before the caller's completion runs, so that completion may start another
    // opening.
    const Job finish = guarded(this, [this, completion] {
        m_leftMenuIsPushingViewController = false;
        run(completion);
    });

    if (m_urlMap->shouldPresentUrlAsModal(url)) {
        open(url);
        finish();
    } else if (m_navController && isEqualIgnoreCase(url, m_navController->topViewControllerUrl())) {
        // The screen is already on top, so no transition will come to close the menu. Case is
        // ignored in the comparison.
        closeSideMenu(finish);
        logPageViewOf(topViewController());
    } else if (!m_slidingViewController && m_drawerController) {
        // The screen changes out of sight, behind the menu.
        m_drawerController->setLeftLedge(0, guarded(this, [=, this] { openFromSideMenu(url, finish); }));
    } else {
        openFromSideMenu(url, finish);
    }
}

void KVQNavigator::openFromSideMenu(const QString &url, const Job &completion) {
    // Kept for comparison: open() may return a controller without having changed the stack, and
    // then no arrival would close the menu.
    const ViewControllers formerStack = viewControllers();
    // The caller only learns that the attempt is over, not whether it succeeded.
    const ViewControllerPtr controller = open(url, [completion](bool) { completion(); });
    if (controller && controller->isModalViewController()) {
        if (m_drawerController)
            m_drawerController->setLeftLedge(kDrawerLedge);
    } else if (controller && viewControllers() != formerStack) {
        // didShow() closes the menu when this screen arrives.
        m_waitingToPresent = controller;
    } else {
        m_leftMenuIsPushingViewController = false; // An action may never report.
        closeSideMenu();
    }
}

bool KVQNavigator::isSideMenuOpen() const {
    return (m_slidingViewController && m_slidingViewController->isOpen()) ||
           (m_drawerController && m_drawerController->isOpen());
}

void KVQNavigator::closeSideMenu(Job completion) {
    // The directory's drawer outlives a guide's menu, and may be the one that is open.
    const bool isDrawerOpen = m_drawerController && m_drawerController->isOpen();
    // The sliding container is chosen when it is open or when neither menu is. Only a closed one
    // beside an open drawer leaves the work to the drawer.
    if (m_slidingViewController && (m_slidingViewController->isOpen() || !isDrawerOpen))
        return m_slidingViewController->hidePrimaryViewController(true, std::move(completion));
    if (!m_drawerController)
        return run(completion);
    // The completion may drop or replace the drawer, for instance through reset(), so the member
    // is looked at again before its ledge is restored.
    m_drawerController->close(true, guarded(this, [this, completion] {
                                  run(completion);
                                  if (m_drawerController)
                                      m_drawerController->setLeftLedge(kDrawerLedge);
                              }));
}

void KVQNavigator::branchViewControllerHierarchyWithUrl(const QString &url, OpenCompletion completion) {
    // A top screen implies a stack, which the lines below rely on.
    if (m_isNavigationControllerAnimating || !topViewController())
        return reportOpened(completion, false);
    if (m_navController->topViewControllerUrl() == url)
        return reportOpened(completion, true);
    // Not animated, because open() refuses routes while the stack is moving.
    m_navController->popToRootViewController(false);
    open(url, std::move(completion));
}

ViewControllerPtr KVQNavigator::leftController() const {
    return m_drawerController ? m_drawerController->leftController() : nullptr;
}

void KVQNavigator::setLeftController(const ViewControllerPtr &controller) {
    if (m_drawerController)
        m_drawerController->setLeftController(controller);
}

void KVQNavigator::toggleLeftController(Job completion) {
    // A left controller can only come from a drawer, so the drawer needs no check of its own.
    if (leftController())
        m_drawerController->toggle(true, std::move(completion));
    else
        run(completion);
}

void KVQNavigator::toggleSlidingView(Job completion) {
    if (m_slidingViewController)
        m_slidingViewController->toggle(true, std::move(completion));
    else
        toggleLeftController(std::move(completion));
}

// Containers

void KVQNavigator::reset() {
    dropNavController();
    // Routes have just been told false; these jobs are discarded without being run.
    m_didPushViewControllerBlocks.clear();
    m_leftMenuIsPushingViewController = false;
    m_drawerController.reset();
    m_slidingViewController.reset();
    // Emptied as well as released, so that a window still holding the split view does not keep the
    // old screens in it.
    if (const auto split = std::exchange(m_splitViewController, {}))
        split->setViewControllers({});
    m_urlMap->forgetSharedControllers();
    // Does nothing on a tablet, which stays without a stack until a split view is set up.
    setupViewHierarchyForPhone();
}

void KVQNavigator::setupViewHierarchyForPhone() {
    if (!Device::isPhone())
        return;
    // First, since it renews the lifetime that the containers connect to and makes the stack that
    // the drawer takes as its center.
    makeNavController(nullptr);
    setupDrawerController();
    m_slidingViewController.reset();
    if (KVQFeatureFlags::updatedSidebarEnabled())
        setupSlidingViewController();
}

void KVQNavigator::setupDrawerController() {
    m_drawerController = std::make_shared<DrawerController>();
    m_drawerController->setLeftLedge(kDrawerLedge);
    m_drawerController->setCenterController(m_navController);
    m_drawerController->didOpen.connect(m_stackObservations, [this] { logPageViewOf(leftController()); });
    m_drawerController->didClose.connect(m_stackObservations, [this] {
        if (auto *menu = dynamic_cast<DrawerMenu *>(leftController().get()))
            menu->scrollToFirstRow();
    });
}

void KVQNavigator::setupSlidingViewController() {
    m_slidingViewController = std::make_shared<KVQSlidingViewController>();
    // The stack has one parent at a time. The drawer gives it up when the sliding container is
    // about to take it, and gets it back when other controllers are added instead.
    m_slidingViewController->willAddViewControllers.connect(m_stackObservations, [this](const ViewControllers &added) {
        m_drawerController->setCenterController(added.contains(m_navController) ? nullptr : m_navController);
    });
}

QRect KVQNavigator::navControllerFrame() const {
    return m_navController ? m_navController->view()->geometry() : QRect();
}

void KVQNavigator::setupSplitViewWithMasterController(const ViewControllerPtr &master,
                                                      const ViewControllerPtr &detail) {
    if (!Device::isTablet())
        return;
    makeNavController(detail);
    // Noted before the split view is made. A later call swaps the stack inside the existing one
    // and leaves the window's root alone.
    const bool isNew = !m_splitViewController;
    if (isNew)
        m_splitViewController = std::make_shared<KVQSplitViewController>();
    replaceSplitViewMasterController(master);
    if (Window *window = getRootWindow(); window && isNew)
        window->setRootViewController(m_splitViewController);
}

void KVQNavigator::setupSplitViewWithDetailController(const ViewControllerPtr &detail) {
    setupSplitViewWithMasterController(nullptr, detail);
}

void KVQNavigator::replaceSplitViewMasterController(const ViewControllerPtr &master) {
    if (m_splitViewController)
        m_splitViewController->setViewControllers(master ? ViewControllers{master, m_navController}
                                                         : ViewControllers{m_navController});
}

void KVQNavigator::showSplashScreen(const ViewControllerPtr &controller) {
    // Forgetting the old split view makes the setup build a new one and give it to the window.
    hideSplashScreen();
    setupSplitViewWithDetailController(controller);
}

ViewControllerPtr KVQNavigator::tabletMasterController() const {
    return m_splitViewController ? m_splitViewController->masterController() : nullptr;
}

ViewControllerPtr KVQNavigator::tabletDetailController() const {
    return m_splitViewController ? m_splitViewController->detailController() : nullptr;
}

// The bar

NavigationBar *KVQNavigator::navigationBar() const {
    return m_navController ? m_navController->navigationBar() : nullptr;
}

void KVQNavigator::configureNavBarWithBackgroundImage(const Image &image) {
    if (NavigationBar *bar = navigationBar())
        bar->setBackgroundImage(image);
}

void KVQNavigator::configureNavBarWithColor(const QColor &color) {
    if (NavigationBar *bar = navigationBar())
        lf_setTintColor(bar, color);
}

void KVQNavigator::setNavBarTitle(const QString &title, std::optional<QColor> color) {
    if (NavigationBar *bar = navigationBar()) {
        // The title goes to the item of the screen now on top, the color to the bar.
        bar->topItem().setTitle(title);
        lf_setNavBarTitleColor(bar, color);
    }
}

} // namespace qh
