/*
 * Runs an event's game against a local service and checks what ends up in the SQLite tables, the
 * cached player, the banners and the recorded requests. A test builds a GameEvent, reports
 * triggers through it, settles before it reads the results, and syncs to exchange them with the
 * service. Faults are set on game.services ahead of the step that should meet them: a reply can be
 * replaced, failed, or stalled until it is released. The player exists both as a table row and as
 * a cached object, so many tests check the two against each other. A restart is played by closing
 * the game, clearing the cached context of its event and opening it again.
 */
#include "database/DatabaseContexts.h"
#include "database/KVQDatabase.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "game/GameOperations.h"
#include "game/LFGameDatabaseCreator.h"
#include "game/LFGameHttpClient.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "support/game/GameEvent.h"
#include "support/game/PlayerMerge.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "sync/accounts/WebAuthFlow.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

using GameDatabase = testing::Test;

TEST(GameDatabase, IsEncryptedWithItsSevenTablesAndKeepsOnePlayerAcrossOpenings) {
    GameEvent game;
    const QString path = *game.event->gameDatabasePath();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An unencrypted SQLite file begins with this text, so its absence in the first 16 bytes shows
    // that the pages are not stored in plain form.
    EXPECT_FALSE(file.read(16).startsWith("SQLite format 3"));
    // The list is compared whole and in name order, so a table added to the schema has to be added
    // here too.
    EXPECT_EQ(game.column(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s),
              QStringList({"achievements", "categories", "game_info", "player", "player_actions", "player_progress",
                           "rule_actions"}));
    // The uuid is read before the close, to have something from the first opening to compare with.
    // One row with the same uuid and is_local 0 afterwards shows that the second opening neither
    // added a player nor turned the registered one into a local one.
    const QString uuid = *game.player()->uuid;

    game.close();
    game.open();
    EXPECT_EQ(game.column(u"SELECT uuid || ' ' || is_local FROM player"_s), QStringList(uuid + u" 0"_s));
    EXPECT_EQ(game.player()->uuid, uuid);
}

// The schema is read from the bundle, so the test points the bundle at a temporary directory whose
// game.sql breaks halfway, and then back at the real one for a second try on the same path.
TEST(GameDatabase, AFailedSchemaLeavesNoFileSoThatTheNextLaunchTriesAgain) {
    GameEvent game;
    game.close();
    QFile::remove(*game.event->gameDatabasePath());

    QTemporaryDir bundle;
    const QString realBundle = Bundle::path();
    QDir().mkpath(bundle.filePath(u"schemas"_s));
    QFile broken(bundle.filePath(u"schemas/game.sql"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The first statement is valid and the second is not, so the failure comes when a table may
    // already have been made. A file left over from that would make gameDatabaseExists() true, and
    // the next launch would take half a schema for a finished database.
    broken.write("CREATE TABLE player (uuid TEXT); CREATE TABLE nonsense (;");
    broken.close();
    // The bundle path outlives this test, so it has to be put back. The checks up to that point
    // are EXPECTs, which go on after a failure; an ASSERT among them would return early and leave
    // later tests with the broken schema.
    Bundle::setPath(bundle.path());
    MaybeError error;
    const LogRecorder log;
    EXPECT_FALSE(LFGameDatabaseCreator(game.event).createGameDatabase(&error));
    EXPECT_TRUE(error && error->is(kLFEventGameDatabaseCreatorErrorDomain, LFGameDatabaseCreator::kSchemaFailed));
    EXPECT_EQ(log.text(), QString()) << "the launch reports the failure";
    EXPECT_FALSE(LFGameDatabaseCreator::gameDatabaseExists(*game.event));

    Bundle::setPath(realBundle);
    EXPECT_TRUE(LFGameDatabaseCreator(game.event).createGameDatabase());
    EXPECT_TRUE(LFGameDatabaseCreator::gameDatabaseExists(*game.event));
}

TEST(GameSettings, ReplaceTheConfigurationWholeAndAreKeptWhenAReplyIsBroken) {
    GameEvent game;
    // One text holds the row counts of game_info, categories, achievements and rule_actions, in
    // that order, so a single comparison notices a change in any of the four tables.
    const auto counts = [&] {
        return game.column(u"SELECT (SELECT count(*) FROM game_info) || ' ' || (SELECT count(*) FROM categories) || ' "
                           "' || (SELECT count(*) FROM achievements) || ' ' || (SELECT count(*) FROM rule_actions)"_s);
    };
    EXPECT_EQ(counts(), QStringList("1 4 20 20"));
    EXPECT_TRUE(game.fetchSettings());
    EXPECT_EQ(counts(), QStringList("1 4 20 20")) << "a second import duplicated rows";

    // The first three replies are broken at the top: an array in place of the object, a game that
    // is a number, and no game at all.
    QList<QByteArray> answers = {"[1, 2]", "{\"game\": 5}", "{}"};
    // A list of which nothing can be read may stand for all that is stored of it.
    const Value::Object real = game.services.send("GET", *game.event->gameSettingsUrl).json.toObject();
    // Three more replies keep the real settings except for one list, which becomes [null]. A
    // refusal can then come from that list alone. Taken as an empty list instead, the reply would
    // wipe the 20 stored achievements, the 4 categories or the 20 rules.
    for (const char *list : {"achievements", "categories", "rule_actions"}) {
        Value::Object settings = real, inner = settings["game"].toObject();
        inner[list] = Value::Array{Value(nullptr)};
        settings["game"] = inner;
        answers.append(stringWithJsonObject(settings)->toUtf8());
    }
    // The counts are read after each reply, not once at the end, so that a failure names the reply
    // that emptied a table.
    for (const QByteArray &broken : answers) {
        game.services.answer({.path = u"/settings"_s}, broken);
        EXPECT_FALSE(game.fetchSettings()) << broken.constData();
        EXPECT_EQ(counts(), QStringList("1 4 20 20")) << broken.constData();
    }
}

// An element of the settings' lists that is null, of another kind or without its uid is passed over, and the others are
// kept; a number beyond any game's counts as none.
TEST(GameSettings, AnOddElementOfTheirListsIsPassedOverAndTheRestAreKept) {
    GameEvent game;
    // The four numbers are the achievements, the rules, the achievements with an empty uid and the
    // achievements worth more than a million points. The last two should stay 0, since they count
    // rows that an odd element would have left behind.
    const auto counts = [&] {
        return game.column(u"SELECT (SELECT count(*) FROM achievements) || ' ' || (SELECT count(*) FROM rule_actions) "
                           "|| ' ' || (SELECT count(*) FROM achievements WHERE uid = '') || ' ' || "
                           "(SELECT count(*) FROM achievements WHERE points > 1000000)"_s);
    };
    ASSERT_EQ(counts(), QStringList("20 20 0 0"));
    const Value::Object real = game.services.send("GET", *game.event->gameSettingsUrl).json.toObject();
    // Builds a settings reply from the real one with a single list altered. The object and the
    // array are copies, so the changed array has to be written back into the game, and the game
    // into the settings; without those two steps the reply would go out unaltered.
    const auto changed = [&](const QString &list, const std::function<void(Value::Array &)> &change) {
        Value::Object settings = real, gameObject = settings["game"].toObject();
        Value::Array elements = gameObject[list].toArray();
        change(elements);
        gameObject[list] = elements;
        settings["game"] = gameObject;
        return stringWithJsonObject(settings)->toUtf8();
    };
    // Returns a change that sets one key of a list's first element. The key and value are captured
    // by copy because the returned function is called after withFirst() has ended.
    const auto withFirst = [](const QString &key, const Value &value) {
        return [key, value](Value::Array &elements) {
            Value::Object first = elements[0].toObject();
            first[key] = value;
            elements[0] = first;
        };
    };
    // Starting from 20 achievements and 20 rules: a null put in front makes 21 elements, of which
    // 20 are stored; a rule replaced by 7 leaves 19; an emptied uid leaves 19 achievements. Points
    // of 1e300 keep their achievement, so the count stays 20, but no row exceeds a million.
    const struct {
        const char *what;
        QByteArray answer;
        const char *counts;
    } cases[] = {
        {"a null achievement", changed("achievements", [](Value::Array &a) { a.prepend(Value()); }), "20 20 0 0"},
        {"a rule that is a number", changed("rule_actions", [](Value::Array &a) { a[0] = 7; }), "20 19 0 0"},
        {"an achievement without a uid", changed("achievements", withFirst("uid", u""_s)), "19 20 0 0"},
        {"points beyond any game", changed("achievements", withFirst("points", 1e300)), "20 20 0 0"},
    };
    // The cases share one game and rely on an import replacing the lists whole: the 19 rules of
    // the second case are 20 again in the third, without any reset between them.
    for (const auto &[what, answer, expected] : cases) {
        game.services.answer({.path = u"/settings"_s}, answer);
        EXPECT_TRUE(game.fetchSettings()) << what;
        EXPECT_EQ(counts(), QStringList(expected)) << what;
    }
}

TEST(GameSettings, EveryDownloadBySomeoneSignedInReportsTheSignInWhateverTheReplyHolds) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.setRules({{u"regular"_s, u"SIGNUP_LOGIN"_s, 5, 10}});
    // Settles before it counts, because a report is stored some time after the call that caused
    // it, and a count taken at once could miss the row.
    const auto signIns = [&] {
        game.settle();
        return game.column(u"SELECT count(*) FROM player_actions WHERE trigger_name = 'SIGNUP_LOGIN'"_s);
    };
    EXPECT_EQ(signIns(), QStringList("0")) << "nobody is signed in";

    game.signIn(sample::kAttendee);
    game.fetchSettings();
    EXPECT_EQ(signIns(), QStringList("1"));
    // An empty object makes fetchSettings() return false, as the test of broken replies shows, yet
    // the count goes from 1 to 2. The report therefore hangs on the download having arrived and
    // not on the import. The results of fetchSettings() are left unchecked here for that reason.
    game.services.answer({.path = u"/settings"_s}, "{}");
    game.fetchSettings();
    EXPECT_EQ(signIns(), QStringList("2")) << "a reply without a game was still downloaded";
    // A failed request brings no reply at all, which is the one case here where a signed-in
    // attendee's download adds no row.
    game.services.fail({.path = u"/settings"_s});
    game.fetchSettings();
    EXPECT_EQ(signIns(), QStringList("2")) << "a download that failed reports nothing";
}

TEST(GameActions, AFirstScheduleViewPaysOnceAndShowsItsBanner) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    // Waits for the banner itself, since it is shown some time after the report; the tables are
    // read after settle() further down.
    ASSERT_TRUE(waitUntil([&] { return game.banners->banners().size() == 1; }));
    const auto banner = game.banners->banners().front();
    EXPECT_EQ(banner.title, u"Programme scout"_s);
    EXPECT_EQ(banner.message, u"You opened the schedule. Three days of talks are yours to plan."_s);
    EXPECT_EQ(banner.points, 10);
    game.settle();
    EXPECT_EQ(game.column(u"SELECT achievement_uid || ' ' || completed || '/' || total FROM player_progress"_s),
              QStringList("program-scout 1/1"));
    EXPECT_EQ(game.column(u"SELECT trigger_name FROM player_actions"_s), QStringList("VIEW_SCHEDULE"));
    EXPECT_EQ(game.player()->score, 10);
    EXPECT_EQ(game.column(u"SELECT score FROM player"_s), QStringList("10"));

    // The schedule's achievement has a total of 1 and is complete by now. The repeated report is
    // not stored as an action either, so the table keeps its single row and nothing more would be
    // sent for it.
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    EXPECT_EQ(game.banners->banners().size(), 1u);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("1"));
    EXPECT_EQ(game.player()->score, 10);
}

