/*
 * Runs the survey manager against local services, with recording fakes for the keychain, the
 * survey screens and the alerts. Credentials come from the respondents service and are stored per
 * event; with them the manager starts the polling module, and a survey link then leads through the
 * manager to the screens or to an alert. The module is reached through static calls and its state
 * outlives a manager call, so the fixture stops it after each test. Much of the work ends later on
 * the main queue or another thread, so the tests wait for a result or drain the queue before they
 * check.
 */
#include "events/surveys/KVQSurveyManager.h"

#include "database/stores/StoredSecret.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/content/SurveyRespondent.h"
#include "model/event/Event.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Keychain.h"
#include "platform/Port.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/store/KeychainHelper.h"
#include "polling/sync/TXPSyncService.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/polling/PollingFixture.h"
#include "support/sync/RecordingScreens.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <QDirIterator>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// Stands in for the survey screens: it keeps what it is given, and loads at once.
struct RecordingSurveyScreens final : TXPSurveyScreens {
    void presentSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks) override {
        shown.push_back(context);
        // The completion is called before this returns, so a launch that reaches the screens
        // counts as opened with no interface to wait for.
        blocks.completionBlock(context->survey->surveyId().value_or(0), true, std::nullopt);
    }
    // These are shared pointers, so a context kept here stays alive until the list is cleared.
    std::vector<TXPSurveyContextPtr> shown;
};

class SurveyManagerTest : public testing::Test {
protected:
    SurveyManagerTest() { TXPScriptEngine::setTimeLimit(10s); }
    ~SurveyManagerTest() override {
        // This body runs while the fixture's members still exist, so whatever the stop and the
        // drained queue still call finds the manager and the fakes in place.
        TXPolling::stopWithCompletionBlock({});
        // The sessions' script engines end on their own thread before the process does.
        screens.shown.clear();
        drainMainQueue();
        EXPECT_TRUE(waitUntil([] { return TXPScriptEngine::pendingEvaluations() == 0; }));
    }

    /// Starts the manager as opening the event does, and waits until every survey is ready.
    void startManager() {
        manager.fetchCredentialsAndInitialize();
        // The state may be absent before the module has started, so it is tested first. The size
        // counts too, because all_of is true of an empty map.
        ASSERT_TRUE(waitUntil([] {
            const auto states = TXPolling::getSurveyState();
            return states && states->size() == 3 &&
                   std::all_of(states->begin(), states->end(), [](const auto &s) { return s.second.surveyState == 0; });
        }));
    }

    /// Follows a survey link, and answers whether it opened.
    std::optional<bool> follow(const QString &route) {
        // Left empty, this means that no answer came, which differs from false, the answer that
        // the survey did not open.
        std::optional<bool> opened;
        manager.launchSurveyForUrl(route, [&](bool result) { opened = result; });
        EXPECT_TRUE(waitUntil([&] { return opened.has_value(); }));
        return opened;
    }

    // The order matters: the services and the fake ports are in place before the manager is built,
    // and the manager is destroyed before them.
    SampleEvent sample;
    LogRecorder log;
    MemoryKeychain &keychain = installPort<Keychain, MemoryKeychain>();
    RecordingSurveyScreens &screens = installPort<TXPSurveyScreens, RecordingSurveyScreens>();
    RecordingAlertPresenter &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    KVQSurveyManager manager;
};

} // namespace

TEST(KVQSurveyManager, TheContextUuidIsTheSameOnEveryDevice) {
    // The expected values are literal because devices must agree without asking each other. A
    // change in how the event, the survey and the entity are combined would give the same survey
    // another context.
    EXPECT_EQ(uuidText(KVQSurveyManager::contextUUIDSeededWithEventOid("abc", "1", std::nullopt)),
              "23734CD5-2AD4-34FB-877D-8A1E26E5DF5F");
    // An entity changes the result, so the same survey about two sessions has two contexts.
    EXPECT_EQ(uuidText(KVQSurveyManager::contextUUIDSeededWithEventOid("abc", "1", u"x"_s)),
              "98FC8394-9A38-3BB6-B41E-2E357E441D88");
}

