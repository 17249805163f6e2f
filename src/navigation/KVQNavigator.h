#pragma once

#include "kit/containers/SplitViewController.h"
#include "navigation/containers/KVQNavigationController.h"
#include "navigation/containers/KVQSlidingViewController.h"
#include "navigation/routes/KVQUrlMap.h"

namespace qh {

class LFEventLaunchIntent;
class Window;

/// Posted on a tablet each time the app's splash screen is about to be the top of the stack.
inline const QString kKVQRootViewControllerReached = u"KVQRootViewControllerReached"_s;

using KVQSplitViewController = SplitViewController;

/// The app's window; null before there is one.
Window *getRootWindow();

/// Turns routes into screens, and owns the containers that frame them. Main thread only.
///
/// On a phone the stack sits in a drawer, or in the sliding container once that has been given it; the application
/// makes either the window's root. On a tablet it is the detail of the split view.
class KVQNavigator : public MainThreadObject {
public:
    static KVQNavigator &sharedInstance();
    /// Lets go of every screen, which must happen before the application object ends. The next use makes a new one.
    static void releaseSharedInstance();

    KVQNavigator();
    ~KVQNavigator();

    // Routes

    /// Never null; empty until the application sets its own.
    const std::shared_ptr<KVQUrlMap> &urlMap() const { return m_urlMap; }
    void setUrlMap(std::shared_ptr<KVQUrlMap> map);
    bool isKvUrlMapped(const Url &url) const { return m_urlMap->urlIsMapped(url.absoluteString()); }

    /// Opens a route, or a web or mail address, and answers the screen opened or reused. Nothing opens while the
    /// stack is moving. A push reports once its screen is there, an action when it likes, all else at once.
    ViewControllerPtr open(const QString &url, OpenCompletion completion = {});
    /// The same from the phone's side menu, which closes once the screen is there. One such open runs at a time.
    void openNewRootViewControllerFromLeftController(const QString &url, Job completion = {});
    /// The same from the tablet's side menu: the stack is first cut back to its first screen.
    void branchViewControllerHierarchyWithUrl(const QString &url, OpenCompletion completion = {});

    /// The last route that was pushed, reused or handed on.
    const MaybeText &url() const { return m_url; }
    void setUrl(MaybeText url) { m_url = std::move(url); }
    /// A route that waits for its event. The application opens and clears it.
    const MaybeText &urlToOpenAfterEventLaunch() const { return m_urlToOpenAfterEventLaunch; }
    void setUrlToOpenAfterEventLaunch(MaybeText url) { m_urlToOpenAfterEventLaunch = std::move(url); }

    /// Told of every request to open something, whatever comes of it.
    Signal<QString> willOpen;

    // The stack

    /// A root screen replaces the stack. The completion runs once the screen is there.
    void pushViewController(const ViewControllerPtr &controller, const MaybeText &url = {}, Job completion = {});
    void popToViewController(const ViewControllerPtr &controller, Job completion = {});
    ViewControllerPtr popViewController(bool animated = true);
    void setShouldAnimatePushingViewControllers(bool animates) { m_shouldAnimatePushingViewControllers = animates; }
    bool isNavigationControllerAnimating() const { return m_isNavigationControllerAnimating; }

    /// Bottom first.
    ViewControllers viewControllers() const;
    ViewControllerPtr topViewController() const;
    /// What is presented over the stack, or else its top.
    ViewControllerPtr visibleViewController() const;
    template <class Controller>
    std::shared_ptr<Controller> viewControllerOfClass() const {
        for (const ViewControllerPtr &candidate : viewControllers()) {
            if (auto controller = std::dynamic_pointer_cast<Controller>(candidate))
                return controller;
        }
        return nullptr;
    }
    void dismissWebAuthControllerIfShowing();

    // Containers. Each is null until it is set up.

