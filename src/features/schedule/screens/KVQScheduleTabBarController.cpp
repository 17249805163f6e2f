#include "features/schedule/screens/KVQScheduleTabBarController.h"

#include "features/schedule/screens/KVQScheduleController.h"
#include "foundation/KVQFeatureFlags.h"
#include "kit/containers/NavigationController.h"
#include "model/event/GameActions.h"
#include "navigation/routes/KVQUrlMap.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarColors.h"
#include "platform/Port.h"
#include "theme/Theming.h"

namespace qh {

KVQScheduleTabBarController::KVQScheduleTabBarController(Event::Ptr event, Tab tab) {
    setViewControllers(
        {std::make_shared<KVQActivitiesController>(event), std::make_shared<KVQMyScheduleController>(event)});
    m_event = std::move(event);
    setSelectedIndex(int(tab));
}

KVQScheduleController &KVQScheduleTabBarController::selectedTab() const {
    return static_cast<KVQScheduleController &>(*selectedViewController());
}

void KVQScheduleTabBarController::setQueryParams(const Value::Object &params) {
    KVQAcceptsQueryParams::setQueryParams(params);
    selectedTab().setQueryParams(params);
    selectedTab().parseQueryParamsAndDoSetup();
}

void KVQScheduleTabBarController::setSelectedViewController(const ViewControllerPtr &controller) {
    LFTabBarViewController::setSelectedViewController(controller);
    if (!controller || !m_event)
        return;
    setTitle(controller->title());
    navigationItem().setRightBarButtonItems(controller->navigationItem().rightBarButtonItems());
    if (selectedIndex() == int(Tab::Sessions))
        port<GameActions>().actionOccured(GameTrigger::ViewSchedule, m_event);
}

void KVQScheduleTabBarController::viewDidLoad() {
    LFTabBarViewController::viewDidLoad();
    followTheme(this, [this] { refreshTheme(); });
}

void KVQScheduleTabBarController::viewWillAppear(bool) {
    refreshTheme();
}

void KVQScheduleTabBarController::refreshTheme() {
    if (NavigationController *stack = navigationController(); stack && isOnScreen())
        applyThemeColors(stack->navigationBar());
}

void addScheduleRoutes(KVQUrlMap &map) {
    using Tab = KVQScheduleTabBarController::Tab;
    const auto schedule = [](Tab tab) {
        return [tab](const Url &) -> ViewControllerPtr {
            const Event::Ptr event = Event::selectedEvent();
            return event ? std::make_shared<KVQScheduleTabBarController>(event, tab) : nullptr;
        };
    };
    if (!KVQFeatureFlags::updatedScheduleEnabled())
        return;
    map.from("kv://activities").toViewController(schedule(Tab::Sessions));
    map.from(KVURLMySchedule).toViewController(schedule(Tab::MySchedule));
}

} // namespace qh
