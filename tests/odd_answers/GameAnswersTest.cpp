/*
 * Runs six of the game's exchanges with the services through AnswerRounds, each answered oddly and
 * then well again. The fixture's constructor leaves a signed-in, synced player, and every table
 * entry supplies the functions that AnswerRounds calls in turn: prompt and change, stored, read
 * with the odd answer, stored again, then further reads until arrived holds. The entries pass
 * values from one step to the next through the fixture's fields, such as the choice that change
 * sets, read sends and arrived looks for.
 */
#include "odd_answers/OddAnswers.h"
#include "support/game/GameEvent.h"
#include "support/game/PlayerMerge.h"
#include "support/platform/Wait.h"

namespace qh::test {
namespace {

/// The sample event's game with Maya playing, read by the game's own readers while the services answer oddly.
class GameAnswers : public testing::TestWithParam<Part>, public GameEvent {
public:
    GameAnswers() {
        signIn(sample::kAttendee);
        eventManager->holdRuns();
        report(GameTrigger::ViewSchedule);
        settle();
        EXPECT_TRUE(sync());
        // Taken only after the sync, as the identity that the player and leaderboard entries
        // expect to find again. A player whose uuid has gone missing never compares equal to it,
        // since an empty optional equals no value.
        playerUuid = player()->uuid.value_or(QString());
    }

    QStringList settings() const {
        // Gives one row even when the tables are empty, such as "game", a tab and "1 3 1" for one
        // game, three categories and some achievements. Achievements count only as present or
        // absent, so a differing number of them does not show as a change.
        return column(u"SELECT 'game' || char(9) || (SELECT count(*) FROM game_info) || ' ' || "
                      "(SELECT count(*) FROM categories) || ' ' || (SELECT count(*) > 0 FROM achievements)"_s);
    }