TEST(GameActions, EveryVisitToTheGuideCountsTowardsItsAchievement) {
    GameEvent game;
    game.eventManager->holdRuns();
    // A rule lists the achievement's uid, its trigger, the total to reach and the points. With a
    // total of 3, the visits count 1, 2 and 3, and the single banner at the end belongs to the
    // third.
    game.setRules({{u"guide-fan"_s, u"VIEW_EVENT_GUIDE"_s, 3, 15}});
    const auto visits = [&] {
        game.settle();
        return game.column(u"SELECT completed FROM player_progress WHERE achievement_uid = 'guide-fan'"_s);
    };
    game.report(GameTrigger::ViewEventGuide);
    EXPECT_EQ(visits(), QStringList("1"));
    game.report(GameTrigger::ViewEventGuide);
    EXPECT_EQ(visits(), QStringList("2")) << "the menu appeared again";
    game.report(GameTrigger::ViewEventGuide);
    EXPECT_EQ(visits(), QStringList("3"));
    EXPECT_EQ(game.banners->banners().size(), 1u);
}

TEST(GameActions, QuickRepeatedReportsCountEachOnceAndCompleteOnce) {
    GameEvent game;
    // Two achievements share the trigger. Ten reports bring the first to 5 of 5, where it stays
    // for the remaining five, and the second to 10 of 10, which pays 30 + 70 = 100 points. The
    // third has another trigger and gets no progress row.
    game.setRules({{"five", "ADD_SESSION", 5, 30}, {"ten", "ADD_SESSION", 10, 70}, {"other", "VIEW_SCHEDULE", 1, 5}});
    game.eventManager->holdRuns();
    // The reports are made through workers and without settling between them, so counting has to
    // hold when they follow each other closely. A lost update would show as progress below 10, a
    // doubled one as a second banner or a higher score.
    for (int i = 0; i < 10; ++i)
        runOnWorker([&] { game.report(GameTrigger::AddSession); });
    game.settle();
    EXPECT_EQ(game.column(u"SELECT achievement_uid || ' ' || completed FROM player_progress ORDER BY 1"_s),
              QStringList({"five 5", "ten 10"}));
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("10"));
    QStringList titles;
    for (const auto &banner : game.banners->banners())
        titles.append(banner.title.value_or(QString()));
    // Banners come in the order of completion: the total of 5 is reached before the total of 10.
    EXPECT_EQ(titles, QStringList({"five done", "ten done"}));
    EXPECT_EQ(game.player()->score, 100);
}

TEST(GameActions, AnOptedOutPlayerStoresShowsAndSendsNothing) {
    GameEvent game;
    // The player is copied before it is changed. Setting the flag on the shared object would opt
    // the cached player out directly, without updatePlayersSettings() having done it.
    auto leaving = std::make_shared<LFPlayer>(*game.player());
    leaving->gameOptOut = true;
    bool sent = false;
    game.game()->updatePlayersSettings(leaving, [&](bool) { sent = true; });
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    // The opt-out itself goes to the service. Its request is cleared away so that whatever is
    // recorded after this must come from the two reports.
    game.services.clearRequests();

    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    game.settle();
    EXPECT_TRUE(game.banners->banners().empty());
    // Neither count can be negative, so a sum of 0 means that both tables are empty.
    EXPECT_EQ(game.column(u"SELECT (SELECT count(*) FROM player_actions) + (SELECT count(*) FROM player_progress)"_s),
              QStringList("0"));
    EXPECT_EQ(game.services.requestLines(u"/games/"_s), QStringList());
}

TEST(GameActions, ReportsForAnotherEventAreDropped) {
    GameEvent game;
    // The copy differs from the game's event in its oid alone. The action is handed to the handler
    // directly because it has to carry that other event.
    const auto other = std::make_shared<Event>(*game.event);
    other->oid = u"tidewater"_s;
    LFActionHandler::actionOccured(std::make_shared<LFPlayerAction>(GameTrigger::ViewSchedule, other));
    game.settle();
    EXPECT_TRUE(game.banners->banners().empty());
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
}

