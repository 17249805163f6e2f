/*
 * Puts the three tabs of an event's schedule behind one navigation bar and registers the routes
 * that open them. A change of tab passes through setSelectedViewController, which copies the tab's
 * title and buttons to the bar, and the parameters of a route are handed to the selected tab once
 * its view is loaded. addScheduleRoutes chooses between these tabs and the older My Schedule: by
 * the feature flag when the routes are registered, and by the event's own setting each time a
 * route is opened.
 */
#include "features/schedule/screens/KVQScheduleTabBarController.h"

#include "features/schedule/invitations/KVQScheduleInvitationsViewController.h"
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
    const auto invitations = std::make_shared<KVQScheduleInvitationsViewController>(event);
    // The order has to match the Tab enum, because tabs are selected and looked up by int(tab).
    setViewControllers({std::make_shared<KVQActivitiesController>(event),
                        std::make_shared<KVQMyScheduleController>(event), invitations});
    // Its badge counts before the tab is first shown.
    invitations->view();
    // Set only now, since setSelectedViewController stops early while m_event is null: a selection
    // made during the setup above is not reported as a view of the schedule.
    m_event = std::move(event);
    setSelectedIndex(int(tab));
}

KVQScheduleController &KVQScheduleTabBarController::selectedTab() const {
    auto *tab = dynamic_cast<KVQScheduleController *>(selectedViewController().get());
    Q_ASSERT(tab);
    return *tab;
}

KVQScheduleInvitationsViewController &KVQScheduleTabBarController::invitationsViewController() const {
    // The cast is unchecked and relies on the order given in the constructor.
    return static_cast<KVQScheduleInvitationsViewController &>(*viewControllers().at(int(Tab::Invitations)));
}

void KVQScheduleTabBarController::setQueryParams(const Value::Object &params) {
    KVQAcceptsQueryParams::setQueryParams(params);
    if (auto *tab = dynamic_cast<KVQAcceptsQueryParams *>(selectedViewController().get())) {
        // The tab's setup can reach views that are made in its viewDidLoad, such as the day
        // selector, so the view has to be loaded first.
        selectedViewController()->view();
        tab->setQueryParams(params);
        tab->parseQueryParamsAndDoSetup();
    }
}

void KVQScheduleTabBarController::setSelectedViewController(const ViewControllerPtr &controller) {
    LFTabBarViewController::setSelectedViewController(controller);
    if (!controller || !m_event)
        return;
    refreshNavigationBarUIWithSelectedViewController();
    if (selectedIndex() == int(Tab::Sessions))
        port<GameActions>().actionOccured(GameTrigger::ViewSchedule, m_event);
}

void KVQScheduleTabBarController::refreshNavigationBarUIWithSelectedViewController() {
    const ViewControllerPtr &tab = selectedViewController();
    if (!tab)
        return;
    setTitle(tab->title());
    navigationItem().setRightBarButtonItems(tab->navigationItem().rightBarButtonItems());
}

void KVQScheduleTabBarController::viewDidLoad() {
    LFTabBarViewController::viewDidLoad();
    followTheme(this, [this] { refreshTheme(); });
}

// The selected tab has loaded its view, and with it its buttons.
void KVQScheduleTabBarController::viewWillAppear(bool) {
    refreshNavigationBarUIWithSelectedViewController();
    refreshTheme();
}

void KVQScheduleTabBarController::refreshTheme() {
    // The bar belongs to the whole navigation stack, so a theme change colours it from here only
    // while this screen is showing; viewWillAppear catches up on the rest.
    if (NavigationController *stack = navigationController(); stack && isOnScreen())
        applyThemeColors(stack->navigationBar());
}

void addScheduleRoutes(KVQUrlMap &map, std::function<ViewControllerPtr()> legacySchedule) {
    using Tab = KVQScheduleTabBarController::Tab;
    // The event is looked up when the route is opened and not when it is registered, so the route
    // follows the event selected at that time. Without one there is no screen.
    const auto schedule = [](Tab tab) {
        return [tab](const Url &) -> ViewControllerPtr {
            const Event::Ptr event = Event::selectedEvent();
            return event ? std::make_shared<KVQScheduleTabBarController>(event, tab) : nullptr;
        };
    };
    // An event that keeps to the older format gets the older My Schedule, whatever the route asked for.
    const auto mySchedule = [schedule, legacySchedule](Tab tab) {
        return [open = schedule(tab), legacySchedule](const Url &route) -> ViewControllerPtr {
            const Event::Ptr event = Event::selectedEvent();
            // With no event selected this goes on to open, which then answers null.
            return event && !event->updatedScheduleEnabled() ? legacySchedule() : open(route);
        };
    };
    // With the flag off, only My Schedule is registered here, and it leads to the older screen for
    // every event.
    if (!KVQFeatureFlags::updatedScheduleEnabled()) {
        map.from(KVURLMySchedule).toViewController([legacySchedule](const Url &) { return legacySchedule(); });
        return;
    }
    map.from("kv://activities").toViewController(schedule(Tab::Sessions));
    map.from(KVURLMySchedule).toViewController(mySchedule(Tab::MySchedule));
    map.from("kv://invitations").toViewController(mySchedule(Tab::Invitations));
}

} // namespace qh
