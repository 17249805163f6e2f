/*
 * Checks the settings list of the event's game, from a flipped switch to the three places it
 * shows: the rows on the screen, the stored player and the request sent to the service. Each test
 * loads a view model against a running game, changes a row's value and waits, since loading and
 * sending finish later. The recording screen is shared by all view models of a test, so its counts
 * and changes add up over several loads.
 */
#include "features/settings/LFSettingsViewModel.h"
#include "support/game/GameEvent.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// What the settings told their screen.
struct RecordingScreen final : LFListViewModelDelegate {
    void viewModelDidFinishLoading(LFListViewModel &) override { ++loads; }
    void viewModel(LFListViewModel &, const std::optional<QList<IndexPath>> &shouldAdd,
                   const std::optional<QList<IndexPath>> &shouldRemove,
                   const std::optional<QList<IndexPath>> &) override {
        // One entry for each call: "-1" is one row removed, "+1" one row added, and a call with
        // both would give "+1-1".
        changes.append((shouldAdd ? u"+"_s + QString::number(shouldAdd->size()) : QString()) +
                       (shouldRemove ? u"-"_s + QString::number(shouldRemove->size()) : QString()));
    }

    int loads = 0;
    QStringList changes;
};

class Settings : public testing::Test {
protected:
    std::shared_ptr<LFSettingsViewModel> load() {
        auto settings = std::make_shared<LFSettingsViewModel>(game.event);
        settings->setDelegate(&screen);
        // An earlier load in the same test has already raised the count, so waiting for a number
        // above the present one keeps a second load from passing on the first one's notice. The
        // delegate has to be set before the list is created, or that notice could be missed.
        const int before = screen.loads;
        settings->createListOnBackgroundThread();
        EXPECT_TRUE(waitUntil([&] { return screen.loads > before; }));
        return settings;
    }

    /// "game_opt_out player_visible score" of the stored player.
    QString storedPlayer() const {
        // Joining the columns lets one comparison check all three: "1 1 500" is opted out, visible
        // and 500 points. A NULL in any column would make the whole text NULL.
        return game.column(u"SELECT game_opt_out || ' ' || player_visible || ' ' || score FROM player"_s).value(0);
    }

    /// Waits for the settings to reach the service, and answers the last that did.
    Value sentSettings(qsizetype count) const {
        EXPECT_TRUE(
            waitUntil([&] { return game.services.requests(u"/players/"_s + *game.player()->uuid).size() >= count; }));
        return game.services.requests(u"/players/"_s + *game.player()->uuid).value(count - 1).body["player"];
    }

    // Row 0 is the game switch. Row 1 is the leaderboard switch and exists only while the game is
    // on, so flipping it after opting out would be out of range for at().
    static void flip(const std::shared_ptr<LFSettingsViewModel> &settings, int row, const QString &key, bool on) {
        settings->sections().at(0).items.at(row)->valuesChanged({{key, on}});
    }

    GameEvent game;
    RecordingScreen screen;
};

TEST_F(Settings, LeavingTheGameChangesOnlyTheTwoChoicesOfTheStoredPlayerAndStopsItsProgress) {
    const auto settings = load();
    ASSERT_EQ(settings->sections().size(), 1);
    EXPECT_EQ(settings->sections()[0].title, "GAME SETTINGS");
    ASSERT_EQ(settings->sections()[0].items.size(), 2);

    // The game pays points after the screen has read the player.
    bool paid = false;
    // This makes the view model's player out of date: it was read with a score of 0, and 500 is
    // now stored. Writing that copy back whole would lose the points.
    game.game()->addPointsToPlayerScore(500, [&] { paid = true; });
    ASSERT_TRUE(waitUntil([&] { return paid; }));

    flip(settings, 0, LFGameEnabledCellViewModel::kKey, false);
    flip(settings, 0, LFGameEnabledCellViewModel::kKey, false);
    EXPECT_EQ(screen.changes, QStringList("-1")) << "the same value twice";
    EXPECT_EQ(settings->sections()[0].items.size(), 1);
    const Value sent = sentSettings(1);
    // The switch says whether the game is on and the field says the opposite, so off is sent as
    // true.
    EXPECT_EQ(sent["game_opt_out"], Value(true));
    EXPECT_EQ(sent["player_visible"], Value(true));
    EXPECT_EQ(storedPlayer(), "1 1 500") << "the screen's copy of the player overwrote the score";
    // The game's own player has to carry the choice before the next action is reported, or the
    // action could still be counted.
    ASSERT_TRUE(waitUntil([&] { return game.player()->gameOptOut == true; }));

    game.report(GameTrigger::ViewSchedule);
    // Gives a wrongly accepted action time to be stored; without it the count of 0 could be read
    // too early.
    game.settle();
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
    EXPECT_EQ(storedPlayer(), "1 1 500") << "a first look at the schedule pays while playing";

    game.close();
    game.open();
    EXPECT_EQ(game.player()->gameOptOut, true) << "after a restart";
}

