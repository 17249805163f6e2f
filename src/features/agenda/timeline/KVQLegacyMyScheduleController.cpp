/*
 * Runs a tabbed screen with a list tab and, when a feature flag is on, an invitations tab. Loading
 * creates the model first, then the tabs, and then selects the list tab by its tag. A change of
 * tab, made in code or signalled by the tab bar, copies the selected tab's title and right bar
 * buttons to this screen. Appearing reloads the model's items for the selected date, and once the
 * screen has appeared its tabs reload their data.
 */
#include "features/agenda/timeline/KVQLegacyMyScheduleController.h"

#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"
#include "features/agenda/timeline/KVQMyScheduleListViewController.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/NavigationController.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/KVQThemeEngine.h"
#include "theme/ThemeKeys.h"

namespace qh {

KVQLegacyMyScheduleController::KVQLegacyMyScheduleController() = default;

bool KVQLegacyMyScheduleController::shouldDisplayInvitationsTab() {
    return KVQFeatureFlags::attendeeAppointmentsEnabled();
}

void KVQLegacyMyScheduleController::viewDidLoad() {
    LFTabBarViewController::viewDidLoad();
    // The bar stays black behind every tab: the selected one stands out by its white icon and title alone.
    tabBar()->setSelectionIndicatorColor(style::kClear);
    view()->setObjectName(u"My Schedule View"_s);
    // Must come before configureTabBar, which hands this model to the list tab's constructor.
    m_model = std::make_shared<KVQMyScheduleModel>();
    configureTabBar();
    // Selecting by tag searches the installed tabs, so it would find nothing before
    // configureTabBar.
    selectListTabItem();
    configureNavigationBar();
}

void KVQLegacyMyScheduleController::configureNavigationBar() {
    // A left button that is already set is kept.
    if (!navigationItem().leftBarButtonItem())
        navigationItem().setLeftBarButtonItem(
            Device::isTablet() ? KVQBackBarButtonItem::backButtonItemWithTarget(
                                     this, [] { KVQNavigator::sharedInstance().popViewController(); })
                               : directoryBackButton());
    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this, [this](const Notice &notice) {
        const QStringList keys = notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList();
        // The update is queued, so whether the screen is showing is judged when it runs, not when
        // the notice arrives.
        if (keys.contains(themeKey::kNavBarBackground) || keys.contains(themeKey::kNavBarText))
            mainQueue().async(this, [this] { updateNavigationBarTheming(); });
    });
}

void KVQLegacyMyScheduleController::configureTabBar() {
    const auto agenda = std::make_shared<KVQMyScheduleListViewController>(m_model);
    const LFLocalizationAndAccessibility name = LFLocalizationAndAccessibilityManager::ScheduleMyScheduleTitle();
    agenda->setTitle(name.localizedString.value_or(QString()));
    agenda->tabBarItem().setAccessibilityIdentifier(name.accessibilityIdentifier.value_or(QString()));
    agenda->setTabTag(kListTabTag);
    ViewControllers tabs{agenda};
    // The flag is read once, as the tabs are built; a later change of it does not add or remove
    // the tab here.
    if (shouldDisplayInvitationsTab()) {
        const auto invitations = std::make_shared<KVQMyScheduleInvitationsViewController>();
        invitations->setTabTag(kInvitationsTabTag);
        invitations->tabBarItem().setAccessibilityIdentifier(
            LFLocalizationAndAccessibilityManager::ScheduleInvitationsTitle().accessibilityIdentifier.value_or(
                QString()));
        tabs.append(invitations);
    }
    setViewControllers(tabs);
    // Covers selections that do not pass through setSelectedViewController. If both routes fire
    // for one change, the second merely copies the same title and buttons again.
    didSelectViewController.connect(this, [this](const ViewControllerPtr &) { tabDidChange(); });
}

KVQMyScheduleViewController *KVQLegacyMyScheduleController::selectedTab() const {
    // Null when nothing is selected or the selected tab is of another type, so callers have to
    // check.
    return dynamic_cast<KVQMyScheduleViewController *>(selectedViewController().get());
}

void KVQLegacyMyScheduleController::selectTabItemWithTag(int tag) {
    if (const KVQMyScheduleViewController *tab = selectedTab(); tab && tab->tabTag() == tag)
        return;
    // A tag that no tab carries, such as the invitations tag while that tab is left out, ends the
    // loop and leaves the selection as it was.
    for (const ViewControllerPtr &controller : viewControllers()) {
        if (const auto *tab = dynamic_cast<const KVQMyScheduleViewController *>(controller.get());
            tab && tab->tabTag() == tag)
            return setSelectedViewController(controller);
    }
}

void KVQLegacyMyScheduleController::setSelectedViewController(const ViewControllerPtr &controller) {
    // The base has to switch first, because tabDidChange reads the selected controller back from
    // it.
    LFTabBarViewController::setSelectedViewController(controller);
    tabDidChange();
}

void KVQLegacyMyScheduleController::tabDidChange() {
    const ViewControllerPtr &tab = selectedViewController();
    if (!tab)
        return;
    setTitle(tab->title());
    navigationItem().setRightBarButtonItems(tab->navigationItem().rightBarButtonItems());
}

void KVQLegacyMyScheduleController::updateNavigationBarTheming() {
    // The bar belongs to the navigation stack, so it is coloured only while this screen is
    // showing. A theme change skipped for that reason is made up for by the call in
    // viewWillAppear.
    if (NavigationController *stack = navigationController(); stack && isOnScreen())
        applyThemeColors(stack->navigationBar());
}

void KVQLegacyMyScheduleController::viewWillAppear(bool) {
    // Picks up a title or buttons that the tab changed while it stayed selected.
    tabDidChange();
    updateNavigationBarTheming();
    m_model->reloadItemsForCurrentlySelectedDate();
}

void KVQLegacyMyScheduleController::viewDidAppear(bool) {
    logMetricPageView();
    // Goes through all the tabs, not just the selected one.
    for (const ViewControllerPtr &controller : viewControllers()) {
        if (auto *tab = dynamic_cast<KVQMyScheduleViewController *>(controller.get()))
            tab->reloadData();
    }
}

void KVQLegacyMyScheduleController::logMetricPageView() {
    const KVQMyScheduleViewController *tab = selectedTab();
    // With no selected tab the data is empty, so the title has no text and no page view is sent.
    const Value::Object data = tab ? tab->metricsData() : Value::Object();
    const MaybeText title = data.value(u"title"_s).asText();
    if (!lf_hasText(title))
        return;
    KVQMetricsManager::sharedInstance().pageView(
        title, KVQMetricsManager::dictionaryWithTitle(title, data.value(u"type"_s).asText(), {}, {}));
}

} // namespace qh
