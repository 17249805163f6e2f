/*
 * Checks the game's tabs at three depths. The plain tests build rows, headers and cells by hand
 * and read their texts; the GameTab tests fetch whole view models in the background against a
 * GameEvent and watch what they tell a RecordingController; the GameScreen tests show the
 * controllers and tap through them. describe() turns a table's sections into strings, so that a
 * layout can be compared in one step. Clock and Animation are set for the whole process, so a test
 * that changes them puts them back at its end.
 */
#include "features/game_screen/GameCells.h"
#include "features/game_screen/GameRows.h"
#include "features/game_screen/LFGameListController.h"
#include "features/game_screen/LFGameProgressViewModel.h"
#include "features/game_screen/LFGameRulesViewModel.h"
#include "features/game_screen/LFGameTabBarController.h"
#include "features/game_screen/LFLeaderboardViewModel.h"
#include "game/GameOperations.h"
#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/scrolling/TableView.h"
#include "platform/Clock.h"
#include "support/game/GameEvent.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Wait.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// Counts what a view model tells its controller.
struct RecordingController final : LFGameListViewModelDelegate {
    // Additions and removals share one list, in the order they came, so `changes.last()` is the
    // latest of either kind.
    void addRows(LFGameListViewModel &, const QList<IndexPath> &rows) override { changes.append({u"add"_s, rows}); }
    void removeRows(LFGameListViewModel &, const QList<IndexPath> &rows) override {
        changes.append({u"remove"_s, rows});
    }
    // load() fetches on a background queue, so this checks that the model returns to the main
    // thread before it reports. It also lets the tests read `loads` without a lock, as they wait
    // on that same thread.
    void didLoadData() override {
        EXPECT_TRUE(isMainThread());
        ++loads;
    }
    // Counted apart from `loads`: a load stands for a table reloaded whole, an update for rows
    // changed in place.
    void didUpdateData() override { ++updates; }

    int loads = 0;
    int updates = 0;
    QList<std::pair<QString, QList<IndexPath>>> changes;
};

/// An achievement with its progress of `done` out of `times`; no progress record when `done` is negative.
LFAchievement::Ptr achievement(const QString &name, int done, int times, int points = 10) {
    auto made = std::make_shared<LFAchievement>();
    made->name = name;
    made->points = points;
    made->ruleAction = std::make_shared<LFRuleAction>();
    made->ruleAction->times = times;
    // A missing record and a record of 0 are different input: -1 leaves `progress` null, 0 makes a
    // record with nothing completed.
    if (done >= 0) {
        made->progress = std::make_shared<LFPlayerProgressRecord>();
        made->progress->completed = done;
    }
    return made;
}

LFAchievementCategory::Ptr category(const QString &name, std::optional<LFAchievement::List> achievements) {
    auto made = std::make_shared<LFAchievementCategory>();
    made->name = name;
    // An absent list and an empty one stay distinct, as the counts depend on it: the empty
    // category counts as complete in the statistics, the one without a list does not.
    made->achievements = std::move(achievements);
    return made;
}

/// Each section as "header: row, row", a row by its kind and, for places, "#rank name" with "*" for the own one.
QStringList describe(const LFGameTableSections &sections) {
    QStringList described;
    for (const LFGameTableSection::Ptr &section : sections) {
        QStringList rows;
        for (const LFGameEntityCellViewModel::Ptr &row : section->cellViewModels) {
            // Log-in and hidden rows pass this cast too, so their own kinds are told apart inside
            // the branch and come out as a prefix.
            if (const auto *place = dynamic_cast<const LFRankedPlayerCellViewModel *>(row.get())) {
                const QString prefix = dynamic_cast<const LFAnonymousPlayerCellViewModel *>(place)        ? u"login "_s
                                       : dynamic_cast<const LFPlayerOffLeaderboardCellViewModel *>(place) ? u"hidden "_s
                                                                                                          : QString();
                // A row without a rank keeps its "#", so the hidden own row reads "hidden *#
                // Maya".
                rows.append(prefix + (place->isCurrentUser ? u"*"_s : QString()) + u"#"_s + place->formattedRank() +
                            u" "_s + place->playerName());
            } else {
                // A kind not named here becomes "other", which makes an unexpected row fail the
                // comparison instead of vanishing from it.
                rows.append(dynamic_cast<const LFGameCountdownClockCellViewModel *>(row.get())   ? u"countdown"_s
                            : dynamic_cast<const LFLeaderboardOfflineCellViewModel *>(row.get()) ? u"offline"_s
                            : dynamic_cast<const LFGameDisabledCellViewModel *>(row.get())       ? u"disabled"_s
                                                                                                 : u"other"_s);
            }
        }
        // A section without a themed header gets an empty title, which is why the countdown's
        // section reads ": countdown".
        const auto header = std::dynamic_pointer_cast<LFThemedHeaderViewModel>(section->viewModel);
        described.append((header ? header->text : QString()) + u": "_s + rows.join(u", "_s));
    }
    return described;
}