TEST_F(SurveyManagerTest, OpeningTheEventStartsTheModuleAndASurveyLinkOpensTheSurveyForTheRespondent) {
    startManager();
    EXPECT_TRUE(log.contains("SURVEY:Survey SDK Initialized."));
    const auto respondents = sample.services.requests("/respondents");
    // The number of requests is not fixed, so only the first and the last are looked at: the first
    // creates the respondent, and a later one renews it.
    ASSERT_GE(respondents.size(), 1);
    EXPECT_EQ(respondents.first().method, "POST");
    // The module's network monitor reports the network at its start, and the manager renews the credentials.
    if (respondents.size() > 1)
        EXPECT_EQ(respondents.last().method, "PUT");
    EXPECT_FALSE(respondents.first().query["user_oid"].toText().isEmpty()) << "Maya is signed in";

    // The external_id is the survey's number at the survey service, and the two entity fields say
    // what the survey is about.
    const QString route =
        u"kv://detail?tableName=surveys&external_id=101&entity_oid=talk-1&entity_table_name=activities"_s;
    EXPECT_EQ(follow(route), true);
    ASSERT_EQ(screens.shown.size(), 1u);
    const TXPSurveyContextPtr shown = screens.shown.front();
    EXPECT_EQ(shown->survey->surveyId(), 101);
    EXPECT_EQ(shown->rat, KVQSurveyManager::respondentAccessToken());
    EXPECT_EQ(shown->sessionContext._id,
              KVQSurveyManager::contextUUIDSeededWithEventOid(sample::kEvent, "101", u"talk-1"_s));
    // The link names the table, activities, while the answer's metadata carries the type,
    // Activity.
    EXPECT_EQ(shown->response.metaData["entityType"], "Activity");
    EXPECT_EQ(shown->response.metaData["entityOid"], "talk-1");
    EXPECT_TRUE(log.contains("SURVEY:Successfully Launched Survey '101'"));

    // Nothing has changed since the start, so this second call must end as a skip and not as
    // another start.
    manager.initializeSurveySDK();
    EXPECT_TRUE(log.contains("Skipping Survey Initialization... RAT and Survey IDs have not changed."));
}

TEST_F(SurveyManagerTest, EachStartOfTheModuleIsATransactionOfTheCrashReporterThatEndsAsTheStartDoes) {
    // Recording begins before the manager starts, or the first transaction would be missed.
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    startManager();
    EXPECT_EQ(telemetry.reportNames("transactions"),
              (QStringList{"polling_sdk_initialization started", "polling_sdk_initialization completed"}));

    // Without credentials the module refuses to start.
    telemetry.clear();
    TXPolling::stopWithCompletionBlock({});
    drainMainQueue();
    // The stored credentials go, and the service is made to fail so that no new ones arrive. With
    // either left in place, the start below could find a token.
    SurveyRespondent(sample::kEvent).deleteRespondent();
    sample.services.fail({u"/respondents"_s, {}, 1, LocalServices::kAlways});
    bool fetched = false;
    // The result is ignored, since the callback also comes after a failure. The wait makes sure
    // that the fetch is over before the module is started.
    manager.fetchAndPersistSurveyAuthInfoForEventOid(sample::kEvent, [&](bool) { fetched = true; });
    ASSERT_TRUE(waitUntil([&] { return fetched; }));
    manager.initializeSurveySDK();
    EXPECT_EQ(
        telemetry.reportNames("transactions"),
        (QStringList{"polling_sdk_initialization started", "polling_sdk_initialization failed: no RAT provided"}));
}