TEST(GameSync, AnOfflineDaysActionsGoInOnePostLaterAndTheServersScoreWins) {
    GameEvent game;
    // With the service down, reports are still stored and scored on the device: 10 points for the
    // schedule and 20 for the session, while one visit to the guide pays nothing. The failed sync
    // must leave the three rows where they are.
    game.services.stop();
    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::ViewEventGuide);
    game.report(GameTrigger::AddSession);
    game.settle();
    EXPECT_FALSE(game.sync());
    EXPECT_EQ(game.column(u"SELECT trigger_name FROM player_actions ORDER BY 1"_s),
              QStringList({"ADD_SESSION", "VIEW_EVENT_GUIDE", "VIEW_SCHEDULE"}));
    EXPECT_EQ(game.player()->score, 30);

    game.services.start();
    // The service is back but refuses this one post. The sync ends there: the recorded requests
    // hold the post alone, with no progress request after it, and the actions remain for the next
    // attempt.
    game.services.fail({.path = u"/actions"_s, .method = u"POST"_s});
    EXPECT_FALSE(game.sync());
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("3"));
    EXPECT_EQ(game.services.requestLines(u"/players/"_s),
              QStringList(u"POST /games/northlight/players/"_s + *game.player()->uuid + u"/actions/"_s));

    game.services.clearRequests();
    EXPECT_TRUE(game.sync());
    const auto posts = game.services.requests(u"/actions"_s);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].body["player_actions"].toArray().size(), 3);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
    // The score is asked of the service directly, with the player's own token, so that the
    // comparison does not rest on what the app has cached.
    const Value server = game.services
                             .send("GET", u"/games/northlight/players/"_s + *game.player()->uuid + u"/"_s, {},
                                   {{"Access-Token", *game.player()->accessToken}})
                             .json["player"];
    EXPECT_EQ(server["score"].toInteger(), 30);
    EXPECT_EQ(game.player()->score, 30);
    EXPECT_EQ(game.player()->rank, server["rank"].toInteger());
}

// A post of actions that the service refuses for good would be refused again with every later action in it, and the
// service's progress would never come: the refused actions are dropped. One that refuses the player's access, or asks
// to come back later, keeps them for the next sync.
class GameSyncAnswered : public testing::TestWithParam<int> {};

// Runs once for each status in the list below. The branches differ in four things: the result of
// the sync, the rows that stay, whether progress is requested, and the score.
TEST_P(GameSyncAnswered, ActionsRefusedForGoodAreDroppedAndHoldBackNeitherLaterActionsNorTheServersProgress) {
    const int status = GetParam();
    // Of the four statuses, 422 and 404 are final. The others, 401 and 429, leave the actions
    // stored because a later post may be accepted.
    const bool isRefusal = status == 422 || status == 404;
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    game.settle();
    game.services.clearRequests();
    game.services.fail({.path = u"/actions"_s, .method = u"POST"_s}, status);
    // After a final refusal the sync goes on and succeeds: no rows, one progress request, and a
    // score of 0, since the service counted neither action. Otherwise it fails at the post: two
    // rows stay, no progress is requested, and the device keeps its own 10 + 20 = 30.
    EXPECT_EQ(game.sync(), isRefusal);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList(isRefusal ? "0" : "2"));
    EXPECT_EQ(game.services.requestLines(u"/players/"_s).filter(u"GET "_s).size(), isRefusal ? 1 : 0)
        << "the service's progress is asked for";
    EXPECT_EQ(game.player()->score, isRefusal ? 0 : 30) << "the service's score counts no refused action";

    game.services.clearRequests();
    // A third action shows what the refusal left behind. The next post holds this action alone
    // when the earlier two were dropped, or 2 + 1 = 3 when they were kept.
    game.report(GameTrigger::ViewEventGuide);
    game.settle();
    EXPECT_TRUE(game.sync());
    const auto posts = game.services.requests(u"/actions"_s);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].body["player_actions"].toArray().size(), isRefusal ? 1 : 3);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
}

// A status added here must also be sorted by isRefusal in the test; otherwise it is expected to
// keep its actions.
INSTANTIATE_TEST_SUITE_P(Statuses, GameSyncAnswered, testing::Values(422, 404, 401, 429));

TEST(GameSync, ProgressSurvivesARestart) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    game.settle();
    game.close();
    // The context is cleared after the close, so that the next opening has to read the player and
    // the progress from the file and not from what was cached.
    LFDataObjectManagedContextManager::clearCachedContextForEvent(game.oid);

    game.open();
    EXPECT_EQ(game.player()->score, 30);
    // The schedule's achievement and the one-session achievement are complete from before the
    // restart. Reporting both triggers again must not pay them a second time, so the two banners
    // shown earlier remain the only ones and the score stays 10 + 20.
    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    game.settle();
    EXPECT_EQ(game.banners->banners().size(), 2u) << "an achievement was paid again after the restart";
    EXPECT_EQ(game.player()->score, 30);
}

TEST(GameSync, SigningInKeepsWhatWasEarnedAnonymouslyAndASecondHomeSeesIt) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.settle();

    // The order matters: the attendee signs in, the sign-in page is closed, which starts the
    // merge, and only after the merge has ended is the game settled and synced. A sync before that
    // could still speak for the anonymous player.
    const auto signIn = [&] {
        game.signIn(sample::kAttendee);
        EXPECT_TRUE(closeSignInAndWaitForTheMerge());
        game.settle();
        EXPECT_TRUE(game.sync());
    };
    signIn();
    EXPECT_EQ(game.player()->uuid, u"player-maya"_s);
    EXPECT_EQ(game.player()->accessToken, game.user()->accessToken());
    // The schedule's 10 points and the sign-in's 50.
    EXPECT_EQ(game.player()->score, 60);
    // One row is left, under the attendee's uuid: the merge replaced the anonymous player and did
    // not add a second one beside it.
    EXPECT_EQ(game.column(u"SELECT uuid FROM player"_s), QStringList("player-maya"));

    // Another device of the same attendee, after a fresh install: a new anonymous player, then the same sign-in.
    game.close();
    LFDataObjectManagedContextManager::clearCachedContextForEvent(game.oid);
    QFile::remove(*game.event->gameDatabasePath());
    ASSERT_TRUE(LFGameDatabaseCreator(game.event).createGameDatabase());
    game.open();
    // The new anonymous player starts at 0 points and is registered in the background. The sign-in
    // waits for that, so that the merge has a registered player to start from.
    ASSERT_TRUE(waitUntil([&] { return game.player()->isRegistered(); }));
    EXPECT_EQ(game.player()->score, 0);
    signIn();
    EXPECT_EQ(game.player()->uuid, u"player-maya"_s);
    // The total is 60 again and not 110: the attendee's sign-in had already been paid on the first
    // device, and the second one merely takes over what the service holds.
    EXPECT_EQ(game.player()->score, 60);
}

TEST(GameSync, AnActionReportedWhilePlayersMergeCountsForTheAttendeeAndIsSent) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    game.signIn(sample::kAttendee);
    // Tells the merge's post from the post of actions. Both go to paths below players, but the
    // path of the actions ends in the player's uuid and "/actions/".
    const auto isMerge = [](const LocalServices::Request &request) {
        return request.method == "POST" && request.path.endsWith(u"/players/"_s);
    };
    // The merge first sends the stored action, then posts the anonymous player's token.
    game.services.stall({.path = u"/games/northlight/players"_s, .method = u"POST"_s, .nth = 2});
    // The flag is declared before the Lifetime that the observer is registered with. Locals are
    // destroyed in reverse order, so the flag outlives it while the observer holds a reference to
    // it.
    bool merged = false;
    const Lifetime lifetime;
    notifications().observe(kKVQUserHTTPClientNotificationUserMergeKey, lifetime,
                            [&](const Notice &) { merged = true; });
    // This notification is what starts the merge, so the observer has to be registered before it
    // is posted.
    notifications().post(kLFWebAuthControllerDidHideNotification, {{"success", true}});
    ASSERT_TRUE(waitUntil([&] { return std::ranges::any_of(game.services.requests(u"/players"_s), isMerge); }));

    // The merge's post has reached the service but is not answered yet. The session is therefore
    // reported while the anonymous player is still the current one, and it has to find its way to
    // the attendee afterwards.
    game.report(GameTrigger::AddSession);
    game.settle();
    game.services.release();
    ASSERT_TRUE(waitUntil([&] { return merged; }));
    game.settle();
    ASSERT_TRUE(game.sync());
    EXPECT_EQ(game.player()->uuid, u"player-maya"_s);
    // The schedule's 10 points, the session's 20 and the sign-in's 50, as the service counts them.
    EXPECT_EQ(game.player()->score, 80);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0")) << "an action was never sent";
}