TEST(GameStats, CountAchievementsAndCategoriesAndShowTheRankOnlyWhenListed) {
    const auto player = std::make_shared<LFPlayer>();
    player->score = 1250;
    player->rank = 7;
    struct Case {
        const char *name;
        LFAchievementCategory::List categories;
        QString achievements, categoriesDone;
    };
    // Beside the plain sum, the cases hold the edges: no categories, an empty list, no list, and
    // an achievement that needs 0 times but has no record. In the last case only Planner is whole;
    // Networker's 2 of 3 counts for nothing, which gives 3/12 and 1/4.
    const Case cases[] = {
        {"no categories", {}, "0/0", "0/0"},
        {"an empty category is complete", {category("Empty", LFAchievement::List{})}, "0/0", "1/1"},
        {"a category without a list is not", {category("None", std::nullopt)}, "0/0", "0/1"},
        {"no progress is never complete",
         {category("Zero", LFAchievement::List{achievement("a", -1, 0)})},
         "0/1",
         "0/1"},
        {"3 of 12 over 4, one whole",
         {category("Planner",
                   LFAchievement::List{achievement("a", 1, 1), achievement("b", 5, 5), achievement("c", 3, 3)}),
          category("Networker",
                   LFAchievement::List{achievement("d", 0, 1), achievement("e", 2, 3), achievement("f", 0, 1)}),
          category("Explorer",
                   LFAchievement::List{achievement("g", 0, 1), achievement("h", 0, 1), achievement("i", 0, 1)}),
          category("Storyteller",
                   LFAchievement::List{achievement("j", 0, 1), achievement("k", -1, 1), achievement("l", 0, 2)})},
         "3/12",
         "1/4"},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        LFGameStatsCellViewModel stats(player, true, test.categories);
        stats.fetchData();
        // Fetching again must count from the start. Totals that were added to the old ones would
        // turn 3/12 into 6/24.
        stats.fetchData();
        EXPECT_EQ(stats.formattedAchievementsText(), test.achievements);
        EXPECT_EQ(stats.formattedCategoriesText(), test.categoriesDone);
    }

    // The points and the rank come straight from the player, so no fetchData() is needed before
    // reading them.
    EXPECT_EQ(LFGameStatsCellViewModel(player, true, {}).totalPointsText(), "1,250");
    EXPECT_EQ(LFGameStatsCellViewModel(player, true, {}).rankText(), "7");
    // The second argument is false for a player who is not signed in; the rank of 7 is there but
    // is not shown.
    EXPECT_EQ(LFGameStatsCellViewModel(player, false, {}).rankText(), "-") << "anonymous";
    // Visibility has three values: unset counts as listed, and only an explicit false hides the
    // rank.
    player->visible = std::nullopt;
    EXPECT_EQ(LFGameStatsCellViewModel(player, true, {}).rankText(), "7") << "listed, as the leaderboard takes it";
    player->visible = false;
    EXPECT_EQ(LFGameStatsCellViewModel(player, true, {}).rankText(), "-") << "hidden from the leaderboard";
}

TEST(GameRows, AchievementsShowProgressOrAreEarnedAndHeadersKnowAWholeCategory) {
    const LFAchievementCellViewModel halfway(achievement("Read five", 2, 5, 1500));
    EXPECT_FALSE(halfway.achievementEarned());
    EXPECT_EQ(halfway.formattedProgress(), "2/5");
    // An achievement's points are written without a thousands separator, unlike the total points,
    // where 1250 becomes "1,250".
    EXPECT_EQ(halfway.formattedPoints(), "+1500");
    EXPECT_TRUE(LFAchievementCellViewModel(achievement("Done", 5, 5)).achievementEarned());

    // The header takes a category without a list as complete, while the statistics above count the
    // same category as not done.
    EXPECT_TRUE(LFCategoryHeaderViewModel(category("None", std::nullopt)).categoryComplete());
    EXPECT_TRUE(
        LFCategoryHeaderViewModel(category("Done", LFAchievement::List{achievement("a", 2, 2)})).categoryComplete());
    EXPECT_FALSE(
        LFCategoryHeaderViewModel(category("Half", LFAchievement::List{achievement("a", 2, 2), achievement("b", 0, 1)}))
            .categoryComplete());

    LFRankedPlayer entry{.playerName = std::nullopt, .score = 5, .rank = 1234, .uuid = u"u"_s};
    EXPECT_EQ(LFRankedPlayerCellViewModel(entry).formattedRank(), "1,234");
    EXPECT_EQ(LFRankedPlayerCellViewModel(entry).playerName(), "");
    // Rank 0 means no place and gives an empty text, not "0".
    entry.rank = 0;
    EXPECT_EQ(LFRankedPlayerCellViewModel(entry).formattedRank(), "");
}