TEST_F(Settings, RejoiningBringsBackTheLeaderboardChoiceAndHidingIsStoredAndSent) {
    const auto settings = load();
    flip(settings, 1, LFCompeteOnLeaderboardCellViewModel::kKey, false);
    EXPECT_TRUE(screen.changes.isEmpty()) << "the leaderboard switch moves no row";
    EXPECT_EQ(sentSettings(1)["player_visible"], Value(false));
    EXPECT_EQ(storedPlayer(), "0 0 0");

    flip(settings, 0, LFGameEnabledCellViewModel::kKey, false);
    flip(settings, 0, LFGameEnabledCellViewModel::kKey, true);
    EXPECT_EQ(screen.changes, QStringList({"-1", "+1"}));
    // value(1) gives a null pointer if the row did not come back, so the assertion below stops the
    // test before the pointer is used.
    const auto compete =
        std::dynamic_pointer_cast<LFCompeteOnLeaderboardCellViewModel>(settings->sections()[0].items.value(1));
    ASSERT_TRUE(compete);
    EXPECT_FALSE(compete->competeOnLeaderboard) << "the earlier choice";
    // The third request is meant: the leaderboard choice was the first, leaving the second and
    // rejoining the third.
    EXPECT_EQ(sentSettings(3)["game_opt_out"], Value(false));
    EXPECT_EQ(storedPlayer(), "0 0 0");

    const auto reopened = load();
    ASSERT_EQ(reopened->sections()[0].items.size(), 2);
    EXPECT_FALSE(std::static_pointer_cast<LFCompeteOnLeaderboardCellViewModel>(reopened->sections()[0].items[1])
                     ->competeOnLeaderboard);
}

TEST_F(Settings, WithoutTheServiceTheChoicesAreKeptOnTheDevice) {
    game.services.fail({.path = u"/players/"_s, .method = u"PUT"_s, .times = LocalServices::kAlways});
    const auto settings = load();
    flip(settings, 0, LFGameEnabledCellViewModel::kKey, false);
    flip(settings, 0, LFGameEnabledCellViewModel::kKey, true);
    flip(settings, 1, LFCompeteOnLeaderboardCellViewModel::kKey, false);
    // Failed requests count as well. Once the third has been made and its failure handled, a
    // choice taken back because of the error would show in the checks below.
    sentSettings(3);
    game.settle();
    EXPECT_EQ(storedPlayer(), "0 0 0");
    EXPECT_EQ(game.player()->playerVisible, false);
    EXPECT_EQ(settings->sections()[0].items.size(), 2);
}

TEST_F(Settings, AnOptedOutPlayerSeesOneRowAndAnEventWithoutAGameNone) {
    // The test keeps no hold on this view model after the statement, yet the choice still has to
    // reach the service.
    flip(load(), 0, LFGameEnabledCellViewModel::kKey, false);
    sentSettings(1);
    const auto optedOut = load();
    ASSERT_EQ(optedOut->sections()[0].items.size(), 1);
    const auto row = std::static_pointer_cast<LFGameEnabledCellViewModel>(optedOut->sections()[0].items[0]);
    EXPECT_FALSE(row->gameEnabled);
    EXPECT_EQ(row->helpText(), "Start playing again exactly where you left off. We saved your progress.");

    game.close();
    // load() waits for the screen to be told, so even without a game the loading has to finish; it
    // ends as loaded with no sections.
    const auto withoutGame = load();
    EXPECT_TRUE(withoutGame->loaded());
    EXPECT_TRUE(withoutGame->sections().isEmpty());
}

} // namespace
} // namespace qh::test
