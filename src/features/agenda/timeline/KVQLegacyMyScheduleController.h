#pragma once

#include "features/agenda/KVQMyScheduleModel.h"
#include "navigation/containers/LFTabBarViewController.h"
#include "navigation/screens/ScreenProtocols.h"

namespace qh {

class KVQMyScheduleViewController;

/// The older My Schedule: the day timeline and, where attendees book appointments, their received invitations. Both
/// tabs share one agenda, which is read anew each time the screen appears.
class KVQLegacyMyScheduleController : public LFTabBarViewController, public KVQMetricPageViewProtocol {
public:
    /// The four characters "list" and "invs", read as numbers.
    static constexpr int kListTabTag = 1818850164;
    static constexpr int kInvitationsTabTag = 1768846963;

    KVQLegacyMyScheduleController();

    /// Null until the view has loaded.
    const std::shared_ptr<KVQMyScheduleModel> &model() const { return m_model; }
    static bool shouldDisplayInvitationsTab();
    /// Unless that tab is selected already.
    void selectTabItemWithTag(int tag);
    void selectListTabItem() { selectTabItemWithTag(kListTabTag); }
    void selectInvitationsTabItem() { selectTabItemWithTag(kInvitationsTabTag); }
    KVQMyScheduleViewController *selectedTab() const;

    bool isRootController() const override { return true; }
    void logMetricPageView() override;
    void setSelectedViewController(const ViewControllerPtr &controller) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    QColor tabBarBackgroundColor() const override { return Qt::black; }
    QColor tabBarTextTintColor() const override { return {255, 255, 255, 140}; }
    QColor tabBarSelectedTextTintColor() const override { return Qt::white; }

private:
    void configureTabBar();
    void configureNavigationBar();
    /// Only a change of the bar's own colours re-themes it, on the next turn.
    void updateNavigationBarTheming();
    void tabDidChange();

    std::shared_ptr<KVQMyScheduleModel> m_model;
};

} // namespace qh