// The table asks for a section's header anew as its rows come or go: the new one turns on from where the tapped one
// stood, and one of a new table shows its section's state at once.
TEST(GameRows, ATappedCategoryHeaderTurnsItsArrowHalfRoundAcrossTheHeaderMadeAnew) {
    // Takes the part that the view model plays in the app: a tap on the header reaches the
    // section's delegate, which flips the flag that the next header is built from.
    struct Folding final : LFGameTableSectionDelegate {
        void sectionShouldExpand(LFGameTableSection &section) override { section.sectionCollapsed = false; }
        void sectionShouldCollapse(LFGameTableSection &section) override { section.sectionCollapsed = true; }
    } folding;
    // headerView() makes a new view at each call and the caller owns it, so two calls on one
    // section give two headers that can be compared.
    const auto header = [](LFGameTableSection &section) {
        return std::unique_ptr<LFCategoryHeaderView>(dynamic_cast<LFCategoryHeaderView *>(section.headerView()));
    };
    // Each section keeps a pointer to `folding`, which is declared first and so outlives the
    // sections.
    const auto section = [&](bool collapsed) {
        auto made = std::make_unique<LFMyProgressCategorySection>(
            1, std::make_shared<LFCategoryHeaderViewModel>(category("Planner", std::nullopt)),
            QList<LFGameEntityCellViewModel::Ptr>{});
        made->sectionCollapsed = collapsed;
        made->setDelegate(&folding);
        return made;
    };
    // With animation on, the arrow can be caught part of the way round.
    Animation::setEnabled(true);
    const auto folded = section(true);
    const auto tapped = header(*folded);
    ASSERT_TRUE(tapped);
    // The turn runs from 0 when folded to 1 when open, 1 being the half round.
    EXPECT_EQ(tapped->arrowTurn(), 0);
    tapped->headerTapped();
    EXPECT_FALSE(folded->sectionCollapsed);
    // Made right after the tap, with no wait between, so the turn has not had time to finish.
    const auto remade = header(*folded);
    EXPECT_EQ(remade->expansionState(), LFCategoryHeaderViewExpansionState::Expanded);
    EXPECT_LT(remade->arrowTurn(), 1) << "it starts where the tapped one stood";
    EXPECT_TRUE(waitUntil([&] { return remade->arrowTurn() == 1; }));

    // No tap came before this header, so there is no turn to carry on and the arrow stands at its
    // end from the start.
    const auto opened = section(false);
    EXPECT_EQ(header(*opened)->arrowTurn(), 1);
    Animation::setEnabled(false);
}

TEST(GameRows, LoadOnlyWebAvatars) {
    // Both web schemes pass, and a numeric host with a port is as good as a name.
    for (const char *url : {"https://cdn.example.org/a.png", "http://127.0.0.1:8080/assets/avatar.jpg"})
        EXPECT_TRUE(isWebImageAddress(QString::fromLatin1(url))) << url;
    for (const char *url : {"file:///home/user/.ssh/id.png", "/etc/passwd", "qrc:/images/x.png",
                            "data:image/png;base64,AA", "https://", "", "avatar.png"})
        EXPECT_FALSE(isWebImageAddress(QString::fromLatin1(url))) << url;
    EXPECT_FALSE(isWebImageAddress(std::nullopt));
}

/// What a row tells its cell about the picture it went for.
struct RecordingAvatarCell final : LFGameEntityCellViewModelDelegate {
    // Null images are kept as well, since a null image is how the row says that no picture came.
    void didFetchAvatar(LFGameEntityCellViewModel &, const Image &avatarImage) override { told.append(avatarImage); }
    QList<Image> told;
};

