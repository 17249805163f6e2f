#pragma once

#include "model/event/Event.h"
#include "navigation/containers/LFTabBarViewController.h"

namespace qh {

class KVQScheduleController;
class KVQScheduleInvitationsViewController;
class KVQUrlMap;

/// The schedule of an event. The navigation bar shows the title and the buttons of the selected tab.
class KVQScheduleTabBarController : public LFTabBarViewController, public KVQAcceptsQueryParams {
public:
    enum class Tab { Sessions, MySchedule, Invitations };

    KVQScheduleTabBarController(Event::Ptr event, Tab tab);

    /// Only while one of the two schedule tabs is selected.
    KVQScheduleController &selectedTab() const;
    KVQScheduleInvitationsViewController &invitationsViewController() const;
    bool isRootController() const override { return true; }
    /// Hands them on to the selected tab.
    void setQueryParams(const Value::Object &params) override;
    void setSelectedViewController(const ViewControllerPtr &controller) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void refreshTheme();
    /// Shows the selected tab's title and buttons.
    void refreshNavigationBarUIWithSelectedViewController();

    /// Null while the tabs are being set up.
    Event::Ptr m_event;
};

/// `legacySchedule` makes the older My Schedule, for events that keep to it.
void addScheduleRoutes(KVQUrlMap &map, std::function<ViewControllerPtr()> legacySchedule);

} // namespace qh
