#pragma once

#include "navigation/containers/LFTabBarViewController.h"

namespace qh {

/// The open event's game, `kv://game`: My Progress, Leaderboard and Rules. Every selection of a tab loads it anew.
class LFGameTabBarController : public LFTabBarViewController {
public:
    static constexpr int myProgressTabIndex = 0;
    static constexpr int leaderboardTabIndex = 1;
    static constexpr int rulesTabIndex = 2;

    LFGameTabBarController();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void displayViewController(const ViewControllerPtr &controller, int index);
    void refreshTheme();

    bool m_wasShadowHidden = true;
};

} // namespace qh