TEST(GameRows, TheProfileAsksForItsPictureOnceAndSaysWhenNoneCame) {
    GameEvent game;
    const UserPtr user = game.signIn();
    LoopbackServer pictures({.status = 404, .body = "missing"});
    // The address is set before the row is made, so the row's first fetch already finds it.
    user->changeProfile([&](UserProfile &profile) { profile.avatarUrl = pictures.url(u"/avatars/maya.png"_s); });
    const auto profile = std::make_shared<LFGameUserProfileCellViewModel>(user);
    RecordingAvatarCell cell;
    profile->setDelegate(&cell);
    // A cell is given its row each time it is reused, and each time the row is asked again.
    profile->fetchData();
    // Asks again before an answer has been waited for; the request on its way must serve both
    // calls.
    profile->fetchData();
    ASSERT_TRUE(waitUntil([&] { return !cell.told.isEmpty(); }));
    // Asks once more after the failure was told. A picture that did not come is not requested
    // again, so the server still counts one request and the cell one answer.
    profile->fetchData();
    EXPECT_EQ(pictures.requests().size(), 1);
    EXPECT_EQ(cell.told.size(), 1);
    // The cell is told of a null image while the row itself goes on offering its default.
    EXPECT_TRUE(cell.told.first().isNull());
    EXPECT_FALSE(profile->avatarImage().isNull()) << "the default avatar stays";
}

TEST(GameCountdown, ShowsTheEndInTheGamesOwnZoneUntilItHasPassed) {
    // The device's zone differs from the game's so that a mix-up shows: 15:00 UTC is 5:00 in the
    // afternoon in Copenhagen but 8:00 in the morning in Los Angeles.
    Clock::setDeviceZone(QTimeZone("America/Los_Angeles"));
    // Two days and six hours before the end, so the game is still on.
    Clock::freeze(QDateTime(QDate(2030, 5, 20), QTime(9, 0), Qt::UTC));
    LFEventGame game;
    game.endsAt = QDateTime(QDate(2030, 5, 22), QTime(15, 0), Qt::UTC);
    game.timeZone = u"Europe/Copenhagen"_s;
    LFGameCountdownClockCellViewModel countdown(nullptr);
    countdown.applyConfiguration(game);
    EXPECT_FALSE(countdown.gameOver());
    EXPECT_TRUE(countdown.formattedText().startsWith(u"Ends "_s)) << countdown.formattedText().toStdString();
    EXPECT_TRUE(countdown.formattedText().contains(u"5:00"_s)) << countdown.formattedText().toStdString();
    // A zone that the platform does not know leaves the end in the zone of the last one that it knew.
    LFEventGame unknownZone = game;
    unknownZone.timeZone = u"Atlantis/Poseidonia"_s;
    countdown.applyConfiguration(unknownZone);
    EXPECT_TRUE(countdown.formattedText().contains(u"5:00"_s)) << countdown.formattedText().toStdString();

    // A cell that showed this row and is reused for a row still loading shows no end until its own arrives.
    TableView table;
    registerGameCells(table);
    auto *cell = dynamic_cast<LFGameCell *>(table.dequeueCell(gameCell::kCountdown));
    ASSERT_TRUE(cell);
    const auto shown = std::make_shared<LFGameCountdownClockCellViewModel>(nullptr);
    shown->applyConfiguration(game);
    // Reads the labels anew at each call, so the same lambda serves before and after the cell is
    // given another row.
    const auto texts = [cell] {
        QStringList all;
        for (const QWidget *child : cell->findChildren<QWidget *>()) {
            if (const auto *label = dynamic_cast<const Label *>(child))
                all.append(label->text());
        }
        return all.join(u" | "_s);
    };
    cell->setViewModel(shown);
    EXPECT_TRUE(texts().contains(u"Ends "_s));
    // This row was never given a configuration, so any end still on the cell could only be left
    // over from the row before.
    cell->setViewModel(std::make_shared<LFGameCountdownClockCellViewModel>(nullptr));
    EXPECT_FALSE(texts().contains(u"Ends "_s)) << texts().toStdString();

    // The game is over only once the end has passed: at 15:00:00 it still runs, at 15:00:01 it
    // does not. After each move of the clock the configuration is applied again before the row is
    // asked.
    Clock::freeze(*game.endsAt);
    countdown.applyConfiguration(game);
    EXPECT_FALSE(countdown.gameOver()) << "the very instant of the end";
    Clock::freeze(game.endsAt->addSecs(1));
    countdown.applyConfiguration(game);
    EXPECT_TRUE(countdown.gameOver());
    EXPECT_EQ(countdown.formattedText(), "");
    // The frozen time would otherwise stay for the tests that follow.
    Clock::reset();
}