TEST_F(SurveyManagerTest, TheRespondentRequestMadeAheadWaitsToBeStartedThenStoresTheCredentials) {
    std::optional<bool> stored;
    const HttpOperationPtr operation = manager.fetchAndPersistSurveyAuthInfoOperationForEventOid(
        sample::kEvent, [&](bool result) { stored = result; });
    ASSERT_TRUE(operation);
    // Anything queued by making the operation gets its chance to run here, so the empty request
    // list shows that nothing was sent.
    drainMainQueue();
    EXPECT_TRUE(sample.services.requests("/respondents").isEmpty());
    EXPECT_FALSE(stored.has_value());

    operation->run();
    ASSERT_TRUE(waitUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, true);
    const auto respondents = sample.services.requests("/respondents");
    // Exactly one is expected here, because the module was not started and so asks for no renewal.
    ASSERT_EQ(respondents.size(), 1);
    EXPECT_EQ(respondents.first().method, "POST");
    EXPECT_FALSE(respondents.first().query["user_oid"].toText().isEmpty());
    // Read back from storage once the callback has come, so the credentials must be stored before
    // it is called.
    const SurveyRespondent respondent(sample::kEvent);
    EXPECT_TRUE(lf_hasText(respondent.surveyToken));
    EXPECT_TRUE(lf_hasText(respondent.respondentId));
}

TEST_F(SurveyManagerTest, ARespondentAnswerWithoutCredentialsKeepsTheRespondentAndThePollStaysAnswered) {
    startManager();
    const SurveyRespondent before(sample::kEvent);
    ASSERT_TRUE(lf_hasText(before.respondentId));
    ASSERT_EQ(follow(u"kv://detail?tableName=surveys&external_id=102"_s), true);
    const TXPSurveyContextPtr poll = screens.shown.back();
    const auto question = poll->questionWithId(sample::surveyUuid(51));
    ASSERT_TRUE(question);
    poll->setChoiceResponseSelected(true, *poll->choiceWithId(sample::surveyUuid(61), *question), *question);
    // Either callback ends the wait: what counts later is that the choice is kept on the device,
    // not how the upload went.
    bool uploaded = false;
    TXPSyncService::uploadAnswersForSurveyContext(
        poll, [&] { uploaded = true; }, [&](const Error &) { uploaded = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return uploaded; }));

    // The renewal of the credentials answers with an object that holds none of them.
    sample.services.answer({u"/respondents"_s, u"PUT"_s}, "{}");
    std::optional<bool> renewed;
    manager.fetchAndPersistSurveyAuthInfoForEventOid(sample::kEvent, [&](bool result) { renewed = result; });
    ASSERT_TRUE(waitUntil([&] { return renewed.has_value(); }));
    // The request itself succeeds, but an answer without credentials counts as a failure and must
    // not empty the stored ones.
    EXPECT_EQ(renewed, false);
    sample.services.clearFaults();

    // The app starts again.
    TXPolling::stopWithCompletionBlock({});
    screens.shown.clear();
    drainMainQueue();
    // The log already holds this line from the first start, so the lines are counted; looking for
    // one would succeed at once.
    const auto starts = [&] { return log.text().count(u"Survey SDK Initialized."_s); };
    const qsizetype startsBefore = starts();
    manager.fetchCredentialsAndInitialize();
    ASSERT_TRUE(waitUntil([&] { return starts() > startsBefore; }));
    const SurveyRespondent after(sample::kEvent);
    EXPECT_EQ(after.respondentId, before.respondentId);
    EXPECT_EQ(after.surveyToken, before.surveyToken);
    ASSERT_EQ(follow(u"kv://detail?tableName=surveys&external_id=102"_s), true);
    const TXPSurveyContextPtr reopened = screens.shown.back();
    // The choice selected before the restart is the one counted.
    EXPECT_EQ(reopened->selectedChoicesCount(*reopened->questionWithId(sample::surveyUuid(51))), 1)
        << "the poll opened unanswered";
}

