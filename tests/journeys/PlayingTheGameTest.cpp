/*
 * Plays the event's game from the first look at the schedule to leaving it in the settings. The
 * first test holds back the game's settings to show that the guide waits for them, then follows an
 * achievement from its banner to the request that reports it. The second builds up a score by
 * viewing the schedule and signing in, so the later numbers depend on those steps and their order.
 * The last opens the rules' own page.
 */
#include "app/Quillhaven.h"
#include "features/game_screen/GameRows.h"
#include "features/game_screen/LFGameListController.h"
#include "features/game_screen/LFGameTabBarController.h"
#include "game/LFGameDatasource.h"
#include "navigation/KVQNavigator.h"
#include "support/app/AppTest.h"
#include "support/game/PlayerMerge.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/accounts/WebAuthFlow.h"

namespace qh::test {

using PlayingTheGame = DeviceJourney;

TEST_P(PlayingTheGame, TheGuideWaitsForTheGameAndAFirstLookAtTheScheduleIsAnnouncedAndSent) {
    start();
    // Set up before the tap, because the opening itself asks for these settings.
    services.stall({.path = u"/games/northlight/settings"_s});
    tap(services.eventRecord().value("name").toText());
    ASSERT_NO_FATAL_FAILURE(
        waitWhileOpening([&] { return !services.requests(u"/settings"_s).isEmpty(); }, "the game's settings"));
    // Gives the guide time to open too early; without the pause the next check could pass just
    // because nothing had happened yet.
    settle();
    EXPECT_FALSE(Quillhaven::sharedInstance().eventBackgroundManager()->isRunning())
        << "the guide opened before the game's settings came";
    services.release();
    waitForGuide();

    ASSERT_TRUE(open("kv://activities"));
    ASSERT_TRUE(sees("Programme scout"));
    EXPECT_TRUE(sees("+10"));
    picture("achievement-banner");
    // Looks through every request to the actions path and every action in its body, since one
    // request can carry several. The wait below calls it again until the schedule view turns up.
    const auto sentTheView = [&] {
        for (const LocalServices::Request &request : services.requests(u"/actions"_s)) {
            for (const Value &action : request.body["player_actions"].toArray()) {
                if (action["trigger_name"] == Value("VIEW_SCHEDULE"))
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(sentTheView));
}

TEST_P(PlayingTheGame, TheGameShowsProgressLeaderboardAndRulesAndCanBeLeftInTheSettings) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://activities"));
    dismissAchievementBanner();
    // Signing in, as the sign-in page does it: the game then merges the anonymous player into the attendee's.
    signIn();
    // The merge has to be over before the game is opened, or the 60 points expected below might
    // not be together yet.
    ASSERT_TRUE(closeSignInAndWaitForTheMerge());
    dismissAchievementBanner();
    ASSERT_TRUE(open("kv://eventGuide?root=true"));

    ASSERT_TRUE(open("kv://game"));
    ASSERT_TRUE(sees("game_myProgress_title"));
    ASSERT_TRUE(sees("Planner"));
    EXPECT_TRUE(sees("Open the schedule"));
    EXPECT_TRUE(sees("60")) << "a first look at the schedule pays 10 points, and signing in 50";
    EXPECT_TRUE(sees("2/20"));
    picture("game-my-progress");

    tap("Planner");
    // Tapping the open category folds it, so its achievement disappears.
    EXPECT_TRUE(waitUntil([&] { return doesNotSee("Open the schedule"); }));
    tap("Networker");
    EXPECT_TRUE(sees("Browse the attendees"));
    picture("game-categories");

    tap("Leaderboard");
    ASSERT_TRUE(sees("Top 10"));
    EXPECT_TRUE(sees("Maya Lindqvist"));
    {
        // Ten of the sample's twelve players, Maya's 60 points eighth among them, and three without a picture.
        const auto game =
            std::dynamic_pointer_cast<LFGameTabBarController>(KVQNavigator::sharedInstance().visibleViewController());
        ASSERT_TRUE(game);
        const auto board = std::dynamic_pointer_cast<LFGameListController>(game->selectedViewController());
        ASSERT_TRUE(board && board->viewModel());
        // The places are read from the list's view model, so the check does not depend on which
        // rows are scrolled into view. The ranked players are in section 1.
        const LFGameListViewModel &places = *board->viewModel();
        ASSERT_EQ(places.numberOfSections(), 2);
        ASSERT_EQ(places.numberOfItemsInSection(1), 10);
        QStringList own, pictureless;
        for (int row = 0; row < 10; ++row) {
            const auto place =
                std::dynamic_pointer_cast<LFRankedPlayerCellViewModel>(places.viewModelForCell({1, row}));
            ASSERT_TRUE(place);
            if (place->isCurrentUser)
                own.append(place->formattedRank() + u' ' + place->playerName());
            if (!place->rankedPlayer.avatarUrl)
                pictureless.append(place->playerName());
        }
        EXPECT_EQ(own, QStringList("8 Maya Lindqvist"));
        EXPECT_EQ(pictureless.size(), 3) << pictureless.join(u", "_s).toStdString();
    }
    picture("game-leaderboard");
    tap("Rules");
    ASSERT_TRUE(sees("game_rules_learnMoreButton"));
    picture("game-rules");
    // The leaderboard has loaded once already, so the failure is set up before the tab is chosen
    // again and meets the new request.
    services.fail({.path = u"/leaderboard"_s});
    tap("Leaderboard");
    ASSERT_TRUE(seesTextContaining("It looks like you’re offline."));
    picture("game-leaderboard-offline");

    ASSERT_TRUE(open("kv://settings"));
    ASSERT_TRUE(sees("GAME SETTINGS"));
    ASSERT_TRUE(sees("Compete on the Leaderboard"));
    picture("settings");
    tap("settings_game_toggleSwitch");
    EXPECT_TRUE(sees("Start playing again exactly where you left off. We saved your progress."));
    EXPECT_TRUE(waitUntil([&] { return doesNotSee("Compete on the Leaderboard"); }));
    picture("settings-left-the-game");
    tap("Done");
    // The game screen takes taps again once the settings have gone.
    ASSERT_TRUE(waitUntil([&] {
        const ViewControllerPtr screen = KVQNavigator::sharedInstance().visibleViewController();
        // The type alone is not enough: the game screen must also be on screen before the next
        // tap.
        return dynamic_cast<LFGameTabBarController *>(screen.get()) && screen->isOnScreen();
    }));

    tap("My Progress");
    EXPECT_TRUE(sees("game_disabled"));
    picture("game-left");
}

TEST_P(PlayingTheGame, TheRulesTellMoreOnTheGamesOwnPage) {
    startInSampleEvent();
    dismissAchievementBanner();
    ASSERT_TRUE(open("kv://game"));
    readTheGameRules();
    picture("game-rules-page");
}

INSTANTIATE_TEST_SUITE_P(On, PlayingTheGame, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