// The rows of the attendee's own standing put their own middle beside the picture and the score.
TEST(Leaderboard, TheOwnStandingRowsShowWhatTheirMiddleHolds) {
    TableView table;
    registerGameCells(table);
    // All three rows are built from this one entry, so the differences in their texts come from
    // the kind of row alone.
    const LFRankedPlayer me{.playerName = u"Maya Lindqvist"_s, .score = 40, .rank = 15, .uuid = u"me"_s};
    // The texts are those of the visible labels, in the order findChildren gives them. A leading "
    // | " is an empty rank label: the two rows off the leaderboard hold rank 15 but do not show
    // it, and the anonymous one leaves out the name as well.
    const struct {
        QString identifier;
        LFGameEntityCellViewModel::Ptr row;
        QString texts;
    } cases[] = {
        {gameCell::kRankedPlayer, std::make_shared<LFRankedPlayerCellViewModel>(me), "15 | Maya Lindqvist | 40"},
        {gameCell::kPlayerOffLeaderboard, std::make_shared<LFPlayerOffLeaderboardCellViewModel>(me),
         " | Maya Lindqvist | Your Score | 40"},
        {gameCell::kAnonymousPlayer, std::make_shared<LFAnonymousPlayerCellViewModel>(me), " | Your Score | 40"},
    };
    for (const auto &[identifier, row, texts] : cases) {
        SCOPED_TRACE(identifier.toStdString());
        auto *cell = dynamic_cast<LFGameCell *>(table.dequeueCell(identifier));
        ASSERT_TRUE(cell);
        cell->setViewModel(row);
        QStringList shown;
        for (const QWidget *child : cell->findChildren<QWidget *>()) {
            // The cell is never shown on a screen, so isVisible() would be false for its labels;
            // isVisibleTo(cell) asks only whether a label is hidden within the cell.
            if (const auto *label = dynamic_cast<const Label *>(child); label && label->isVisibleTo(cell))
                shown.append(label->text());
        }
        EXPECT_EQ(shown.join(u" | "_s), texts);
        // The score is marked by the star, just before it.
        const auto *star = cell->findChild<ImageView *>(u"starImageView"_s);
        ASSERT_TRUE(star);
        EXPECT_TRUE(star->isVisibleTo(cell));
        EXPECT_EQ(star->image(), lf_bundleImageNamed(u"game/icon-star.png"_s));
    }
}

TEST(Leaderboard, ChoosesItsLayoutFromTheReplyAndTheOwnStanding) {
    const auto place = [](const char *uuid, const char *name, qint64 rank) {
        // The score falls as the rank grows, 99 for the first place and 98 for the second, so the
        // entries agree with their order.
        return LFRankedPlayer{.playerName = QString::fromLatin1(name),
                              .score = 100 - rank,
                              .rank = rank,
                              .uuid = QString::fromLatin1(uuid)};
    };
    // Two entries carry the uuid "me", to check that only one of them, #2, is marked as the
    // attendee's own.
    const QList<LFRankedPlayer> top{place("ada", "Ada", 1), place("me", "Maya", 2), place("me", "Maya", 3)};
    const QList<LFRankedPlayer> others{place("ada", "Ada", 1), place("bo", "Bo", 2)};
    LFPlayer visible, hidden, optedOut;
    hidden.visible = false;
    optedOut.gameOptOut = true;
    struct Case {
        const char *name;
        // A reference, so the players above must live as long as the cases do.
        const LFPlayer &player;
        LFLeaderboard reply;
        bool didError, signedIn;
        LFGameListViewModelState state;
        QStringList sections;
    };
    // Where the own standing goes depends on three things. A visible player found in the list is
    // marked there and gets no further row. One who is signed in but below the list gets a section
    // of their own with the rank. A hidden or anonymous one gets a row without a rank at the end
    // of the top list, and hidden wins when both hold. Without an own entry only the countdown is
    // left, and an error or having left the game replaces the list whatever the reply holds.
    const Case cases[] = {
        {"own place in the list, once",
         visible,
         {top, place("me", "Maya", 2)},
         false,
         true,
         LFGameListViewModelState::Online,
         {": countdown", "Top 10: #1 Ada, *#2 Maya, #3 Maya"}},
        {"in the list but hidden",
         hidden,
         {top, place("me", "Maya", 2)},
         false,
         false,
         LFGameListViewModelState::Online,
         {": countdown", "Top 10: #1 Ada, *#2 Maya, #3 Maya, hidden *# Maya"}},
        {"signed in, below the list",
         visible,
         {others, place("me", "Maya", 15)},
         false,
         true,
         LFGameListViewModelState::Online,
         {": countdown", "Top 10: #1 Ada, #2 Bo", "Your Rank: *#15 Maya"}},
        {"signed in, hidden, below the list",
         hidden,
         {others, place("me", "Maya", 15)},
         false,
         true,
         LFGameListViewModelState::Online,
         {": countdown", "Top 10: #1 Ada, #2 Bo, hidden *# Maya"}},
        {"anonymous, below the list",
         visible,
         {others, place("me", "Anonymous", 15)},
         false,
         false,
         LFGameListViewModelState::Online,
         {": countdown", "Top 10: #1 Ada, #2 Bo, login *# Anonymous"}},
        {"signed in, empty list",
         visible,
         {QList<LFRankedPlayer>{}, place("me", "Maya", 1)},
         false,
         true,
         LFGameListViewModelState::Online,
         {": countdown", "Top 10: ", "Your Rank: *#1 Maya"}},
        {"no own entry",
         visible,
         {others, std::nullopt},
         false,
         true,
         LFGameListViewModelState::Online,
         {": countdown"}},
        {"no network", visible, {}, true, true, LFGameListViewModelState::Offline, {": countdown, offline"}},
        {"left the game",
         optedOut,
         {top, place("me", "Maya", 2)},
         false,
         true,
         LFGameListViewModelState::GameOptOut,
         {": countdown, disabled"}},
    };
    GameEvent game;
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The layout is worked out from the arguments alone, so each reply can be given by hand
        // without a fetch.
        const auto model = LFLeaderboardViewModel::createTableModel(game.game(), test.player, test.reply, test.didError,
                                                                    test.signedIn);
        EXPECT_EQ(model.state, test.state);
        EXPECT_EQ(describe(model.sections), test.sections);
    }
}

