/*
 * Feeds small JSON dictionaries to the game records' factory functions and checks which ones yield
 * a record and what its fields then hold. A required member that is missing or of the wrong kind
 * yields a null or empty result, while a faulty optional member falls back to a default or stays
 * unset. Two tests also build records by hand, to check when an achievement counts as complete and
 * what an action sends. The tests share nothing but the parsing helper, so they can run in any
 * order.
 */
#include "foundation/Json.h"
#include "game/LFAchievement.h"
#include "game/LFEventGame.h"
#include "game/LFGameDatasource.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

Value::Object json(const char *text) {
    return jsonObject(QByteArray(text)).toObject();
}

TEST(GameRecords, AreMadeOnlyFromTheirRequiredMembersOfTheRightKind) {
    const struct {
        const char *dictionary;
        // Which factories should accept the dictionary. Extra members do no harm: the row with a
        // category_uid makes a category as well as an achievement. Kinds are not converted, so
        // neither the text "2" nor true passes for a number, yet a times of 0 is accepted.
        bool category, achievement, rule, progress;
    } cases[] = {
        {R"({"uid": "c1", "position": 2})", true, false, false, false},
        {R"({"uid": "c1", "position": "2"})", false, false, false, false},
        {R"({"uid": 7, "position": 2})", false, false, false, false},
        {R"({"uid": "a1", "category_uid": "c1", "position": 1})", true, true, false, false},
        {R"({"uid": "a1", "position": 1})", true, false, false, false},
        {R"({"achievement_uid": "a1", "trigger_name": "ADD_SESSION", "times": 0})", false, false, true, false},
        {R"({"achievement_uid": "a1", "trigger_name": "ADD_SESSION", "times": true})", false, false, false, false},
        {R"({"achievement_uid": "a1", "trigger_name": "T", "completed": 7, "total": 5})", false, false, false, true},
        {R"({"achievement_uid": "a1", "trigger_name": "T", "completed": 1, "total": "5"})", false, false, false, false},
    };
    for (const auto &[dictionary, category, achievement, rule, progress] : cases) {
        const Value::Object object = json(dictionary);
        // Every dictionary goes to all four factories, so a row also proves that the other kinds
        // of record refuse it.
        EXPECT_EQ(LFAchievementCategory::categoryFromDictionary(u"e"_s, object) != nullptr, category) << dictionary;
        EXPECT_EQ(LFAchievement::achievementFromDictionary(u"e"_s, object) != nullptr, achievement) << dictionary;
        EXPECT_EQ(LFRuleAction::ruleActionFromDictionary(u"e"_s, object) != nullptr, rule) << dictionary;
        EXPECT_EQ(LFPlayerProgressRecord::recordFromDictionary(u"e"_s, u"p"_s, object) != nullptr, progress)
            << dictionary;
    }

    // A completion title of the wrong kind is left unset and missing points read as 0; neither
    // costs the record. The event's oid comes from the argument, not the dictionary.
    const auto achievement = LFAchievement::achievementFromDictionary(
        u"e"_s, json(R"({"uid": "a1", "category_uid": "c1", "position": 1, "completion_title": 5})"));
    EXPECT_EQ(achievement->points, 0);
    EXPECT_EQ(achievement->completionTitle, std::nullopt);
    EXPECT_EQ(achievement->eventOid, u"e"_s);

    // "b" has no position and is dropped without failing the list. The rest keep the order given:
    // "a" at position 1 stays ahead of "c" at position 0.
    const auto categories = LFAchievementCategory::createCategoryList(
        u"e"_s,
        {json(R"({"uid": "a", "position": 1})"), json(R"({"uid": "b"})"), json(R"({"uid": "c", "position": 0})")});
    ASSERT_EQ(categories.size(), 2);
    EXPECT_EQ(categories[0]->uid, u"a"_s);
    EXPECT_EQ(categories[1]->uid, u"c"_s);
}

TEST(GameRecords, AnAchievementIsCompleteWhenItsProgressHasCountedItsRulesTimes) {
    LFAchievement achievement;
    achievement.ruleAction = std::make_shared<LFRuleAction>();
    achievement.ruleAction->times = 3;
    EXPECT_FALSE(achievement.complete()) << "without progress";
    achievement.progress = std::make_shared<LFPlayerProgressRecord>();
    achievement.progress->total = 5;
    achievement.progress->completed = 2;
    EXPECT_FALSE(achievement.complete());
    achievement.progress->completed = 3;
    EXPECT_TRUE(achievement.complete()) << "the server's total plays no part";
    // A rule that asks for 0 times is met by a count of 0, but a progress record is still there.
    achievement.ruleAction->times = 0;
    achievement.progress->completed = 0;
    EXPECT_TRUE(achievement.complete());
}