// Whoever holds the device after the attendee signed out plays as a new local player, also when the merge of the
// attendee's sign-in is answered only then.
TEST(GameSync, AMergeAnsweredAfterASignOutLeavesTheNextPersonsPlayerAlone) {
    GameEvent game;
    game.eventManager->holdRuns();
    // The user is kept because the sign-out further down is played by emptying its access token.
    const UserPtr user = game.signIn(sample::kAttendee);
    game.services.stall({.path = u"/games/northlight/players/"_s, .method = u"POST"_s});
    bool merged = false;
    const Lifetime lifetime;
    notifications().observe(kKVQUserHTTPClientNotificationUserMergeKey, lifetime,
                            [&](const Notice &) { merged = true; });
    notifications().post(kLFWebAuthControllerDidHideNotification, {{"success", true}});
    // No action was stored before the sign-in, so the merge has nothing to send first and its post
    // is the single request. Waiting for it makes sure that the sign-out comes while the merge is
    // on its way.
    ASSERT_TRUE(waitUntil([&] { return game.services.requests(u"/games/northlight/players/"_s).size() == 1; }));

    // A sign-out empties the game's tables of the user, and the app's wiring then drops the cached player.
    user->setAccessToken({});
    ASSERT_TRUE(game.replacePlayer());
    const LFPlayer::Ptr next = game.player();
    // Clearing the faults lets the stalled post be answered, now that another player has taken the
    // attendee's place.
    game.services.clearFaults();
    ASSERT_TRUE(waitUntil([&] { return merged; }));
    game.settle();
    // The new player is checked in the cache and in the table, since a late answer could overwrite
    // one without the other. The absent token shows that the attendee's access was not handed on.
    EXPECT_EQ(game.player()->uuid, next->uuid);
    EXPECT_FALSE(game.player()->accessToken);
    EXPECT_EQ(game.column(u"SELECT uuid FROM player"_s), QStringList(*next->uuid));
    // Nor does the sign-in that ended count for the next person.
    EXPECT_EQ(game.player()->score.value_or(0), 0);
    // A sign-in counted for the new player would have left a row here, to be sent in that player's
    // name later.
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
}

// The same holds for the attendee's progress when its answer comes after the sign-out.
TEST(GameSync, ProgressAnsweredAfterASignOutLeavesTheNextPersonsPlayerAlone) {
    GameEvent game;
    game.eventManager->holdRuns();
    const UserPtr user = game.signIn(sample::kAttendee);
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    // In contrast to the test above, the merge is allowed to finish here. The attendee then has
    // points and progress that a late answer could bring back.
    ASSERT_TRUE(closeSignInAndWaitForTheMerge());
    game.settle();
    ASSERT_TRUE(game.sync());
    ASSERT_GT(game.player()->score.value_or(0), 0);

    game.services.stall({.path = u"/games/northlight/players/player-maya/"_s, .method = u"GET"_s});
    // Stays empty until the callback runs, so a sync that is still waiting can be told from one
    // that has failed.
    std::optional<bool> synced;
    game.game()->syncGameProgress([&](bool success) { synced = success; });
    // The wipe may start only after the request has arrived, or the sync might ask for the next
    // player's progress and the test would no longer meet a late answer.
    ASSERT_TRUE(waitUntil([&] { return !game.services.requests(u"/players/player-maya/"_s).isEmpty(); }));
    // A sign-out empties the game's tables of the user, and the app's wiring then drops the cached player.
    user->setAccessToken({});
    // The deletions go through the context's own database queue, which keeps them in turn with the
    // game's other work on that database.
    LFDataObjectManagedContextManager::lfDataObjectGameManagedContextForEvent(game.oid).queue.inDatabase(
        [](KVQDatabase &db) {
            for (const char *table : {"player_progress", "player", "player_actions"})
                db.executeUpdate(u"DELETE FROM %1"_s.arg(QLatin1String(table)));
        });
    ASSERT_TRUE(game.replacePlayer());
    const LFPlayer::Ptr next = game.player();
    game.services.clearFaults();
    ASSERT_TRUE(waitUntil([&] { return synced.has_value(); }));
    game.settle();
    EXPECT_EQ(game.player()->uuid, next->uuid);
    EXPECT_EQ(game.player()->score.value_or(0), 0);
    EXPECT_EQ(game.column(u"SELECT uuid FROM player"_s), QStringList(*next->uuid));
    // The attendee's progress rows came with the late answer. Storing them would give the new
    // player achievements that somebody else earned.
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_progress"_s), QStringList("0"));
}

TEST(GameLeaderboard, ListsThePlayersByRankWithTheCurrentOne) {
    GameEvent game;
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    // The sync comes before the leaderboard is fetched because the service ranks by the actions it
    // has received. Without it the player's 10 points would exist on the device alone.
    EXPECT_TRUE(game.sync());
    LFLeaderboard board;
    // Starts as true, so that false after the fetch proves that the callback set it.
    bool failed = true;
    // Asks for the board, and waits for its answer.
    const auto fetch = [&] {
        bool done = false;
        game.game()->fetchLeaderboard([&](const LFLeaderboard &result, bool didError) {
            board = result;
            failed = didError;
            done = true;
        });
        return waitUntil([&] { return done; });
    };
    ASSERT_TRUE(fetch());
    EXPECT_FALSE(failed);
    ASSERT_TRUE(board.currentPlayer);
    EXPECT_EQ(board.currentPlayer->uuid, *game.player()->uuid);
    EXPECT_EQ(board.currentPlayer->score, 10);
    EXPECT_EQ(board.currentPlayer->rank, 11) << "ten of the sample's players have more";
    EXPECT_EQ(board.currentPlayer->avatarUrl, std::nullopt);
    ASSERT_TRUE(board.rankedPlayers);
    ASSERT_EQ(board.rankedPlayers->size(), 10);
    EXPECT_EQ(board.rankedPlayers->front().rank, 1);
    EXPECT_EQ(board.rankedPlayers->front().score, 250);

    QStringList entries;
    // The ranks are (7i mod 25) + 1. As 7 and 25 share no factor, they run through 1 to 25 once
    // each but out of order: 1, 8, 15, 22, 4 and so on. The scores fall steadily from 100, so
    // sorting by score, or keeping the order of the reply, would give a different list.
    for (int i = 0; i < 25; ++i)
        entries.append(u"{\"uuid\": \"p%1\", \"score\": %2, \"rank\": %3}"_s.arg(i).arg(100 - i).arg((i * 7) % 25 + 1));
    // The 26th entry has a text for its score and no rank. It is passed over, which leaves the 25
    // that can be read and no error.
    entries.append(u"{\"uuid\": \"broken\", \"score\": \"high\"}"_s);
    game.services.answer({.path = u"/leaderboard"_s}, u"{\"players\": [%1]}"_s.arg(entries.join(u',')).toUtf8());
    ASSERT_TRUE(fetch());
    EXPECT_FALSE(failed);
    // This reply names no current player. The one from the first fetch must not linger on the new
    // board.
    EXPECT_FALSE(board.currentPlayer);
    ASSERT_TRUE(board.rankedPlayers);
    ASSERT_EQ(board.rankedPlayers->size(), 25);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(board.rankedPlayers->at(i).rank, i + 1);

    game.services.answer({.path = u"/leaderboard"_s}, "[]");
    ASSERT_TRUE(fetch());
    EXPECT_TRUE(failed) << "a reply that is no object passed for an empty board";
}

} // namespace
} // namespace qh::test

