#include "model/users/User.h"
#include "database/KVQDatabase.h"
#include "database/KVQMigrationManger.h"
#include "database/LFUserAggregateDataObject.h"
#include "database/stores/Badge.h"
#include "foundation/Json.h"
#include "model/content/SurveyRespondent.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/AccountPorts.h"
#include "model/users/EntityPolicy.h"
#include "model/users/EventUser.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/model/TestEvent.h"
#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct FakeAccountService : AccountService {
    void invalidateToken(User &, const QString &token) override { invalidated << token; }
    void fetchUserTokenInformation(User &, std::function<void(const Value &)> completion) override {
        completion(reply);
    }
    QStringList invalidated;
    Value reply;
};

/// Leaves a trace of the user in every place that signing out must clear, and some content that must stay.
void useEvent(const TestEvent &test) {
    for (const QString &table :
         KVQMigrationManger::eventUserDataTables() + QStringList{"attendees", "contacts", "activities"})
        test.insert(table, {{"oid", "row"}});
    KVQSettingsHelper::setValue("2016-05-01", "since", true);
    test.setSetting("organiser", "value");

    SurveyRespondent respondent(test.oid);
    respondent.surveyToken = "survey-token";
    respondent.saveRespondent();
    Badge badge;
    badge.eventOid = test.oid;
    ASSERT_EQ(Badge::store().save(badge), std::nullopt);
}

/// Where the event still has any of that.
QStringList tracesIn(const TestEvent &test) {
    QStringList traces;
    for (const QString &table : KVQMigrationManger::eventUserDataTables() + QStringList{"activities"}) {
        if (table != "event_settings" && !test.column("SELECT oid FROM " + table).isEmpty())
            traces << table;
    }
    traces << test.column("SELECT attribute_name FROM event_settings WHERE attribute_name != '' ORDER BY 1");
    traces << column(test.attendees, "SELECT 'attendees' FROM attendees UNION SELECT 'contacts' FROM contacts");
    if (SurveyRespondent(test.oid).surveyToken)
        traces << "survey";
    if (!Badge::fetchBadgesForEventOid(test.oid).isEmpty())
        traces << "badge";
    return traces;
}

const QStringList kContentOnly = {"activities", "organiser"};

} // namespace

TEST(User, RestoresItsProfileRolesAndGroups) {
    TestEvent test({{"published", false}});
    test.insert("organizations", {{"oid", "o1"}, {"lead_retrieval_survey_oid", "s1"}});
    test.insert("surveys", {{"oid", "s1"}, {"tavix_survey_id", 42}});
    const Value extra = objectFromJSONString(R"({
        "suffix": "FRS", "blocked_event_oids": "testevent1", "admin_attributes": {"event_oids": ["testevent1"]},
        "event_group_oids": {"testevent1": ["g1", "g2"], "other": ["g3"]},
        "roles": [7, {"event_oid": "other", "type": "lead_gatherer"},
                  {"event_oid": "testevent1", "type": "lead_gatherer", "organization_oid": "o1"}]})");
    const UserPtr user = test.signIn(extra.toObject());

    EXPECT_EQ(KVQUserToken(), kTestAccessToken);
    EXPECT_EQ(user->fullName(), "Ada Lovelace, FRS");
    EXPECT_TRUE(user->isAttendeeInEvent(test.event));
    EXPECT_FALSE(user->isBlockedFromEvent(test.event));
    EXPECT_TRUE(user->shouldBeAllowedToPreviewEvent(test.event));
    EXPECT_EQ(user->rolesForEventOid({}, "lead_gatherer").size(), 2);
    EXPECT_EQ(user->leadGatheringSurveyIdForEvent(test.oid), 42);
    EXPECT_EQ(test.column("SELECT oid FROM user_groups ORDER BY oid"), (QStringList{"g1", "g2"}));
    EXPECT_EQ(User::userOidForEventOid(test.oid, true), kTestUserOid);

    test.signIn({{"metric_id", ""}, {"event_oids", nullptr}, {"blocked_event_oids", QStringList{test.oid}}});
    EXPECT_EQ(user->metricsId(), "ada-metrics");
    EXPECT_TRUE(KVQIsBlockedUser());
    EXPECT_FALSE(user->shouldBeAllowedToPreviewEvent(test.event));
    EXPECT_EQ(test.column("SELECT oid FROM user_groups"), QStringList());
    EXPECT_EQ(User::userOidForEventOid(test.oid, true), std::nullopt);
    EXPECT_FALSE(test.signInToApplication()->isAttendeeInEvent(test.event));
}

TEST(User, SigningOutOfAnEventClearsThatEventAlone) {
    auto &service = installPort<AccountService, FakeAccountService>();
    TestEvent other({{"oid", "otherevent"}});
    other.signIn();
    useEvent(other);
    const QStringList othersTraces = tracesIn(other);
    TestEvent test;
    test.signInToApplication();
    const UserPtr user = test.signIn();
    useEvent(test);
    const NoticeRecorder updates{kKVQUserHTTPClientUserUpdatedNotification};

    user->logout();
    user->logout();

    EXPECT_EQ(tracesIn(test), kContentOnly);
    EXPECT_EQ(tracesIn(other), othersTraces);
    EXPECT_EQ(KVQSettingsHelper::settingValueForName("since"), std::nullopt);
    EXPECT_EQ(column(test.app, "SELECT event_oid FROM users"), QStringList{other.oid});
    EXPECT_EQ(service.invalidated, QStringList{kTestAccessToken});
    EXPECT_FALSE(KVQIsAuthenticatedUser());
    EXPECT_TRUE(User::applicationUser()->isAuthenticated());
    EXPECT_EQ(updates.count(), 1);
    EXPECT_FALSE(QFile::exists(*test.event->gameDatabasePath()));
}