// The models that a test loads report to the same controller, so its counts grow over the whole
// test and are compared with an earlier value, not with zero.
class GameTab : public testing::Test {
protected:
    template <class Model>
    std::shared_ptr<Model> load() {
        auto model = std::make_shared<Model>(game.event);
        model->setDelegate(&controller);
        // Read before the fetch is queued. Read after it, a quick answer could already be counted,
        // and the wait would then never end well.
        const int before = controller.loads;
        // The queued work holds its own reference to the model, which keeps it alive until
        // fetchData() returns.
        globalQueue().async([model] { model->fetchData(); });
        EXPECT_TRUE(waitUntil([&] { return controller.loads > before; }));
        return model;
    }

    GameEvent game;
    RecordingController controller;
};

TEST_F(GameTab, TheLeaderboardListsTheOwnPlaceAndOfflineShowsItsRow) {
    game.signIn();
    const auto leaderboard = load<LFLeaderboardViewModel>();
    EXPECT_EQ(leaderboard->state(), LFGameListViewModelState::Online);
    // The sample's eleven other players all have points and Maya none yet, so she has a section of her own below them.
    ASSERT_EQ(leaderboard->numberOfSections(), 3);
    EXPECT_EQ(leaderboard->numberOfItemsInSection(1), 10);
    // Section 0 holds the countdown and section 1 the ten places, so her row is the first of
    // section 2.
    const auto own = std::dynamic_pointer_cast<LFRankedPlayerCellViewModel>(leaderboard->viewModelForCell({2, 0}));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->isCurrentUser);
    // The rank comes from the reply, not from the row's position: ten of the eleven others are
    // listed, so she stands in the eleventh row shown but is 12th.
    EXPECT_EQ(own->formattedRank(), "12");

    // Set before the second model loads. The first one has its answer already and is not touched
    // by this.
    game.services.fail({.path = u"/leaderboard"_s});
    const auto offline = load<LFLeaderboardViewModel>();
    EXPECT_EQ(offline->state(), LFGameListViewModelState::Offline);
    EXPECT_EQ(describe(offline->tableSections()), QStringList(": countdown, offline"));
    EXPECT_EQ(offline->separatorColor(), QColor(Qt::white));
}