namespace qh::test {
namespace {

TEST(GameSync, TakesWhatThePlayersReplyHoldsAndNothingElse) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::AddSession);
    game.settle();
    ASSERT_TRUE(game.sync());
    const QString path = u"/games/northlight/players/"_s + *game.player()->uuid + u"/"_s;
    const auto progress = [&] { return game.column(u"SELECT achievement_uid FROM player_progress ORDER BY 1"_s); };
    // One added session starts two achievements. The cases below need both rows to show when
    // stored progress is kept and when it is replaced.
    ASSERT_EQ(progress(), QStringList({"agenda-builder", "first-pick"}));

    // The cases build on each other. The first sets rank 3 and score 40 and leaves the progress
    // alone. The second stores x and passes over y, which has no total. A player that is a number,
    // and a reply without a player, change nothing yet count as synced, while an array fails the
    // sync. The last one empties the progress because its list is present and empty, and keeps
    // rank 3 because it names no rank.
    const struct {
        const char *reply;
        bool synced;
        QStringList progress;
        qint64 rank, score;
    } cases[] = {
        {R"({"player": {"rank": 3, "score": 40}})", true, {"agenda-builder", "first-pick"}, 3, 40},
        {R"({"player": {"progress": [{"achievement_uid": "x", "trigger_name": "T", "total": 2, "completed": 1},
                                     {"achievement_uid": "y", "trigger_name": "T", "completed": 1}]}})",
         true,
         {"x"},
         3,
         40},
        {R"({"player": 5})", true, {"x"}, 3, 40},
        {R"({})", true, {"x"}, 3, 40},
        {R"([{"player": {"score": 1}}])", false, {"x"}, 3, 40},
        {R"({"player": {"progress": [], "score": 7}})", true, {}, 3, 7},
    };
    for (const auto &[reply, synced, rows, rank, score] : cases) {
        game.services.answer({.path = path, .method = u"GET"_s}, reply);
        EXPECT_EQ(game.sync(), synced) << reply;
        EXPECT_EQ(progress(), rows) << reply;
        EXPECT_EQ(game.player()->rank, rank) << reply;
        EXPECT_EQ(game.player()->score, score) << reply;
        // The table is compared as well as the cached player, since a value written to just one of
        // them would be lost or come back at the next opening.
        EXPECT_EQ(game.column(u"SELECT rank || ' ' || score FROM player"_s),
                  QStringList(u"%1 %2"_s.arg(rank).arg(score)))
            << reply;
    }
}

// An entry of the player's progress that cannot be read leaves the stored progress of its achievement as it was, and
// all of it when the entry does not say which; the entries beside it still count, and a good answer later all of them.
TEST(GameSync, AProgressEntryThatCannotBeReadLeavesTheProgressItMayStandFor) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::AddSession);
    game.settle();
    ASSERT_TRUE(game.sync());
    const QString path = u"/games/northlight/players/"_s + *game.player()->uuid + u"/"_s;
    const auto progress = [&] {
        return game.column(
            u"SELECT achievement_uid || ' ' || completed || '/' || total FROM player_progress ORDER BY 1"_s);
    };
    const QStringList synced = progress();
    ASSERT_EQ(synced, QStringList({"agenda-builder 1/5", "first-pick 1/1"}));

    // The readable entry says 4 of 5 where 1 of 1 is stored, so a row of 4/5 proves that this
    // entry was taken from the same reply as the unreadable one.
    const QString good =
        uR"({"achievement_uid": "first-pick", "trigger_name": "ADD_SESSION", "total": 5, "completed": 4})"_s;
    // The order of the cases matters. All but the last leave the agenda-builder row at 1/5, either
    // because the odd entry names that achievement or because it names none that can be read. The
    // last entry names a different achievement, so the row is not protected and goes; a case
    // placed after it would no longer find it.
    const struct {
        const char *entry;
        QStringList progress;
    } cases[] = {
        {R"({"achievement_uid": "agenda-builder", "trigger_name": "ADD_SESSION", "total": 3, "completed": 1e300})",
         {"agenda-builder 1/5", "first-pick 4/5"}},
        {R"({"achievement_uid": "agenda-builder", "trigger_name": null, "total": 3, "completed": 2})",
         {"agenda-builder 1/5", "first-pick 4/5"}},
        {R"({"achievement_uid": "agenda-builder", "trigger_name": "ADD_SESSION", "total": "3", "completed": 2})",
         {"agenda-builder 1/5", "first-pick 4/5"}},
        {R"({"trigger_name": "ADD_SESSION", "total": 3, "completed": 2})", {"agenda-builder 1/5", "first-pick 4/5"}},
        {R"({"achievement_uid": "", "trigger_name": "ADD_SESSION", "total": 3, "completed": 2})",
         {"agenda-builder 1/5", "first-pick 4/5"}},
        {R"({"achievement_uid": 7, "trigger_name": "ADD_SESSION", "total": 3, "completed": 2})",
         {"agenda-builder 1/5", "first-pick 4/5"}},
        {"null", {"agenda-builder 1/5", "first-pick 4/5"}},
        {R"("agenda-builder")", {"agenda-builder 1/5", "first-pick 4/5"}},
        // An entry that names another achievement stands for nothing that is stored.
        {R"({"achievement_uid": "elsewhere", "total": 3, "completed": 2})", {"first-pick 4/5"}},
    };
    for (const auto &[entry, rows] : cases) {
        // The odd entry comes first, so the good one is reached only if reading goes on past it.
        const QString reply = uR"({"player": {"progress": [%1, %2]}})"_s.arg(QString::fromUtf8(entry), good);
        game.services.answer({.path = path, .method = u"GET"_s}, reply.toUtf8());
        EXPECT_TRUE(game.sync()) << entry;
        EXPECT_EQ(progress(), rows) << entry;
    }
    game.services.clearFaults();
    ASSERT_TRUE(game.sync());
    // With the service's real answer, the dropped row returns and first-pick goes from 4/5 back to
    // 1/1: what was kept or lost above does not outlast a good reply.
    EXPECT_EQ(progress(), synced);
}

TEST(GameSync, OverlappingSyncsSendTheSameActionsOnce) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    game.settle();
    // The first post is held back so that all three syncs are under way together. If it were
    // answered at once, they could run one after the other and the test would show nothing.
    game.services.stall({.path = u"/actions"_s, .method = u"POST"_s});
    int finished = 0;
    for (int i = 0; i < 3; ++i)
        game.game()->syncGameProgress([&](bool) { ++finished; });
    ASSERT_TRUE(waitUntil([&] { return !game.services.requests(u"/actions"_s).isEmpty(); }));
    game.services.release();
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    // Adds up the actions of all the posts and leaves their number open. If each of the three
    // syncs sent the same two actions, the sum would be 6.
    int sent = 0;
    for (const auto &request : game.services.requests(u"/actions"_s))
        sent += int(request.body["player_actions"].toArray().size());
    EXPECT_EQ(sent, 2);
}