TEST(User, SigningOutOfTheApplicationClearsEveryDownloadedEvent) {
    TestEvent preview({{"oid", "previewevent"}, {"published", false}});
    useEvent(preview);
    TestEvent test;
    const UserPtr user = test.signInToApplication();
    useEvent(test);
    for (const QString &key : {kAssociatedEventsSetting, kDownloadedEventsSetting, kPreviousUserInfoSetting})
        KVQSettingsHelper::setValue(R"({"extra": {"downloaded_event_oids": ["e1"]}})", key, true, SettingsType::App);
    user->reloadDownloadedEventsFromDB();
    ASSERT_EQ(user->downloadedEventOids(), QStringList{"e1"});

    user->logout();

    EXPECT_EQ(tracesIn(test), kContentOnly);
    EXPECT_EQ(tracesIn(preview), kContentOnly);
    EXPECT_EQ(KVQSettingsHelper::settingValueForName("since"), std::nullopt);
    EXPECT_EQ(column(test.app, "SELECT oid FROM events"), QStringList{test.oid});
    EXPECT_EQ(column(test.app, "SELECT attribute_name FROM app_settings WHERE is_user_setting = 1 ORDER BY 1"),
              (QStringList{"associatedEvents", "surveyAuthJson"}));
    EXPECT_FALSE(user->isAuthenticated());
    EXPECT_EQ(user->ident(), std::nullopt);
    EXPECT_EQ(user->downloadedEventOids(), QStringList());
}

TEST(User, ABadgeThatCannotBeDeletedIsReported) {
    Badge badge;
    badge.eventOid = "held";
    ASSERT_EQ(Badge::store().save(badge), std::nullopt);
    // Another writer holds the store, which still lets the badge be found.
    KVQDatabase writer(Home::documentsFolder() + "/EventUserProfile.binary");
    ASSERT_TRUE(writer.open() && writer.executeUpdate("BEGIN IMMEDIATE"));

    const LogRecorder log;
    User::clearBadgeDataForEventOid("held");
    EXPECT_TRUE(log.contains("clearBadgeDataForEventOid returned Core Data error: ")) << log.text().toStdString();
    writer.executeUpdate("ROLLBACK");
    EXPECT_EQ(Badge::fetchBadgesForEventOid("held").size(), 1);
}

TEST(User, TheTokenCheckAnswersOnceForEveryReply) {
    using Answers = QList<std::pair<TokenState, TokenCheckError>>;
    auto &service = installPort<AccountService, FakeAccountService>();
    TestEvent test;
    const auto check = [](const UserPtr &user) {
        Answers answers;
        user->runAccessTokenCheckWithResponse([&](TokenState state, TokenCheckError error) {
            answers.append({state, error});
        });
        return answers;
    };
    const std::tuple<const char *, TokenState, TokenCheckError> cases[] = {
        {R"({"status": "ok"})", TokenState::Valid, TokenCheckError::None},
        {R"({"status": "ok", "limited_to": "e1"})", TokenState::Limited, TokenCheckError::None},
        {R"({"status": "pending"})", TokenState::Pending, TokenCheckError::None},
        {R"({"status": "merged", "access_token": "t"})", TokenState::Merged, TokenCheckError::None},
        {R"({"status": "merged"})", TokenState::Unknown, TokenCheckError::Failed},
        // A token or a limit without text is none.
        {R"({"status": "merged", "access_token": ""})", TokenState::Unknown, TokenCheckError::Failed},
        {R"({"status": "ok", "limited_to": ""})", TokenState::Valid, TokenCheckError::None},
        {R"({"status": "invalid"})", TokenState::Unknown, TokenCheckError::InvalidToken},
        {"[]", TokenState::Unknown, TokenCheckError::Failed}};
    for (const auto &[reply, state, error] : cases) {
        service.reply = objectFromJSONString(reply);
        EXPECT_EQ(check(test.signIn()), (Answers{{state, error}})) << reply;
    }

    Reachability::setAirplaneMode(true);
    EXPECT_EQ(check(test.signIn()), (Answers{{TokenState::Unknown, TokenCheckError::NoConnectivity}}));
    EXPECT_EQ(check(test.signInToApplication()), (Answers{{TokenState::Valid, TokenCheckError::None}}));
}

TEST(EntityPolicy, OnlyAnAssociatedSessionPolicyHasBounds) {
    TestEvent test;
    test.insert(
        "entity_policies", {"oid", "policy_type", "parameters"},
        {{"p1", kEntityPolicyAssociated, R"({"minimum": 1})"}, {"p2", kEntityPolicyRequired, R"({"minimum": 1})"}});
    test.insert("entity_policy_memberships", {"oid", "entity_policy_oid", "entity_type", "entity_oid"},
                {{"m1", "p1", "activities", "a1"},
                 {"m2", "gone", "activities", "a1"},
                 {"m3", "p2", "activities", "a1"},
                 {"m4", "p1", "people", "a1"}});

    const auto policies = EntityPolicyMembership::policiesForEntityOid("a1", "activities", test.database);
    ASSERT_EQ(policies.size(), 2);
    EXPECT_EQ(policies[0]->minimum(), 1);
    EXPECT_EQ(policies[0]->maximum(), 0);
    EXPECT_EQ(policies[1]->minimum(), std::numeric_limits<int>::max());
}

} // namespace qh::test