TEST(GameRecords, APlayersFlagsAreTrueUnlessTheServiceSaysOtherwise) {
    EXPECT_EQ(LFPlayer::playerFromDictionary(u"e"_s, json(R"({"uuid": 5})")), nullptr);
    const auto plain = LFPlayer::playerFromDictionary(u"e"_s, json(R"({"uuid": "u1"})"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->accessToken, std::nullopt);
    // The defaults differ: with no flags given, gameOptOut is false while the other three are
    // true.
    EXPECT_TRUE(*plain->playerVisible && *plain->visible && !*plain->gameOptOut && *plain->isLocal);

    // The text "no" does not switch visible off, as the boolean false does for player_visible,
    // while the number 1 does switch gameOptOut on.
    const auto set = LFPlayer::playerFromDictionary(
        u"e"_s, json(R"({"uuid": "u1", "anonymous_access_token": "t", "player_visible": false, "visible": "no",
                         "game_opt_out": 1})"));
    EXPECT_EQ(set->accessToken, u"t"_s);
    EXPECT_FALSE(*set->playerVisible);
    EXPECT_TRUE(*set->visible);
    EXPECT_TRUE(*set->gameOptOut);
}

TEST(GameRecords, AnActionHappensNowInWholeUtcSecondsAndSendsOnlyItsOwnMembers) {
    // The clock must be set before the action is made, which takes its time on construction.
    // 09:05:03.700 at two hours ahead of UTC becomes 07:05:03Z: the 700 ms are cut off, not
    // rounded up to 04.
    FakeClock clock(QDateTime(QDate(2016, 3, 1), QTime(9, 5, 3, 700), QTimeZone(2 * 3600)));
    const LFPlayerAction action(GameTrigger::ViewSponsorDetail, nullptr);
    EXPECT_EQ(action.triggeredAt, u"2016-03-01T07:05:03Z"_s);
    EXPECT_EQ(action.triggerName, u"VIEW_SPONSOR_DETAIL"_s);
    // 32 hex digits and 4 hyphens, so no braces around them.
    EXPECT_EQ(action.uuid->size(), 36);
    EXPECT_EQ(action.toJsonObject().keys(), QStringList({"trigger_name", "triggered_at", "uuid"}));
    // Made without a trigger, an action has no time or uuid, and unset members are left out of the
    // JSON altogether.
    LFPlayerAction unnamed;
    unnamed.triggerName = u"TAP_BANNER"_s;
    EXPECT_EQ(unnamed.toJsonObject().keys(), QStringList({"trigger_name"}));
}

TEST(GameRecords, TheGamesEndIsReadOnlyInItsExactForm) {
    const auto game = LFEventGame::gameFromDictionary(json(
        R"({"event_oid": "e", "enabled": true, "ends_at": "2016-05-03T17:30:00.000Z", "time_zone": "Europe/Oslo"})"));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->endsAt, QDateTime(QDate(2016, 5, 3), QTime(17, 30), QTimeZone::utc()));
    // Without the milliseconds the end is not read, but the game is still made, so endsAt has to
    // be checked before use.
    const auto loose = LFEventGame::gameFromDictionary(
        json(R"({"event_oid": "e", "enabled": true, "ends_at": "2016-05-03T17:30:00Z", "time_zone": "Europe/Oslo"})"));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->endsAt, std::nullopt);
    EXPECT_EQ(
        LFEventGame::gameFromDictionary(json(R"({"event_oid": "e", "enabled": 1, "ends_at": "", "time_zone": ""})")),
        nullptr);
}

TEST(GameRecords, ALeaderboardEntryNeedsAScoreAndAUuidButNoPicture) {
    EXPECT_FALSE(LFRankedPlayer::fromDictionary(json(R"({"uuid": "u", "score": "10"})")));
    EXPECT_FALSE(LFRankedPlayer::fromDictionary(json(R"({"score": 10})")));
    // A rank sent as text does not refuse the entry, as a score sent as text does; it reads as 0.
    const auto entry = LFRankedPlayer::fromDictionary(json(R"({"uuid": "u", "score": 10, "rank": "2"})"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->rank, 0);
    EXPECT_EQ(entry->avatarUrl, std::nullopt);
}

} // namespace
} // namespace qh::test