    /// The player as stored, and the current one. A registration may rename the player, so its uuid is no id here.
    QStringList players() const {
        // In SQL, joining a NULL makes the whole row NULL, so each column that may be unset gets a
        // placeholder.
        QStringList rows =
            column(u"SELECT 'player' || char(9) || uuid || ' ' || ifnull(access_token, 'no token') || ' ' || "
                   "ifnull(is_local, '?') || ' ' || ifnull(visible, '?') || ' ' || "
                   "ifnull(player_visible, '?') || ' ' || ifnull(game_opt_out, '?') FROM player"_s);
        // The player in memory gets a row of its own, so that a refused answer that alters only
        // the uuid or token held there shows up too.
        rows.append(u"current\t"_s + player()->uuid.value_or(u"none"_s) + u' ' +
                    player()->accessToken.value_or(u"no token"_s));
        return rows;
    }
    /// Puts a new local player in the current one's place, as a wipe of the user's data does.
    void replacePlayer() const {
        bool done = false;
        // Serves as the registration entry's setUp, so that the first read makes a POST to take
        // the real answer from, and as its prompt, so that each odd answer meets a player still to
        // be registered.
        game()->removeCachedPlayer([&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the player was never replaced";
    }
    /// Whether the services take the current player's token for the player.
    bool speaksForPlayer() const {
        const LFPlayer::Ptr current = player();
        // Both optionals are dereferenced below, so a player lacking either ends here as not
        // accepted.
        if (!current->isRegistered() || !current->uuid || !current->accessToken)
            return false;
        // Asks the services directly, past the app's own reader. Being a GET, it is not counted
        // among the POST requests that the registration entry bounds.
        return services
                   .send(u"GET"_s, u"/games/northlight/players/"_s + *current->uuid, {},
                         {{u"access-token"_s, *current->accessToken}})
                   .status == 200;
    }
    /// Stores the user's choice to be listed on the leaderboard, and sends it, as the game's settings screen does.
    bool storeChoice() const {
        // Stays empty until the callback runs, which tells a reported failure from no report at
        // all; both return false, but only the latter fails the test.
        std::optional<bool> result;
        game()->storePlayersSettings(false, listed, [&](bool success) { result = success; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, kReaderLimit)) << "the settings were never sent";
        return result.value_or(false);
    }

    FakeClock clock;
    bool listed = true;
    QString playerUuid;
    LFLeaderboard board;
    bool boardFailed = false;
};

using Route = Reader<GameAnswers>;

const std::vector<Route> &routes() {
    // Built once and kept for the whole run, since AnswerRounds holds a reference to one of its
    // elements.
    static const std::vector<Route> all = {
        {
            .name = u"game_settings"_s,
            .path = u"/games/northlight/settings"_s,
            .read = [](GameAnswers &test) { test.fetchSettings(); },
            .stored = [](GameAnswers &test) { return test.settings(); },
            .change =
                [](GameAnswers &test, int round) {
                    // The round's number goes into both the uid and the points: round 4 sets
                    // "later-4" worth 4 points, so a row from an earlier round cannot pass for
                    // this one.
                    test.setRules({{u"later-%1"_s.arg(round), u"VIEW_SCHEDULE"_s, 1, round}});
                },
            .arrived =
                [](GameAnswers &test, int round) {
                    return test.column(u"SELECT points FROM achievements WHERE uid = 'later-%1'"_s.arg(round)) ==
                           QStringList{QString::number(round)};
                },
            .parts = 2,
        },
        {
            .name = u"game_player"_s,
            .path = u"/games/northlight/players/"_s,
            .read = [](GameAnswers &test) { test.sync(); },
            .stored =
                [](GameAnswers &test) {
                    QStringList rows = test.column(u"SELECT 'progress ' || achievement_uid || char(9) FROM "
                                                   "player_progress ORDER BY 1"_s);
                    // The uuid follows the tab and so is no part of the row's id: after a change
                    // of fields only a missing row counts as lost, while arrived checks the uuid
                    // itself.
                    rows.append(u"player\t"_s + test.player()->uuid.value_or(u"none"_s));
                    return rows;
                },
            .change = [](GameAnswers &, int) {},
            .arrived =
                [](GameAnswers &test, int) {
                    // The entry's change does nothing but must be given, as it is called
                    // unconditionally. Arrival therefore means that one more sync succeeds and
                    // still finds the same player with a score.
                    return test.sync() && test.player()->uuid == test.playerUuid && test.player()->score > 0;
                },
            .requestBound = 20,
        },
        {
            // A sign-in merges the anonymous player into the attendee's; each later one asks the same again.
            .name = u"game_merge"_s,
            .path = u"/games/northlight/players/"_s,
            .method = u"POST"_s,
            .read =
                [](GameAnswers &test) {
                    EXPECT_TRUE(closeSignInAndWaitForTheMerge());
                    test.settle();
                },
            .stored =
                [](GameAnswers &test) {
                    QStringList rows = test.column(u"SELECT 'progress ' || achievement_uid || char(9) FROM "
                                                   "player_progress ORDER BY 1"_s);
                    // Here the uuid stands before the tab, as part of the id, so ending up with
                    // another player counts as a loss even after a change of fields.
                    rows.append(u"player "_s + test.player()->uuid.value_or(u"none"_s) + u'\t' +
                                test.player()->accessToken.value_or(u"none"_s));
                    return rows;
                },
            .change = [](GameAnswers &, int) {},
            .arrived =
                [](GameAnswers &test, int) {
                    // The sync comes first so that the checks after it see its outcome: the
                    // attendee's player, speaking with the user's own token.
                    return test.sync() && test.player()->uuid == u"player-maya"_s &&
                           test.player()->accessToken == test.user()->accessToken() && test.player()->score > 0;
                },
            .parts = 3,
        },
        {
            // A new local player, as after the user's data is wiped, is registered at the next sync.
            .name = u"game_registration"_s,
            .path = u"/games/northlight/players/"_s,
            .method = u"POST"_s,
            .setUp = [](GameAnswers &test) { test.replacePlayer(); },
            .read = [](GameAnswers &test) { test.sync(); },
            .stored = [](GameAnswers &test) { return test.players(); },
            .change = [](GameAnswers &, int) {},
            .arrived = [](GameAnswers &test, int) { return test.sync() && test.speaksForPlayer(); },
            .prompt = [](GameAnswers &test, int) { test.replacePlayer(); },
            .parts = 2,
        },
        {
            // The service answers whether the player is listed on the leaderboard; the user's choice flips each round.
            .name = u"game_player_settings"_s,
            .path = u"/games/northlight/players/"_s,
            .method = u"PUT"_s,
            .read = [](GameAnswers &test) { test.storeChoice(); },
            // All but the choice, which the user makes as the read begins.
            .stored =
                [](GameAnswers &test) {
                    QStringList rows = test.players();
                    for (QString &row : rows) {
                        if (row.startsWith(u"player\t"_s)) {
                            QStringList fields = row.split(u' ');
                            // With a one-word token, the pieces are the id with the uuid, the
                            // token, is_local, visible, player_visible and game_opt_out; removing
                            // two from index 3 drops the two visibility columns.
                            fields.remove(3, 2);
                            row = fields.join(u' ');
                        }
                    }
                    return rows;
                },
            .change = [](GameAnswers &test, int round) { test.listed = round % 2 == 0; },
            .arrived =
                [](GameAnswers &test, int) {
                    const QString listed = test.listed ? u"1"_s : u"0"_s;
                    // Both columns must follow the choice: round 3 sets it to false, so "00" is
                    // expected, and "01" or "10" would mean that only one was updated.
                    return test.column(u"SELECT visible || player_visible FROM player"_s) ==
                           QStringList{listed + listed};
                },
        },
        {
            .name = u"game_leaderboard"_s,
            .path = u"/games/northlight/leaderboard"_s,
            .read =
                [](GameAnswers &test) {
                    // This entry has no stored function, so the comparisons of kept rows see empty
                    // lists, and the outcome rests on the board that the callback copies into the
                    // fixture for arrived.
                    bool done = false;
                    test.game()->fetchLeaderboard([&](const LFLeaderboard &result, bool didError) {
                        test.board = result;
                        test.boardFailed = didError;
                        done = true;
                    });
                    EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the board never came";
                },
            .change = [](GameAnswers &, int) {},
            .arrived =
                [](GameAnswers &test, int) {
                    // The optional parts are tested before use, so a board without them counts as
                    // not arrived.
                    return !test.boardFailed && test.board.rankedPlayers && test.board.rankedPlayers->size() == 10 &&
                           test.board.currentPlayer && test.board.currentPlayer->uuid == test.playerUuid;
                },
        },
    };
    return all;
}

// Each part makes three test cases, so the table's ten parts give thirty, each with a fixture of
// its own.
QUILLHAVEN_ROUTE_TABLE(GameAnswers, routes);

} // namespace
} // namespace qh::test