// The service's progress, asked for when nothing was left to send, does not know of an action made while it came: it
// does not take the place of what the player has done since, which goes up first.
TEST(GameSync, AnActionMadeWhileTheProgressIsOnItsWayStaysCounted) {
    GameEvent game;
    game.eventManager->holdRuns();
    const QString progress = u"/games/northlight/players/%1/"_s.arg(*game.player()->uuid);
    // No action is stored yet, so the sync goes directly to the progress request, which is held
    // here while the player goes on playing.
    game.services.stall({.path = progress, .method = u"GET"_s});
    std::optional<bool> synced;
    game.game()->syncGameProgress([&](bool success) { synced = success; });
    ASSERT_TRUE(waitUntil([&] { return !game.services.requests(progress).isEmpty(); }));
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    const QString scoutDone = u"SELECT completed FROM player_progress WHERE achievement_uid = 'program-scout'"_s;
    // Confirms that the action was counted on the device while the answer was still out. Without
    // this, the same check after the release could not tell kept progress from progress that was
    // never there.
    ASSERT_EQ(game.column(scoutDone), QStringList("1"));

    game.services.release();
    ASSERT_TRUE(waitUntil([&] { return synced.has_value(); }));
    EXPECT_TRUE(*synced);
    EXPECT_EQ(game.column(scoutDone), QStringList("1"));
    // The action was made after the sync had begun, yet the table is empty when that sync reports
    // its end: the sync sent it before it finished.
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0")) << "the action was not sent";
}

// Actions that the service took but the disk would not let go of are not sent again within the same sync, which ends
// with the service's progress; the next sync sends them once more.
TEST(GameSync, ActionsThatCannotBeDeletedAfterTheirPostAreSentOncePerSync) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.report(GameTrigger::AddSession);
    game.settle();
    // The SQL trigger aborts any DELETE on player_actions and leaves other statements alone, so
    // the post succeeds and the clean-up after it fails. column() serves here to run a statement
    // that returns no rows.
    game.column(u"CREATE TRIGGER full BEFORE DELETE ON player_actions BEGIN SELECT RAISE(ABORT, 'full'); END"_s);
    game.services.clearRequests();
    std::optional<bool> synced;
    game.game()->syncGameProgress([&](bool success) { synced = success; });
    // The second condition ends the wait early when more than two posts have been made. A sync
    // that repeats itself then fails at the next line with its own message and not after a
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return synced.has_value() || game.services.requests(u"/actions"_s).size() > 2; }));
    ASSERT_TRUE(synced.has_value()) << "the same actions went up again and again";
    EXPECT_TRUE(*synced);
    EXPECT_EQ(game.services.requests(u"/actions"_s).size(), 1);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("2"));

    // With the trigger gone, the two actions go up a second time and can be deleted, so one failed
    // deletion does not hold them for good.
    game.column(u"DROP TRIGGER full"_s);
    game.services.clearRequests();
    EXPECT_TRUE(game.sync());
    EXPECT_EQ(game.services.requests(u"/actions"_s).size(), 1);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
}

TEST(GameSync, TheProcessesFinishAlsoWithoutAGameAndTellWhenASyncEnded) {
    GameEvent game;
    int ended = 0;
    const Lifetime lifetime;
    notifications().observe(kLFGameProgressSyncOperationCompleteNotification, lifetime,
                            [&](const Notice &) { ++ended; });
    // The fault is set to stay, so no repeated request can slip through and let the sync succeed.
    game.services.fail({.path = u"/players/"_s, .times = LocalServices::kAlways});
    runOperations(LFGameProgressSyncOperation::operations());
    EXPECT_EQ(ended, 1) << "a failed sync tells too";

    // Without an open game the operations still have to finish, or whatever runs them would wait
    // forever. The count stays at 1 because no sync took place that could end.
    game.close();
    runOperations(LFGameSyncOperation::operations());
    runOperations(LFGameProgressSyncOperation::operations());
    EXPECT_EQ(ended, 1);
}

TEST(GamePlayer, AResetOfALocalPlayerClearsItsProgressAndSucceedsWithoutTheService) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    // Leaves a local player that the service has not heard of, which is the state this reset is
    // about.
    ASSERT_TRUE(game.replacePlayer());
    EXPECT_FALSE(game.player()->isRegistered());
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player"_s), QStringList("1"));
    game.services.clearRequests();

    std::optional<bool> reset;
    game.game()->resetCurrentPlayer([&](bool success) { reset = success; });
    ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }));
    EXPECT_TRUE(*reset);
    EXPECT_EQ(game.column(u"SELECT (SELECT count(*) FROM player_actions) + (SELECT count(*) FROM player_progress)"_s),
              QStringList("0"));
    // A reset of a registered player sends a DELETE for its actions. For a local one there is
    // nothing to delete on the service, so no request is made and the reset succeeds on the
    // strength of the tables alone.
    EXPECT_EQ(game.services.requestLines(u"/actions"_s), QStringList());
}

TEST(GamePlayer, APlayerThatTheUserDataWipeTookIsReplacedWithoutAnError) {
    GameEvent game;
    game.settle();
    const QString former = *game.player()->uuid;
    const LogRecorder log;
    // As a sign-out empties the game's tables of the user before it drops the cached player.
    LFDataObjectManagedContextManager::lfDataObjectGameManagedContextForEvent(game.oid).queue.inDatabase(
        [](KVQDatabase &db) { db.executeUpdate(u"DELETE FROM player"_s); });
    // The cached player is still there while its row is gone. Replacing it has to accept that
    // there is nothing left to delete, and must not log the missing row as an error.
    ASSERT_TRUE(game.replacePlayer());
    EXPECT_NE(game.player()->uuid, former);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player"_s), QStringList("1"));
    EXPECT_FALSE(log.contains(u"error deleting object"_s)) << log.text().toStdString();
}

TEST(GamePlayer, ARegistrationAnsweredAfterAWipeLeavesTheNewLocalPlayerAlone) {
    GameEvent game;
    game.settle();
    ASSERT_TRUE(game.replacePlayer());
    game.services.clearRequests();
    // Holds the registration's post, so that the player it is for can be wiped and replaced before
    // the answer arrives.
    game.services.stall({.path = u"/players/"_s, .method = u"POST"_s});
    std::optional<bool> synced;
    game.game()->syncGameProgress([&](bool success) { synced = success; });
    ASSERT_TRUE(waitUntil([&] { return game.services.requests(u"/players/"_s).size() == 1; }));

    LFDataObjectManagedContextManager::lfDataObjectGameManagedContextForEvent(game.oid).queue.inDatabase(
        [](KVQDatabase &db) { db.executeUpdate(u"DELETE FROM player"_s); });
    ASSERT_TRUE(game.replacePlayer());
    const LFPlayer::Ptr fresh = game.player();
    game.services.release();
    ASSERT_TRUE(waitUntil([&] { return synced.has_value(); }));
    // The sync reports failure because the player it was registering no longer exists. The new one
    // stays local, under its own uuid, and keeps the chance to be registered by a later sync.
    EXPECT_FALSE(*synced);
    EXPECT_EQ(game.player()->uuid, fresh->uuid);
    EXPECT_FALSE(game.player()->isRegistered());
    EXPECT_EQ(game.column(u"SELECT uuid FROM player"_s), QStringList(*fresh->uuid));
}

// The service may register a local player under a uuid of its own: what the player did before goes with it.
TEST(GamePlayer, ActionsMadeBeforeARegistrationThatRenamesThePlayerAreStillSent) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.settle();
    ASSERT_TRUE(game.replacePlayer());
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    // The action is stored while the player still has its local uuid, before the service gives it
    // another one.
    ASSERT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("1"));

    const QString renamed = u"/games/northlight/players/renamed"_s;
    game.services.answer({.path = u"/games/northlight/players/"_s, .method = u"POST"_s},
                         R"({"player": {"uuid": "renamed", "anonymous_access_token": "renamed-token"}})");
    // The service knows no player called "renamed", as that uuid occurs in the replaced reply
    // alone. The two requests that follow the registration therefore need replies of their own.
    game.services.answer({.path = renamed + u"/actions/"_s, .method = u"POST"_s}, "{}");
    game.services.answer({.path = renamed + u"/"_s, .method = u"GET"_s}, R"({"player": {}})");
    game.services.clearRequests();
    EXPECT_TRUE(game.sync());
    EXPECT_EQ(game.player()->uuid, u"renamed"_s);
    const auto posts = game.services.requests(renamed + u"/actions/"_s);
    ASSERT_EQ(posts.size(), 1) << game.services.requestLines(u"/games/"_s).join(u", "_s).toStdString();
    EXPECT_EQ(posts[0].body["player_actions"].toArray().size(), 1);
    EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
    // DISTINCT yields one value when all progress rows carry the new uuid. A row left under the
    // old one would appear as a second value and no longer belong to the current player.
    EXPECT_EQ(game.column(u"SELECT DISTINCT player_uuid FROM player_progress"_s), QStringList("renamed"));
}