    const std::shared_ptr<KVQNavigationController> &navController() const { return m_navController; }
    const std::shared_ptr<DrawerController> &drawerController() const { return m_drawerController; }
    /// Only with the updated side menu.
    const std::shared_ptr<KVQSlidingViewController> &slidingViewController() const { return m_slidingViewController; }
    const std::shared_ptr<KVQSplitViewController> &splitViewController() const { return m_splitViewController; }
    QRect navControllerFrame() const;

    /// Drops the containers and the shared controllers. A phone gets new, empty containers.
    void reset();

    void setupViewHierarchyForPhone();
    ViewControllerPtr leftController() const;
    void setLeftController(const ViewControllerPtr &controller);
    void toggleLeftController(Job completion = {});
    /// Opens or closes the side menu, of whichever kind.
    void toggleSlidingView(Job completion = {});

    /// Makes a new stack on `detail`. The master may be null.
    void setupSplitViewWithMasterController(const ViewControllerPtr &master, const ViewControllerPtr &detail);
    void setupSplitViewWithDetailController(const ViewControllerPtr &detail);
    void replaceSplitViewMasterController(const ViewControllerPtr &master);
    void showSplashScreen(const ViewControllerPtr &controller);
    void hideSplashScreen() { m_splitViewController.reset(); }
    ViewControllerPtr tabletMasterController() const;
    ViewControllerPtr tabletDetailController() const;
    /// Names the screen that `kKVQRootViewControllerReached` is about.
    void setAppSplashController(const ViewControllerPtr &controller) { m_appSplashController = controller; }

    // The bar

    /// Null without a stack.
    NavigationBar *navigationBar() const;
    void configureNavBarWithBackgroundImage(const Image &image);
    void configureNavBarWithColor(const QColor &color);
    void setNavBarTitle(const QString &title, std::optional<QColor> color = {});

private:
    ViewControllerPtr openRoute(const Url &route, OpenCompletion completion);
    bool switchesEventFor(const Url &route, const OpenCompletion &completion);
    bool topScreenTakesOver(const Url &route, const OpenCompletion &completion);
    void show(const ViewControllerPtr &controller, const QString &url, OpenCompletion completion);
    void presentModally(const ViewControllerPtr &controller, Job completion = {});
    bool animates(const ViewControllerPtr &controller) const;

    void setupDrawerController();
    void setupSlidingViewController();
    void makeNavController(const ViewControllerPtr &root);
    /// Refuses the routes that wait for it.
    void dropNavController();
    void willShow(const ViewControllerPtr &controller);
    void didShow(const ViewControllerPtr &controller);
    void openFromSideMenu(const QString &url, const Job &completion);
    bool isSideMenuOpen() const;
    void closeSideMenu(Job completion = {});

    std::shared_ptr<KVQUrlMap> m_urlMap = std::make_shared<KVQUrlMap>();
    MaybeText m_url;
    MaybeText m_urlToOpenAfterEventLaunch;
    std::shared_ptr<LFEventLaunchIntent> m_eventLaunchIntent;

    std::shared_ptr<KVQNavigationController> m_navController;
    std::shared_ptr<DrawerController> m_drawerController;
    std::shared_ptr<KVQSlidingViewController> m_slidingViewController;
    std::shared_ptr<KVQSplitViewController> m_splitViewController;
    std::weak_ptr<ViewController> m_appSplashController;

    bool m_shouldAnimatePushingViewControllers = true;
    bool m_isNavigationControllerAnimating = false;
    bool m_leftMenuIsPushingViewController = false;
    /// The screen for which the side menu stays open.
    std::weak_ptr<ViewController> m_waitingToPresent;
    /// What waits for the stack to come to rest. Changes without animation can follow one another before it does.
    QList<OpenCompletion> m_openUrlCompletions;
    QList<Job> m_didPushViewControllerBlocks;
    /// Ends when the stack is replaced, so that a former one is heard no more.
    Lifetime m_stackObservations;
};

} // namespace qh
