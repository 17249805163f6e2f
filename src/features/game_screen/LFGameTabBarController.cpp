/*
 * Builds the three game tabs and gives a tab its data when it is selected. The tab controllers
 * supply a title, the row types they can show and some table settings, while displayViewController
 * hands them a new view model for the selected event. The tab order, the titles and the index
 * constants describe the same list and must change together. The navigation bar belongs to the
 * stack, so the hairline setting found on arrival is put back on leaving.
 */
#include "features/game_screen/LFGameTabBarController.h"

#include "features/game_screen/GameCells.h"
#include "features/game_screen/GameRows.h"
#include "features/game_screen/LFGameListController.h"
#include "features/game_screen/LFGameProgressViewModel.h"
#include "features/game_screen/LFGameRulesViewModel.h"
#include "features/game_screen/LFLeaderboardViewModel.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/containers/NavigationController.h"
#include "navigation/screens/BarColors.h"
#include "platform/Log.h"
#include "theme/Theming.h"

namespace qh {
namespace {

// Pairs a row type with the identifier of its cell. typeid names exactly Row, so a subclass of a
// listed row has a different key.
template <class Row>
std::pair<const std::type_index, QString> cellFor(const QString &identifier) {
    return {typeid(Row), identifier};
}

/// A tab that names the game screen after itself while it shows, and its page views.
class GameTabController : public LFGameListController {
public:
    // The game screen hides the hairline under the bar, and brings it back as it leaves.
    GameTabController() { setShouldResetNavBarShadow(false); }
    bool hideNavigationBarShadow() const override { return true; }

protected:
    // Both halves are used: the localized string becomes the screen title and the metric title,
    // and the accessibility identifier becomes the object name. A missing half counts as an empty
    // string.
    virtual LFLocalizationAndAccessibility tabTitle() const = 0;
    QString metricTitle() const override { return tabTitle().localizedString.value_or(QString()); }
    void viewWillAppear(bool animated) override {
        LFGameListController::viewWillAppear(animated);
        // The title and object name go on the tab bar controller, not on the tab, so the tab that
        // appears overwrites what the last one set. Outside a tab bar there is nothing to name.
        if (TabBarController *game = tabBarController()) {
            game->setTitle(metricTitle());
            game->view()->setObjectName(tabTitle().accessibilityIdentifier.value_or(QString()));
        }
    }
};

class LFGameProgressViewController : public GameTabController {
protected:
    LFLocalizationAndAccessibility tabTitle() const override {
        return LFLocalizationAndAccessibilityManager::GameMyProgressTitle();
    }
    bool shouldDisplayLoadingSpinner() const override { return true; }
    CellIdentifiers createViewModelsToCellIdentifiersDict() const override {
        return {cellFor<LFGameCountdownClockCellViewModel>(gameCell::kCountdown),
                cellFor<LFGameUserProfileCellViewModel>(gameCell::kUserProfile),
                cellFor<LFGameStatsCellViewModel>(gameCell::kStats),
                cellFor<LFGameLoginCellViewModel>(gameCell::kLogin),
                cellFor<LFAchievementCellViewModel>(gameCell::kAchievement),
                cellFor<LFGameDisabledCellViewModel>(gameCell::kDisabled)};
    }
};

class LFLeaderboardsViewController : public GameTabController {
protected:
    LFLocalizationAndAccessibility tabTitle() const override {
        return LFLocalizationAndAccessibilityManager::GameLeaderboardTitle();
    }
    bool shouldDisplayLoadingSpinner() const override { return true; }
    void viewDidLoad() override {
        GameTabController::viewDidLoad();
        tableView()->setEstimatedRowHeight(80);
    }
    // The offline and game-disabled rows stand alone, without lines between them.
    void configureViewForViewControllerState(LFGameListViewModelState state) override {
        // Before there is a table there is nothing to colour, and Online leaves the separator
        // colour as it stands.
        if (tableView() && state != LFGameListViewModelState::Online)
            tableView()->setSeparatorColor(style::kClear);
    }
    CellIdentifiers createViewModelsToCellIdentifiersDict() const override {
        // These are the six row types that LFLeaderboardViewModel::createTableModel can build; a
        // new one there needs its identifier here.
        return {cellFor<LFGameCountdownClockCellViewModel>(gameCell::kCountdown),
                cellFor<LFRankedPlayerCellViewModel>(gameCell::kRankedPlayer),
                cellFor<LFAnonymousPlayerCellViewModel>(gameCell::kAnonymousPlayer),
                cellFor<LFPlayerOffLeaderboardCellViewModel>(gameCell::kPlayerOffLeaderboard),
                cellFor<LFLeaderboardOfflineCellViewModel>(gameCell::kOffline),
                cellFor<LFGameDisabledCellViewModel>(gameCell::kDisabled)};
    }
};

class LFGameRulesViewController : public GameTabController {
protected:
    LFLocalizationAndAccessibility tabTitle() const override {
        return LFLocalizationAndAccessibilityManager::GameRulesTitle();
    }
    void viewDidLoad() override {
        GameTabController::viewDidLoad();
        tableView()->setEstimatedRowHeight(350);
    }
    CellIdentifiers createViewModelsToCellIdentifiersDict() const override {
        return {cellFor<LFGameCountdownClockCellViewModel>(gameCell::kCountdown),
                cellFor<LFGameRuleInfoCellViewModel>(gameCell::kRuleInfo)};
    }
};

} // namespace

LFGameTabBarController::LFGameTabBarController() {
    // The order here fixes the indices: 0 is My Progress, 1 is Leaderboard and 2 is Rules, as in
    // the header's constants. displayViewController picks the view model by index, so swapping two
    // tabs here alone would give each the other's data.
    const ViewControllers tabs{std::make_shared<LFGameProgressViewController>(),
                               std::make_shared<LFLeaderboardsViewController>(),
                               std::make_shared<LFGameRulesViewController>()};
    const LFLocalizationAndAccessibility titles[] = {LFLocalizationAndAccessibilityManager::GameMyProgressTitle(),
                                                     LFLocalizationAndAccessibilityManager::GameLeaderboardTitle(),
                                                     LFLocalizationAndAccessibilityManager::GameRulesTitle()};
    // Tabs and titles are matched by position alone, so both lists need the same length and order.
    for (int index = 0; index < tabs.size(); ++index)
        tabs[index]->setTitle(titles[index].localizedString.value_or(QString()));
    setViewControllers(tabs);
    setTitle(tabs.first()->title());
}

void LFGameTabBarController::viewDidLoad() {
    LFTabBarViewController::viewDidLoad();
    didSelectViewController.connect(this, [this](const ViewControllerPtr &tab) {
        displayViewController(tab, int(viewControllers().indexOf(tab)));
    });
    followTheme(this, [this] { refreshTheme(); });
    // The first tab is loaded directly, without waiting for a selection.
    displayViewController(viewControllers().value(myProgressTabIndex), myProgressTabIndex);
}

void LFGameTabBarController::viewWillAppear(bool) {
    if (NavigationController *stack = navigationController()) {
        // Read before the next line hides the hairline; the other way round it would be recorded
        // as hidden every time. If the bar showed one, this stores false, and viewWillDisappear
        // then passes true to bring it back.
        m_wasShadowHidden = !stack->navigationBar()->showsHairline();
        stack->navigationBar()->setShowsHairline(false);
    }
    refreshTheme();
}

void LFGameTabBarController::viewWillDisappear(bool) {
    if (NavigationController *stack = navigationController())
        stack->navigationBar()->setShowsHairline(!m_wasShadowHidden);
}

void LFGameTabBarController::refreshTheme() {
    // The bar serves the other screens of the stack too, so a theme change while this one is off
    // screen must not repaint it.
    if (NavigationController *stack = navigationController(); stack && isOnScreen())
        applyThemeColors(stack->navigationBar());
}

void LFGameTabBarController::displayViewController(const ViewControllerPtr &controller, int index) {
    const Event::Ptr event = Event::selectedEvent();
    if (!event) {
        logError("We have no current event.  Can't create proper view models / controllers");
        return;
    }
    // A null controller ends here as well, since dynamic_cast of a null pointer gives null.
    auto *tab = dynamic_cast<LFGameListController *>(controller.get());
    if (!tab)
        return;
    switch (index) {
    case leaderboardTabIndex:
        tab->setViewModel(std::make_shared<LFLeaderboardViewModel>(event));
        break;
    case myProgressTabIndex:
        tab->setViewModel(std::make_shared<LFGameProgressViewModel>(event));
        // Only this tab asks for the player's settings to be updated, and only if the event has a
        // game.
        if (const auto game = LFGameDatasource::forEvent(*event))
            game->updatePlayersSettings(game->currentPlayer(), {});
        break;
    default:
        tab->setViewModel(std::make_shared<LFGameRulesViewModel>(event));
    }
}

} // namespace qh