// A merge or a registration answered with a player whose uuid is empty stores nothing: the player the game had goes on
// counting, and what it counts is sent, also after a restart.
TEST(GameSync, APlayerAnsweredWithAnEmptyUuidLeavesTheGamePlayerThatCountsAndSends) {
    GameEvent game;
    // Collects the trigger names from all posts of actions recorded since the last clearing, so it
    // does not matter how many posts they were spread over.
    const auto sent = [&] {
        QStringList triggers;
        for (const LocalServices::Request &request : game.services.requests(u"/actions/"_s))
            for (const Value &action : request.body["player_actions"].toArray())
                triggers.append(action["trigger_name"].toText());
        return triggers;
    };
    // Takes a trigger through its whole way: counted on the device, sent, and deleted after
    // sending. The score is compared as a difference, because the steps below run one after
    // another on players with different scores.
    const auto countsAndSends = [&](GameTrigger trigger, const QString &name, qint64 points) {
        const qint64 score = game.player()->score.value_or(0);
        game.report(trigger);
        game.settle();
        EXPECT_EQ(game.player()->score, score + points) << name.toStdString() << " was not counted";
        game.services.clearRequests();
        EXPECT_TRUE(game.sync());
        EXPECT_TRUE(sent().contains(name)) << name.toStdString() << " was never sent";
        EXPECT_EQ(game.column(u"SELECT count(*) FROM player_actions"_s), QStringList("0"));
    };
    const QByteArray answer = R"({"player": {"uuid": "", "progress": []}})";
    game.eventManager->holdRuns();
    game.signIn(sample::kAttendee);
    // Nothing is stored to send first, so the merge's post is the first.
    game.services.answer({.path = u"/games/northlight/players/"_s, .method = u"POST"_s}, answer);
    ASSERT_TRUE(closeSignInAndWaitForTheMerge());
    game.settle();
    EXPECT_TRUE(lf_hasText(game.player()->uuid));
    countsAndSends(GameTrigger::ViewSchedule, u"VIEW_SCHEDULE"_s, 10);

    // After the restart the player comes from the table. An empty uuid stored by the merge would
    // show up here even if the cached player had looked right before.
    game.close();
    LFDataObjectManagedContextManager::clearCachedContextForEvent(game.oid);
    game.open();
    EXPECT_TRUE(lf_hasText(game.player()->uuid));
    countsAndSends(GameTrigger::AddSession, u"ADD_SESSION"_s, 20);

    // A local player whose registration is answered so stays local, and its action goes once one succeeds.
    ASSERT_TRUE(game.replacePlayer());
    const MaybeText local = game.player()->uuid;
    // The replaced reply is used up by the failing sync that follows. The sync inside
    // countsAndSends() then meets the service's own answer and registers the player.
    game.services.answer({.path = u"/games/northlight/players/"_s, .method = u"POST"_s}, answer);
    EXPECT_FALSE(game.sync());
    EXPECT_EQ(game.player()->uuid, local);
    EXPECT_EQ(game.column(u"SELECT uuid FROM player"_s), QStringList(*local));
    // A first visit to the guide pays no points under the sample's rules, hence the expected
    // difference of 0; that the action is stored and sent is what counts here.
    countsAndSends(GameTrigger::ViewEventGuide, u"VIEW_EVENT_GUIDE"_s, 0);
    EXPECT_TRUE(game.player()->isRegistered());
}

// A registration answered without a token that the player could speak with leaves the player local, and the next one
// registers it with a token.
TEST(GamePlayer, ARegistrationAnsweredWithoutATokenLeavesThePlayerLocal) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.settle();
    // Three forms of a missing token: the key left out, an empty text, and a number. The fragment
    // is joined on after the uuid, so the last reply reads {"player": {"uuid": "...",
    // "anonymous_access_token": 7}}.
    for (const QByteArray token : {"", R"(, "anonymous_access_token": "")", R"(, "anonymous_access_token": 7)"}) {
        ASSERT_TRUE(game.replacePlayer());
        // The reply repeats the player's own uuid, so that the token is the one thing wrong with
        // it.
        const MaybeText local = game.player()->uuid;
        game.services.answer({.path = u"/games/northlight/players/"_s, .method = u"POST"_s},
                             R"({"player": {"uuid": ")" + local->toUtf8() + '"' + token + "}}");
        EXPECT_FALSE(game.sync()) << token.toStdString();
        EXPECT_FALSE(game.player()->isRegistered()) << token.toStdString();
        EXPECT_EQ(game.column(u"SELECT is_local FROM player"_s), QStringList("1")) << token.toStdString();

        // The second sync gets the service's normal answer. It registers the same player, with its
        // uuid unchanged, so the refused answer cost nothing but time.
        EXPECT_TRUE(game.sync()) << token.toStdString();
        EXPECT_TRUE(lf_hasText(game.player()->accessToken)) << token.toStdString();
        EXPECT_EQ(game.player()->uuid, local);
    }
}

// A registered player whose stored token is empty, as older registrations answered without one stored it, still sends
// its requests without the header, and the service answers them as it will.
TEST(GamePlayer, ARegisteredPlayerWhoseStoredTokenIsEmptyStillSendsItsRequestsWithoutIt) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.settle();
    LFDataObjectManagedContextManager::lfDataObjectGameManagedContextForEvent(game.oid).queue.inDatabase(
        [](KVQDatabase &db) { db.executeUpdate(u"UPDATE player SET access_token = ''"_s); });
    // The cached player still holds the old token after the UPDATE. The restart makes the game
    // read the empty one from the table.
    game.close();
    LFDataObjectManagedContextManager::clearCachedContextForEvent(game.oid);
    game.open();
    // Being registered does not depend on having a token: the player counts as registered although
    // its token is empty.
    ASSERT_TRUE(game.player()->isRegistered());
    ASSERT_EQ(game.player()->accessToken, u""_s);
    const QString players = u"/games/northlight/players/"_s, own = players + *game.player()->uuid;
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    // Each action sends the player's settings too.
    const auto settingsSent = [&] {
        for (const LocalServices::Request &request : game.services.requests(own))
            if (request.method == u"PUT"_s)
                return true;
        return false;
    };
    // The PUT caused by the report has to arrive before the requests are cleared. Coming later, it
    // would appear in the list compared below and shift its order.
    ASSERT_TRUE(waitUntil(settingsSent));
    game.services.clearRequests();

    EXPECT_FALSE(game.sync()) << "the service refuses a request without a token";
    std::optional<bool> updated, reset;
    // For the update and the reset, only the fact that they finish is checked, not their result:
    // what matters is that the requests are made without a token.
    game.game()->updatePlayersSettings(game.player(), [&](bool success) { updated = success; });
    ASSERT_TRUE(waitUntil([&] { return updated.has_value(); }));
    // The reset also clears the stored action that the refused sync left. That is why the merge's
    // own sync below starts with a GET and not with another post of actions.
    game.game()->resetCurrentPlayer([&](bool success) { reset = success; });
    ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }));
    // With a progress request that the service lets through, a sign-in merges the player.
    game.services.answer({.path = own, .method = u"GET"_s}, "{}");
    game.signIn(sample::kAttendee);
    ASSERT_TRUE(closeSignInAndWaitForTheMerge());

    QStringList sent;
    for (const LocalServices::Request &request : game.services.requests(u"/games/"_s)) {
        // Requests for the settings and the leaderboard are left out: they are not part of the
        // sequence, and their place among the player's requests is not what is tested.
        if (!request.path.endsWith(u"/settings"_s) && !request.path.endsWith(u"/leaderboard"_s))
            sent.append(request.method + u' ' + request.path +
                        (request.headers.contains(u"access-token"_s) ? u" with a token"_s : QString()));
    }
    // The sync's actions, refused; the settings; the reset; the merge's own sync, with no action left; the merge.
    EXPECT_EQ(sent.mid(0, 5),
              QStringList({u"POST "_s + own + u"/actions/"_s, u"PUT "_s + own, u"DELETE "_s + own + u"/actions"_s,
                           u"GET "_s + own + u"/"_s, u"POST "_s + players + u" with a token"_s}));
    EXPECT_EQ(game.player()->uuid, u"player-maya"_s);
}