TEST_F(GameTab, MyProgressCountsEarnedPointsAndFoldsItsCategoriesAnewAtEachSync) {
    game.signIn();
    for (int i = 0; i < 3; ++i)
        game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    // The reports must be through before the fetch, or the counts below would be taken too early.
    game.settle();
    const auto progress = load<LFGameProgressViewModel>();
    EXPECT_EQ(progress->state(), LFGameListViewModelState::Online);
    ASSERT_EQ(progress->numberOfSections(), 5) << "section 0 and the four categories";
    const auto stats = std::dynamic_pointer_cast<LFGameStatsCellViewModel>(progress->viewModelForCell({0, 2}));
    ASSERT_TRUE(stats);
    // The achievements are counted here, so this comes before their text is read.
    stats->fetchData();
    EXPECT_EQ(stats->totalPointsText(), "30");
    EXPECT_EQ(stats->formattedAchievementsText(), "2/20");
    // The number of items is what the table shows: a folded section answers 0 although it keeps
    // its rows.
    EXPECT_EQ(progress->numberOfItemsInSection(1), 5) << "the first category is open";
    EXPECT_EQ(progress->numberOfItemsInSection(2), 0);
    EXPECT_TRUE(progress->viewModelForCell({2, 0})) << "a folded row is still there";

    // Good only until the next reload, which puts new sections in place; the later steps ask
    // tableSections() again.
    LFGameTableSection &planner = *progress->tableSections()[1];
    progress->sectionShouldCollapse(planner);
    EXPECT_EQ(progress->numberOfItemsInSection(1), 0);
    ASSERT_EQ(controller.changes.size(), 1);
    EXPECT_EQ(controller.changes[0].first, "remove");
    // The removed rows are counted as they were before the fold, {1, 0} to {1, 4}, though the
    // section by now answers 0.
    EXPECT_EQ(controller.changes[0].second.size(), 5);
    EXPECT_EQ(controller.changes[0].second.last(), (IndexPath{1, 4}));

    // A sync that ends while the user folds a category rebuilds the categories as they start: the first one open.
    const int loads = controller.loads;
    notifications().post(kLFGameProgressSyncOperationCompleteNotification);
    // Follows the post with no wait between, so the user's change falls into the rebuild. At this
    // point the first category is folded and the second open, the reverse of how they start, and
    // the reload must undo both.
    progress->sectionShouldExpand(*progress->tableSections()[2]);
    EXPECT_EQ(controller.changes.last().first, "add");
    ASSERT_TRUE(waitUntil([&] { return controller.loads > loads; }));
    EXPECT_EQ(progress->numberOfItemsInSection(1), 5);
    EXPECT_EQ(progress->numberOfItemsInSection(2), 0);

    // One that finds them folded as they start updates the rows where they are.
    const int updates = controller.updates;
    notifications().post(kLFGameProgressSyncOperationCompleteNotification);
    ASSERT_TRUE(waitUntil([&] { return controller.updates > updates; }));
    EXPECT_EQ(controller.loads, loads + 1) << "the table was reloaded whole";
    EXPECT_EQ(progress->numberOfItemsInSection(1), 5);
}

TEST_F(GameTab, MyProgressFollowsThePlayerWhoLeavesAndComesBackWithoutWaitingForASync) {
    const auto progress = load<LFGameProgressViewModel>();
    ASSERT_EQ(progress->state(), LFGameListViewModelState::Online);
    // The first argument is whether the player leaves the game. No sync notification is posted and
    // no fetch is asked for, so the model has to notice the change by itself.
    game.game()->storePlayersSettings(true, true, {});
    EXPECT_TRUE(waitUntil([&] { return progress->state() == LFGameListViewModelState::GameOptOut; }));
    EXPECT_EQ(describe(progress->tableSections()), QStringList(": countdown, disabled"));
    game.game()->storePlayersSettings(false, true, {});
    EXPECT_TRUE(waitUntil([&] { return progress->state() == LFGameListViewModelState::Online; }));
}

TEST_F(GameTab, MyProgressOfAPlayerWhoLeftShowsTwoRowsAndAnEventWithoutAGameEndsItsSpinner) {
    const LFPlayer::Ptr player = game.player();
    player->gameOptOut = true;
    bool sent = false;
    game.game()->updatePlayersSettings(player, [&](bool) { sent = true; });
    // The callback writes to the local `sent`, and the model is loaded only after it ran, so that
    // it finds the player already out of the game.
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    const auto optedOut = load<LFGameProgressViewModel>();
    EXPECT_EQ(optedOut->state(), LFGameListViewModelState::GameOptOut);
    EXPECT_EQ(describe(optedOut->tableSections()), QStringList(": countdown, disabled"));

    game.close();
    // load() waits for didLoadData(), so this also shows that a model without a game still reports
    // that it is done; otherwise the spinner would go on turning.
    const auto withoutGame = load<LFGameProgressViewModel>();
    EXPECT_EQ(withoutGame->numberOfSections(), 0);
    const auto rules = load<LFGameRulesViewModel>();
    EXPECT_EQ(rules->numberOfSections(), 0);
}