// Credentials asked for by a signed-in attendee and answered only after the sign-out are the attendee's: whoever
// answers surveys next on the device does so under their own.
TEST_F(SurveyManagerTest, CredentialsAnsweredAfterTheSignOutAreNotTheNextPersons) {
    startManager();
    const SurveyRespondent attendee(sample::kEvent);
    ASSERT_TRUE(attendee.userOid);
    // Cleared so that the wait below sees the renewal and not the requests made at the start.
    sample.services.clearRequests();
    // Only the renewal's PUT is held back. The request that follows the sign-out can still be
    // answered while the renewal hangs.
    sample.services.stall({u"/respondents"_s, u"PUT"_s});
    std::optional<bool> renewed;
    manager.fetchAndPersistSurveyAuthInfoForEventOid(sample::kEvent, [&](bool result) { renewed = result; });
    ASSERT_TRUE(waitUntil([&] { return !sample.services.requests(u"/respondents"_s).isEmpty(); }));

    sample.event->user()->logout();
    // True once a respondent is stored that is not the attendee's. An empty store does not count,
    // so the wait lasts until the new credentials are there.
    const auto isNobodys = [&] {
        const SurveyRespondent stored(sample::kEvent);
        return stored.respondentId && stored.respondentId != attendee.respondentId;
    };
    ASSERT_TRUE(waitUntil(isNobodys)) << "the sign-out asked for no credentials of its own";
    // The attendee's answer now arrives last, when it could overwrite the newer credentials.
    // Draining the queue afterwards lets a late write happen before the check.
    sample.services.release();
    ASSERT_TRUE(waitUntil([&] { return renewed.has_value(); }));
    drainMainQueue();
    EXPECT_TRUE(isNobodys());
    EXPECT_NE(SurveyRespondent(sample::kEvent).surveyToken, attendee.surveyToken);
}

TEST_F(SurveyManagerTest, ASurveyThatIsNotReadySaysSo) {
    sample.services.fail({u"/api/survey/102"_s, {}, 1, LocalServices::kAlways});
    manager.fetchCredentialsAndInitialize();
    // The usual start helper waits for every survey to be ready, which cannot happen here. The
    // size is checked before at(), which throws for a missing key.
    ASSERT_TRUE(waitUntil([] {
        const auto states = TXPolling::getSurveyState();
        return states && states->size() == 3 && states->at(102).surveyState == kTXPSurveyFailed &&
               states->at(101).surveyState == kTXPSurveyReady;
    }));
    EXPECT_EQ(follow(u"kv://detail?tableName=surveys&external_id=102"_s), false);
    EXPECT_EQ(follow(u"kv://detail?tableName=surveys&external_id=999"_s), false);
    // A link that names the survey's row alone names no survey of the survey service, though that one is ready.
    EXPECT_EQ(follow(u"kv://detail/?tableName=surveys&oid=survey-101"_s), false);
    // Each refused link brings its own alert: one for the failed survey, one for an unknown number
    // and one for the row's oid.
    ASSERT_EQ(alerts.presented.size(), 3);
    for (const auto &alert : alerts.presented)
        EXPECT_EQ(alert.message, "This survey is not currently available.");
    EXPECT_TRUE(screens.shown.empty());
}

TEST_F(SurveyManagerTest, WithoutASecretServiceTheModuleWorksAndItsPasswordIsInNoPlainFile) {
    // The plain Keychain is asked first and the object store stands behind it. This replaces the
    // fixture's memory keychain before the manager starts.
    installPort<Keychain, FallbackKeychain>(std::make_shared<Keychain>(), std::make_shared<ObjectStoreKeychain>());
    startManager();
    EXPECT_EQ(follow(u"kv://detail?tableName=surveys&external_id=103&entity_oid=lead-1&entity_table_name=leads"_s),
              true);

    // A new ObjectStoreKeychain finds the item, so it lives in storage and not in the instance
    // installed above.
    const KeychainLookup kept = ObjectStoreKeychain().find(KeychainHelper::generateQuery());
    ASSERT_EQ(kept.status, KeychainLookup::Status::Found);
    // The stored data and the password derived from it are two different byte strings, and both
    // are searched for below.
    const QByteArray password = KeychainHelper::hashString(kept.data);
    // Hidden files are left out by QDir unless asked for, and a leak there would go unnoticed.
    QDirIterator files(Home::path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QByteArray content = readFile(files.next()).value_or(QByteArray());
        EXPECT_FALSE(content.contains(password)) << files.filePath().toStdString();
        EXPECT_FALSE(content.contains(kept.data)) << files.filePath().toStdString();
    }
}

} // namespace qh::test