// A ".." or "." in a URL path is a dot segment: "players/../" would resolve to the folder above
// and ask for something else altogether, and an empty id would leave the list of players in place
// of one player. These ids are refused before a request is made.
TEST(GameServer, RefusesIdsThatWouldLeaveTheirPathAndSendsNothing) {
    GameEvent game;
    // Others, such as "a/b", go encoded as one segment.
    for (const QString &uuid : {u".."_s, u"."_s, u""_s}) {
        std::optional<LFGameServerResponse> response;
        LFGameHttpClient::fetchPlayerProgress(game.oid, uuid, u"token"_s,
                                              [&](const LFGameServerResponse &reply) { response = reply; });
        // The refusal still has to arrive through the callback. A caller such as a sync would
        // otherwise wait for an answer that does not come.
        ASSERT_TRUE(waitUntil([&] { return response.has_value(); })) << uuid.toStdString();
        EXPECT_FALSE(response->isSuccess()) << uuid.toStdString();
    }
    EXPECT_EQ(game.services.requestLines(u"/games/"_s), QStringList());
}

TEST(GameServer, SendsTheTokenOnlyWhenThereIsOne) {
    GameEvent game;
    // No token, an empty one and a real one, in that order. Each answer is awaited before the next
    // request is made, so the recorded requests can be matched by index.
    for (const MaybeText &token : {MaybeText(), MaybeText(u""_s), MaybeText(*game.player()->accessToken)}) {
        bool done = false;
        LFGameHttpClient::fetchGameLeaderboardForEvent(game.oid, token,
                                                       [&](const LFGameServerResponse &) { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    const auto requests = game.services.requests(u"/leaderboard"_s);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_FALSE(requests[0].headers.contains(u"access-token"_s));
    EXPECT_FALSE(requests[1].headers.contains(u"access-token"_s));
    EXPECT_EQ(requests[2].headers["access-token"].toText(), *game.player()->accessToken);
    EXPECT_EQ(requests[2].status, 200);
}

} // namespace
} // namespace qh::test

namespace qh::test {
namespace {

TEST(GameProgress, CategoriesComeByPositionWithTheirAchievementsAndTheGamesEnd) {
    GameEvent game;
    game.eventManager->holdRuns();
    game.report(GameTrigger::ViewSchedule);
    game.settle();
    std::optional<LFAchievementCategory::List> categories;
    game.game()->fetchAllLocalCategoriesWithAchievementsAndProgress(
        [&](const LFAchievementCategory::List &found) { categories = found; });
    ASSERT_TRUE(waitUntil([&] { return categories.has_value(); }));
    // The expected names are not in alphabetical order, which shows that another order was
    // applied. The four categories of five achievements make up the 20 that the settings hold.
    QStringList names;
    for (const auto &category : *categories)
        names.append(
            u"%1 %2"_s.arg(*category->name).arg(category->achievements.value_or(LFAchievement::List()).size()));
    EXPECT_EQ(names, QStringList({"Planner 5", "Networker 5", "Explorer 5", "Storyteller 5"}));
    const auto scout = categories->front()->achievements->front();
    EXPECT_EQ(scout->uid, u"program-scout"_s);
    EXPECT_TRUE(scout->complete());
    EXPECT_EQ(scout->progress->playerUuid, game.player()->uuid);
    // An achievement that has not been started has no progress object at all, so its absence has
    // to be handled wherever progress is shown.
    EXPECT_FALSE(categories->front()->achievements->at(1)->progress);

    std::optional<LFAchievement::List> open;
    // The flag asks for achievements that are still open. The schedule's achievement is complete
    // at 1 of 1, so nothing is left for this trigger.
    game.game()->fetchAchievementsForCurrentPlayerWithProgress(u"VIEW_SCHEDULE"_s, true,
                                                               [&](const LFAchievement::List &found) { open = found; });
    ASSERT_TRUE(waitUntil([&] { return open.has_value(); }));
    EXPECT_TRUE(open->isEmpty()) << "a completed achievement was not filtered";

    LFEventGame::Ptr info;
    // The configuration comes as a pointer that may be null, so a separate flag tells that the
    // callback has run.
    bool read = false;
    game.game()->localGameConfiguration([&](const LFEventGame::Ptr &found) {
        info = found;
        read = true;
    });
    ASSERT_TRUE(waitUntil([&] { return read; }));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->timeZone, u"Europe/Copenhagen"_s);
    EXPECT_TRUE(info->endsAt && info->endsAt->time() == QTime(17, 0));
    EXPECT_TRUE(*info->enabled);
}

TEST(GamePlayer, LeavingTheLeaderboardIsSentAndTheServicesAnswerKept) {
    GameEvent game;
    // Works on a copy, so the cached player changes only through the call that is tested.
    auto hidden = std::make_shared<LFPlayer>(*game.player());
    hidden->playerVisible = false;
    std::optional<bool> sent;
    game.game()->updatePlayersSettings(hidden, [&](bool success) { sent = success; });
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    EXPECT_TRUE(*sent);
    EXPECT_FALSE(*game.player()->playerVisible);
    // The test sets playerVisible and leaves visible alone, so visible turning false is the work
    // of the update. Both are stored: the two columns joined as text give "00".
    EXPECT_FALSE(*game.player()->visible);
    EXPECT_EQ(game.column(u"SELECT player_visible || visible FROM player"_s), QStringList("00"));
    const auto puts = game.services.requests(u"/players/"_s);
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].method, u"PUT"_s);
    EXPECT_EQ(puts[0].body["player"]["player_visible"], Value(false));
}

// A wipe of the user's data while the settings are on their way leaves the new player's own leaderboard place alone.
TEST(GamePlayer, SettingsAnsweredAfterTheirPlayerWasReplacedLeaveTheNewOneAlone) {
    GameEvent game;
    game.settle();
    auto hidden = std::make_shared<LFPlayer>(*game.player());
    hidden->playerVisible = false;
    game.services.stall({.path = u"/players/"_s, .method = u"PUT"_s});
    std::optional<bool> sent;
    game.game()->updatePlayersSettings(hidden, [&](bool success) { sent = success; });
    // The replacement waits until the PUT has reached the service. Its answer then belongs to a
    // player that is no longer there.
    ASSERT_TRUE(waitUntil([&] { return game.services.requests(u"/players/"_s).size() == 1; }));
    ASSERT_TRUE(game.replacePlayer());
    const LFPlayer::Ptr next = game.player();
    game.services.clearFaults();
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    game.settle();
    EXPECT_EQ(game.player()->uuid, next->uuid);
    // An unset value counts as visible. The table is stricter and must hold 1, so the former
    // player's choice to hide reached neither place.
    EXPECT_TRUE(game.player()->visible.value_or(true));
    EXPECT_EQ(game.column(u"SELECT visible FROM player"_s), QStringList("1"));
}

} // namespace
} // namespace qh::test