class GameScreen : public ScreenTest {
protected:
    GameEvent game;
};

// A tab given a new model while the last one loads: whichever of the two answers ends the spinner and shows the new.
TEST_F(GameScreen, ALateAnswerOfTheReplacedModelEndsTheSpinnerAndShowsTheCurrentOne) {
    // A model whose load never ends by itself: fetchData() does nothing, and the test decides with
    // answer() when it reports back.
    struct Held final : LFGameListViewModel {
        using LFGameListViewModel::LFGameListViewModel;
        void fetchData() override {}
        void answer() { finishWithoutChange(); }
    };
    // Always asks for the spinner and counts how often the view is set up after an answer, which
    // is the sign that the answer got through.
    struct Tab final : LFGameListController {
        bool shouldDisplayLoadingSpinner() const override { return true; }
        void configureViewForViewControllerState(LFGameListViewModelState) override { ++refreshes; }
        int refreshes = 0;
    };
    const auto tab = std::make_shared<Tab>();
    show(tab);
    const auto replaced = std::make_shared<Held>(game.event), current = std::make_shared<Held>(game.event);
    tab->setViewModel(replaced);
    // Replaces the first model before it has answered, so two loads are open at once.
    tab->setViewModel(current);
    ASSERT_TRUE(ProgressOverlay::find(tab->view()));
    replaced->answer();
    EXPECT_TRUE(waitUntil([&] { return tab->refreshes == 1; }));
    EXPECT_FALSE(ProgressOverlay::find(tab->view()));
    // The current model has not answered at all here. The late answer ended the spinner, yet it
    // did not bring the replaced model back.
    EXPECT_EQ(tab->viewModel(), current);
}

// Signed out, the own row offers to log in with a button in the section headers' colours.
TEST_F(GameScreen, TheLeaderboardOffersALogInButtonInTheHeadersColours) {
    // No one signs in here, which is what puts the log-in row below the list.
    showInStack(std::make_shared<LFGameTabBarController>());
    tap(u"Leaderboard"_s);
    ASSERT_TRUE(sees(u"Top 10"_s));
    // Below the ten places.
    const QList<TableView *> tables = findAll<TableView>();
    // With exactly one table found, the first is surely that of the tab on the screen.
    ASSERT_EQ(tables.size(), 1);
    auto *login = dynamic_cast<Button *>(scrollTo(*tables.first(), u"game_leaderboard_logInToJoin"_s));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->title(), u"Log in to join the Leaderboard!"_s);
    // Compared through the theme's keys and not fixed values, so the button follows the headers
    // when the theme changes.
    EXPECT_EQ(login->backgroundColor(), themeColor(themeKey::kListSectionHeaderBase));
    EXPECT_EQ(login->titleColor(), themeColor(themeKey::kListSectionHeaderText));
    EXPECT_EQ(login->cornerRadius(), 5);
    saveScreenshot(u"leaderboard-signed-out"_s);
}

// Only the leaderboard hides its lines when it is not online; the rules, which hold no state, keep theirs.
TEST_F(GameScreen, TheRulesSeparateTheirRowsAndAnOfflineLeaderboardDoesNot) {
    showInStack(std::make_shared<LFGameTabBarController>());
    ASSERT_TRUE(sees(u"Planner"_s));
    saveScreenshot(u"game-my-progress"_s);
    tap(u"Rules"_s);
    ASSERT_TRUE(sees(u"Learn More"_s));
    saveScreenshot(u"game-rules"_s);
    // Looked up after the tap, since the table wanted is that of the tab now shown.
    QList<TableView *> tables = findAll<TableView>();
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.first()->separatorColor(), QColor(242, 242, 242));

    // The failure has to be in place before the tap, because opening the tab starts the fetch.
    game.services.fail({.path = u"/leaderboard"_s});
    tap(u"Leaderboard"_s);
    ASSERT_TRUE(seesTextContaining(u"It looks like you’re offline."_s));
    tables = findAll<TableView>();
    ASSERT_EQ(tables.size(), 1);
    // What counts here is the colour set on the table itself, which is clear, although the offline
    // model's own separatorColor() is white.
    EXPECT_EQ(tables.first()->separatorColor(), style::kClear);
}

} // namespace
} // namespace qh::test
