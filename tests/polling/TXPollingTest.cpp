/*
 * Drives the polling module through its public calls and its sync and storage services, against
 * scripted services that log requests and can fail, stall or cut them off. A typical path is to
 * start the module, open a survey as a context, select choices in it, save its response and run an
 * upload sweep. The outcome is then read from the request log, from the answers the service holds,
 * or from a context opened afresh from the store. Saving matters in that path: selecting a choice
 * changes just the context in memory, while a sweep works from stored responses. Work runs
 * asynchronously, so checks come after a settle or a bounded wait, except where a callback is
 * expected before the call returns.
 */
#include "polling/TXPolling.h"

#include "platform/Files.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "polling/store/KeychainHelper.h"
#include "polling/sync/TXPSyncService.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"
#include "support/polling/PollingFixture.h"

#include <QDirIterator>

#include <semaphore>

namespace qh::test {
namespace {

using Polling = PollingTest;

// Shared by the tests that need no session of their own. The text of its id is also the key under
// which the service's answers for the session are looked up.
const TXPSessionContext kSession{QUuid::fromString(u"C0FFEE00-0000-4000-8000-000000000001"_s)};

// The number is turned into the sample survey's id for that question. The result is empty when the
// context has no question with that id.
std::optional<TXPQuestion> questionNumbered(const TXPSurveyContext &context, int number) {
    return context.questionWithId(sample::surveyUuid(number));
}

// Both lookups are dereferenced unchecked, so the question and the choice must exist in the
// context's survey. The choice is added to what is selected already: to change an answer, a test
// first deselects the old choice. Nothing is stored until the response is saved.
void answer(TXPSurveyContext &context, int question, int choice) {
    const TXPQuestion asked = *questionNumbered(context, question);
    context.setChoiceResponseSelected(true, *context.choiceWithId(sample::surveyUuid(choice), asked), asked);
}

// Saves the context's response as it stands and waits for the save to end. Either callback ends
// the wait, so true says that the save is over, and false that the wait ran out.
bool saved(const TXPSurveyContext &context) {
    bool done = false;
    TXPStorageService::saveSurveyResponse(
        context.response, context.survey->surveyId().value_or(0), context.rat, context.sessionContext,
        [&] { done = true; }, [&](const Error &) { done = true; });
    return waitUntil([&] { return done; });
}

/// Stands in for the screens that show a survey inside one of the host's: it keeps where, and loads at once.
struct EmbeddingScreens final : TXPSurveyScreens {
    // Reports success before returning, so a launch that gets this far completes without a real
    // screen.
    void embedSurvey(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks, QObject *viewController,
                     std::optional<QRect> frame) override {
        host = viewController;
        where = frame;
        // A survey without an id is reported as 0, the same fallback that the save helper uses.
        blocks.completionBlock(context->survey->surveyId().value_or(0), true, std::nullopt);
    }
    QObject *host = nullptr;
    std::optional<QRect> where;
};

} // namespace

TEST_F(Polling, ASurveyLaunchedIntoAScreenOfTheHostGoesToItsFrameAndNeedsTheScreen) {
    EmbeddingScreens &screens = installPort<TXPSurveyScreens, EmbeddingScreens>();
    startModule();
    QObject host;
    std::optional<bool> launched;
    MaybeError error;
    // Returns whether the completion came at all, while its verdict is left in launched. A refused
    // launch therefore still returns true here. The reset keeps a second launch from passing on
    // the first one's result.
    const auto launch = [&](QObject *into) {
        launched.reset();
        TXPolling::launchSurvey(sample::kLivePoll, kSession, TXPJson::object(), into, QRect(0, 120, 320, 400),
                                [&](qint64, bool success, const MaybeError &failure) {
                                    launched = success;
                                    error = failure;
                                });
        return waitUntil([&] { return launched.has_value(); });
    };
    ASSERT_TRUE(launch(&host));
    EXPECT_TRUE(*launched);
    EXPECT_EQ(screens.host, &host);
    EXPECT_EQ(screens.where, QRect(0, 120, 320, 400));

    screens.host = nullptr;
    ASSERT_TRUE(launch(nullptr));
    EXPECT_FALSE(*launched);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 2102);
    EXPECT_EQ(screens.host, nullptr) << "nothing is shown";
}

// The start must fetch everything once with the bearer token. The refresh must then send the ETag
// it kept, so that an unchanged definition costs a 304 and no images.
TEST_F(Polling, StartDownloadsEverySurveyOnceAndARefreshAsksByItsETag) {
    startModule();
    EXPECT_EQ(delegate->initialized, 1);
    for (const qint64 id : {sample::kSessionFeedback, sample::kLivePoll, sample::kLeadSurvey})
        EXPECT_EQ(stateOf(id), kTXPSurveyReady) << id;
    // The log matches part of a path, so the first count also takes in requests below the
    // definition's own path. Subtracting those leaves the definition alone: with two such
    // requests, 3 - 2 = 1.
    EXPECT_EQ(services.requests("/api/survey/101").size() - services.requests("/api/survey/101/").size(), 1);
    const auto definition = services.requests("/api/survey/102").first();
    EXPECT_EQ(definition.headers[u"authorization"_s].toText(), u"BEARER "_s + rat);
    const qsizetype images = services.requests("/images/").size();
    EXPECT_EQ(images, 3 + 1 + 3) << "each survey's background, the stage, the three tracks";
    for (const auto &request : services.requests("/images/"))
        EXPECT_EQ(request.headers[u"authorization"_s].toText(), u"BEARER "_s + rat) << "the service's own images";

    // With the start's requests forgotten, the first match below belongs to the refresh. Without
    // this it would be the unconditional request made at the start.
    services.clearRequests();
    TXPolling::updateSurveys();
    ASSERT_TRUE(settle());
    const auto again = services.requests("/api/survey/101");
    ASSERT_FALSE(again.isEmpty());
    EXPECT_FALSE(again.first().headers[u"if-none-match"_s].toText().isEmpty());
    EXPECT_EQ(again.first().status, 304);
    EXPECT_TRUE(services.requests("/images/").isEmpty());
    // Unlike the images, the script is asked for again at a refresh, once for all the surveys
    // together.
    EXPECT_EQ(services.requests("/assets/survey-workflow-bundle.js").size(), 1);
    EXPECT_EQ(stateOf(sample::kSessionFeedback), kTXPSurveyReady);
}

// A script that is no UTF-8 text could not be read back, and would take the place of the one that runs: it is refused.
TEST_F(Polling, AWorkflowScriptThatIsNoTextLeavesTheStoredOne) {
    startModule();
    const QString path = TXPStorageService::dataPath() + u"/SurveyWorkflow.js"_s;
    const std::optional<QByteArray> stored = readFile(path);
    // Without this check, a script missing both before and after the sync would compare as equal
    // below.
    ASSERT_TRUE(stored);
    // The bytes ff and fe occur in no UTF-8 text. They sit in a trailing script comment after the
    // stored script, and the status and content type are good, so the encoding alone can be the
    // ground for refusal.
    services.answer({u"survey-workflow-bundle"_s}, *stored + "// \xff\xfe\n", 200, u"application/javascript"_s);
    std::optional<bool> succeeded;
    TXPSyncService::syncJS([&] { succeeded = true; }, [&](const Error &) { succeeded = false; });
    ASSERT_TRUE(waitUntil([&] { return succeeded.has_value(); }));
    EXPECT_FALSE(*succeeded);
    EXPECT_EQ(readFile(path), stored);
    EXPECT_TRUE(open(sample::kLivePoll, kSession)) << "the poll opens with the stored script";
}

TEST_F(Polling, AnImageThatFailsKeepsTheSurveyFromLaunchingUntilARefreshSucceeds) {
    // Set before the start, because the start downloads the images. The fault holds from the first
    // request for this image until the faults are cleared, so a retry would not get past it.
    services.fail({u"/images/stage.png"_s, {}, 1, LocalServices::kAlways});
    startModule();
    EXPECT_NE(stateOf(sample::kSessionFeedback), kTXPSurveyReady);
    EXPECT_EQ(stateOf(sample::kLivePoll), kTXPSurveyReady);
    std::optional<Error> refused;
    // The refusal is checked without a wait, so openSurvey must call the failure block before it
    // returns. A survey that is not ready is refused with code 2101.
    TXPolling::openSurvey(
        sample::kSessionFeedback, kSession, [](const TXPSurveyContextPtr &) {},
        [&](const Error &error) { refused = error; });
    EXPECT_EQ(refused.value_or(Error{}).code, 2101);

    services.clearFaults();
    services.clearRequests();
    TXPolling::updateSurveys();
    ASSERT_TRUE(settle());
    // A full 200 is needed here. Were the kept ETag sent, an unchanged definition would answer
    // 304, as it does in the refresh of a survey whose images all arrived.
    EXPECT_EQ(services.requests("/api/survey/101").first().status, 200) << "the staged definition's ETag was forgotten";
    EXPECT_EQ(stateOf(sample::kSessionFeedback), kTXPSurveyReady);
}

TEST_F(Polling, AReadySurveyStaysReadyWhenALaterUpdateFails) {
    startModule();
    // Taken after the start, so that the reports made while the surveys first became ready do not
    // count against the failed update.
    const size_t reported = delegate->updates.size();
    services.fail({u"/api/survey/101"_s, {}, 1, LocalServices::kAlways});
    TXPolling::updateSurveys();
    ASSERT_TRUE(settle());
    EXPECT_EQ(stateOf(sample::kSessionFeedback), kTXPSurveyReady);
    EXPECT_EQ(delegate->updates.size(), reported) << "nothing changed, so nothing is reported";
}

TEST_F(Polling, AnEmptyDefinitionLeavesTheStoredOneToOpen) {
    startModule({sample::kLivePoll});
    // The reply is a success and valid JSON, but holds no survey. It must not replace the stored
    // definition, which the name checked below shows is still the one opened.
    services.answer({.path = u"/api/survey/102"_s}, "{}");
    TXPolling::updateSurveys();
    ASSERT_TRUE(settle());
    EXPECT_EQ(stateOf(sample::kLivePoll), kTXPSurveyReady);
    const TXPSurveyContextPtr opened = open(sample::kLivePoll, kSession);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->survey->name(), "Which track gets the extra workshop slot?");
}

// Choice 22 on question 12 is the No that makes two questions irrelevant: the path shrinks from 6
// to 4, and 12 and 15 become neighbours in both directions. Only after 16 does the survey end.
TEST_F(Polling, TheBranchingScriptSkipsWhatNoMakesIrrelevantAndThePathsLastQuestionEnds) {
    startModule();
    const TXPSurveyContextPtr context = open(sample::kSessionFeedback, kSession);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->quesionPathIds.size(), 6u);
    answer(*context, 11, 31);
    answer(*context, 12, 22);
    // The path is worked out asynchronously after an answer. Reading it before the update ends
    // could still give the six questions of the full path.
    ASSERT_TRUE(waitUntil([&] { return !context->isUpdatingPath(); }));
    EXPECT_EQ(context->quesionPathIds.size(), 4u);
    EXPECT_EQ(context->nextQuestion(*questionNumbered(*context, 12))->_id(), sample::surveyUuid(15));
    EXPECT_EQ(context->previousQuestion(*questionNumbered(*context, 15))->_id(), sample::surveyUuid(12));
    EXPECT_FALSE(context->surveyEnded(*questionNumbered(*context, 15)));
    EXPECT_TRUE(context->surveyEnded(*questionNumbered(*context, 16)));
}

TEST_F(Polling, AnswersGivenOfflineUploadOnceWhenTheNetworkReturns) {
    startModule();
    const TXPSurveyContextPtr context = open(sample::kSessionFeedback, kSession);
    answer(*context, 11, 32);
    answer(*context, 12, 21);
    // Set before the save, since the sweep sends what is stored. It is looked for again in the
    // service's answer set.
    context->response.metaData = {{"entityType", "Activity"}, {"entityOid", "talk-7"}};
    ASSERT_TRUE(saved(*context));

    Reachability::setAirplaneMode(true);
    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    // The sweep ran without a network, so the service must hold no session at all for this survey,
    // not even an empty answer set.
    EXPECT_EQ(storedAnswers(sample::kSessionFeedback), Value(Value::Object{}));

    // No sweep is called for here: the network's return must start the upload by itself. Two
    // answers make two requests, one for each question.
    Reachability::setAirplaneMode(false);
    ASSERT_TRUE(waitUntil([&] { return services.requests("/question/").size() == 2; }));
    ASSERT_TRUE(settle());
    const Value set = storedAnswers(sample::kSessionFeedback)[uuidText(*kSession._id)];
    EXPECT_EQ(set[u"metaData"_s][u"entityOid"_s].toText(), u"talk-7"_s);
    EXPECT_EQ(set[u"answers"_s].toObject().size(), 2);

    // The log is emptied so that what follows counts the second sweep alone. It must find nothing
    // waiting and send neither answers nor the answer set.
    services.clearRequests();
    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(services.requests("/question/").isEmpty()) << "sent once";
    EXPECT_TRUE(services.requests("/answerset").isEmpty());
}

// Each answer goes in a request of its own: one that the service refuses waits to be sent at the next sweep, as an
// answer the respondent changes does, and keeps neither the other answers nor later ones from going.
TEST_F(Polling, ARefusedAnswerHoldsBackNeitherTheOthersNorLaterOnes) {
    startModule();
    const TXPSurveyContextPtr feedback = open(sample::kSessionFeedback, kSession);
    answer(*feedback, 11, 32);
    answer(*feedback, 12, 21);
    ASSERT_TRUE(saved(*feedback));
    const QString refused = u"/question/"_s + uuidText(sample::surveyUuid(11));
    // The fault names the path of question 11 alone, so question 12 of the same response is still
    // accepted. It lasts through both sweeps.
    services.fail({refused, {}, 1, LocalServices::kAlways}, 422);
    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    // Lists the ids of the questions whose answers the service holds for the shared session. A
    // refused answer is therefore missing from the list.
    const auto answered = [&](qint64 survey) {
        return storedAnswers(survey)[uuidText(*kSession._id)][u"answers"_s].toObject().keys();
    };
    EXPECT_EQ(answered(sample::kSessionFeedback), QStringList{uuidText(sample::surveyUuid(12))});

    const TXPSurveyContextPtr poll = open(sample::kLivePoll, kSession);
    answer(*poll, 51, 61);
    ASSERT_TRUE(saved(*poll));
    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    EXPECT_EQ(answered(sample::kLivePoll), QStringList{uuidText(sample::surveyUuid(51))});
    // The second sweep has the poll's new answer to send and also tries question 11 again, which
    // makes two requests over two sweeps. More would mean retries within a sweep, fewer that the
    // refused answer was given up.
    EXPECT_EQ(services.requests(refused).size(), 2) << "once a sweep";
}

TEST_F(Polling, TheSweepNeverSavesItsOlderCopyOverAnswersGivenMeanwhile) {
    startModule();
    const TXPSurveyContextPtr screen = open(sample::kSessionFeedback, kSession);
    answer(*screen, 11, 31);
    ASSERT_TRUE(saved(*screen));
    services.stall({u"/question/"_s});
    TXPolling::runPendingResponsesUpload();
    // The request must be under way with choice 31 before the answer changes. Otherwise the sweep
    // could pick up choice 33 at once and no older copy would exist.
    ASSERT_TRUE(waitUntil([&] { return services.requests("/question/").size() == 1; }));

    // Meanwhile the respondent changes the answer and closes the survey.
    const TXPQuestion first = *questionNumbered(*screen, 11);
    // The old choice is taken out first, because selecting another does not replace it in this
    // test's helper.
    screen->setChoiceResponseSelected(false, *screen->choiceWithId(sample::surveyUuid(31), first), first);
    answer(*screen, 11, 33);
    ASSERT_TRUE(saved(*screen));
    services.release();
    ASSERT_TRUE(settle());

    // A fresh context is opened so that the checks see what was stored, not what the screen's
    // context still holds in memory.
    const TXPSurveyContextPtr reopened = open(sample::kSessionFeedback, kSession);
    const TXPQuestionResponse *stored = reopened->responseForQuestion(first);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->choiceResponses->find(sample::surveyUuid(33)));
    EXPECT_FALSE(stored->choiceResponses->find(sample::surveyUuid(31)));
    EXPECT_EQ(stored->uploadStatus, kTXPWaitingForUpload) << "the new answer still goes out";
}

// The upload's outcome is read from the store and written back: a save that comes between the two, as when the
// respondent exits the survey just as an upload answers, is what stays stored.
TEST_F(Polling, ASaveMadeWhileAnUploadsOutcomeIsBeingStoredIsWhatStays) {
    startModule();
    const TXPSurveyContextPtr screen = open(sample::kSessionFeedback, kSession);
    const TXPQuestion first = *questionNumbered(*screen, 11);
    answer(*screen, 11, 31);
    // Gives the stored response a position that the later save clears. If the upload's outcome
    // were written from the earlier copy, this id would come back.
    screen->response.currentQuestionId = sample::surveyUuid(12);
    ASSERT_TRUE(saved(*screen));
    services.stall({u"/question/"_s});
    // The upload is started on the screen's own context rather than by a sweep, so its status can
    // be watched below in that same object.
    TXPSyncService::uploadAnswersForSurveyContext(screen, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return services.requests("/question/").size() == 1; }));

    // The store is busy when the reply comes, so the outcome waits its turn; meanwhile the respondent changes the
    // answer and exits, which forgets where they were.
    struct Gate {
        ~Gate() { open.release(); }
        std::binary_semaphore open{0};
    };
    // Shared with the queued block, so the semaphore lives for as long as the block may wait on
    // it.
    const auto gate = std::make_shared<Gate>();
    // Queued before the services are released, so it holds the storage queue ahead of any work
    // that the reply brings. The semaphore starts at 0, which makes the block wait for the release
    // further down.
    TXPStorageService::launchIoQueue().async([gate] { gate->open.acquire(); });
    services.release();
    // The status in memory turns to uploaded while the store is still held. From here the reply
    // has been handled, but its outcome cannot have been stored through the blocked queue.
    ASSERT_TRUE(waitUntil([&] { return screen->responseForQuestion(first)->uploadStatus == kTXPUploaded; }));
    screen->setChoiceResponseSelected(false, *screen->choiceWithId(sample::surveyUuid(31), first), first);
    answer(*screen, 11, 33);
    screen->response.currentQuestionId.reset();
    bool done = false;
    // The save is written out because the helper would wait for its end, which cannot come while
    // the storage queue is held. It must be asked for first and the gate opened after it, so that
    // it falls between the reply and the storing of its outcome.
    TXPStorageService::saveSurveyResponse(
        screen->response, sample::kSessionFeedback, screen->rat, kSession, [&] { done = true; },
        [&](const Error &) { done = true; });
    gate->open.release();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(settle());

    const TXPSurveyContextPtr reopened = open(sample::kSessionFeedback, kSession);
    EXPECT_EQ(reopened->response.currentQuestionId, std::nullopt) << "it would resume where the respondent exited";
    const TXPQuestionResponse *stored = reopened->responseForQuestion(first);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->choiceResponses->find(sample::surveyUuid(33)));
    EXPECT_FALSE(stored->choiceResponses->find(sample::surveyUuid(31)));
    EXPECT_EQ(stored->uploadStatus, kTXPWaitingForUpload) << "the new answer still goes out";
}

TEST_F(Polling, AnAnswerSavedWhileItsUploadIsUnderWayIsWaitingAgainWhenReadBack) {
    startModule();
    const TXPSurveyContextPtr context = open(sample::kLivePoll, kSession);
    answer(*context, 51, 62);
    services.stall({u"/question/"_s});
    TXPSyncService::uploadAnswersForSurveyContext(context, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return services.requests("/question/").size() == 1; }));
    // The save below must catch the answer in the uploading state. Saved while waiting or already
    // uploaded, it would not show that an interrupted upload is set back to waiting when read.
    ASSERT_EQ(context->responseForQuestion(*questionNumbered(*context, 51))->uploadStatus, kTXPUploading);
    ASSERT_TRUE(saved(*context));

    // Read back as after a restart, while the request that the ended app made never answered.
    const TXPSurveyContextPtr restarted = open(sample::kLivePoll, kSession);
    EXPECT_EQ(restarted->responseForQuestion(*questionNumbered(*restarted, 51))->uploadStatus, kTXPWaitingForUpload)
        << "so that the next upload sends it";
    // The held request is let go and finished before the test ends.
    services.release();
    ASSERT_TRUE(settle());
}

// An answer changed while its upload waits is sent again behind it. Only the later request's reply says whether the
// answer now given reached the service: the earlier one failing must not mark it unsent, nor its success mark it sent.
TEST_F(Polling, OnlyTheReplyToAnAnswersLatestUploadSaysWhetherItArrived) {
    startModule();
    // The first number tells which of the two uploads fails, the second the status the answer must
    // end with. Each case has its own session, so the second does not begin with the answer left
    // by the first.
    const struct {
        int failing;
        int status;
        QUuid session;
    } cases[] = {
        {1, kTXPUploaded, QUuid::fromString(u"C0FFEE00-0000-4000-8000-000000000011"_s)},
        {2, kTXPWaitingForUpload, QUuid::fromString(u"C0FFEE00-0000-4000-8000-000000000012"_s)},
    };
    for (const auto &[failing, status, session] : cases) {
        SCOPED_TRACE(failing == 1 ? "the earlier upload fails" : "the later upload fails");
        const TXPSurveyContextPtr context = open(sample::kLivePoll, TXPSessionContext{session});
        const TXPQuestion question = *questionNumbered(*context, 51);
        // Both uploads wait in the network queue behind a request that the services hold. The start's own request for
        // the script is not counted.
        services.clearRequests();
        // The held script request keeps the network queue busy, so both uploads are queued before
        // either can be answered. The wait below makes sure that it is in place first.
        services.stall({u"survey-workflow-bundle"_s});
        TXPSyncService::syncJS(nullptr, nullptr);
        ASSERT_TRUE(waitUntil([&] { return services.requests(u"survey-workflow-bundle"_s).size() == 1; }));
        answer(*context, 51, 61);
        // Queues choice 61. The answer is then changed and queued again as 62, so the context
        // holds the later answer by the time the first reply comes.
        TXPSyncService::uploadPendingResponsesForSurveyContext(context, nullptr, nullptr, nullptr);
        context->setChoiceResponseSelected(false, *context->choiceWithId(sample::surveyUuid(61), question), question);
        answer(*context, 51, 62);
        TXPSyncService::uploadPendingResponsesForSurveyContext(context, nullptr, nullptr, nullptr);
        // The last value picks the one upload to fail. With 1, the request for 61 fails and the
        // one for 62 arrives, so the answer is uploaded. With 2, the one for 62 fails and the
        // answer must wait, although 61 arrived.
        services.fail({u"/question/"_s, {}, failing});
        services.clearRequests();
        services.release();
        ASSERT_TRUE(settle());
        // Exactly two requests show that the change was sent as an upload of its own, and that the
        // failed one was not repeated before the status is read.
        ASSERT_EQ(services.requests(u"/question/"_s).size(), 2);
        EXPECT_EQ(context->responseForQuestion(question)->uploadStatus, status);
    }
}

// The first sweep's upload is cut off, so the answer must stay waiting and go out again in the
// second sweep. The repeat must not add a second copy of the choice at the service.
TEST_F(Polling, AnUploadCutShortIsSentAgainAndKeptOnce) {
    startModule();
    const TXPSurveyContextPtr context = open(sample::kLivePoll, kSession);
    answer(*context, 51, 62);
    ASSERT_TRUE(saved(*context));
    services.cutOff({u"/question/"_s});
    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    const Value answers = storedAnswers(sample::kLivePoll)[uuidText(*kSession._id)][u"answers"_s];
    ASSERT_EQ(answers.toObject().size(), 1);
    EXPECT_EQ(answers[uuidText(sample::surveyUuid(51))][u"answerChoices"_s].toArray().size(), 1);
}

TEST_F(Polling, StoredFilesAreEncryptedAndThePasswordIsInNoFile) {
    startModule();
    const TXPSurveyContextPtr context = open(sample::kLeadSurvey, kSession);
    answer(*context, 71, 81);
    ASSERT_TRUE(saved(*context));
    // Takes the keychain's entry through the same query and hash as the module's helper, to get
    // the text that no stored file may contain.
    const QByteArray password = KeychainHelper::hashString(keychain.find(KeychainHelper::generateQuery()).data);
    QDirIterator files(TXPStorageService::dataPath(), QDir::Files, QDirIterator::Subdirectories);
    int encrypted = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QByteArray content = readFile(path).value_or(QByteArray());
        EXPECT_FALSE(content.contains(password)) << path.toStdString();
        // Picks responses, survey definitions and the Rats file by the end of their paths. A match
        // adds 1 if it starts with the two expected bytes and shows no plain response key. The
        // length 2 is given because the second byte is zero, where a plain C string would end.
        if (path.endsWith("Response") || path.endsWith("Survey.json") || path.endsWith("/Rats"))
            encrypted += content.startsWith(QByteArray("\x03\x00", 2)) && !content.contains("questionResponses");
    }
    EXPECT_GE(encrypted, 5);
}

TEST_F(Polling, SurveysRefreshEveryFiveMinutesAndWaitingAnswersGoOutEveryTen) {
    // Created before the module starts, so that the timers set at the start already run on it and
    // the minutes below pass without real waiting.
    FakeClock clock;
    startModule();
    const TXPSurveyContextPtr context = open(sample::kLivePoll, kSession);
    answer(*context, 51, 61);
    ASSERT_TRUE(saved(*context));
    services.clearRequests();

    // One second short of five minutes nothing may be due. The next second makes 300 and brings
    // the refresh, but no answers. Another 300 makes 600, the ten minutes at which the waiting
    // answer goes out.
    clock.advance(299s);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(services.requests("/api/survey/").isEmpty());
    clock.advance(1s);
    ASSERT_TRUE(settle());
    EXPECT_EQ(services.requests("/api/survey/102").size(), 1);
    EXPECT_TRUE(services.requests("/question/").isEmpty());
    clock.advance(300s);
    ASSERT_TRUE(settle());
    EXPECT_EQ(services.requests("/question/").size(), 1);
}

TEST_F(Polling, TheStoredAnswersCanBeReadAndCheckedForTheirUpload) {
    startModule();
    const TXPSurveyContextPtr context = open(sample::kLeadSurvey, kSession);
    answer(*context, 71, 82);
    ASSERT_TRUE(saved(*context));
    // Asks anew at each call and waits for the reply. If none comes, the expectation fails and the
    // result counts as not uploaded.
    const auto uploadedYet = [&] {
        std::optional<bool> answer;
        TXPolling::checkIfResponsesAreUploadedForSurveyId(sample::kLeadSurvey, kSession,
                                                          [&](bool all, const MaybeError &) { answer = all; });
        EXPECT_TRUE(waitUntil([&] { return answer.has_value(); }));
        return answer.value_or(false);
    };
    EXPECT_FALSE(uploadedYet());

    std::vector<TXPolling::QuestionWithResponses> read;
    TXPolling::readQuestionsWithResponsesFromSurvey(
        sample::kLeadSurvey, kSession,
        [&](std::vector<TXPolling::QuestionWithResponses> list, bool, const MaybeError &) { read = std::move(list); });
    // Waits for a filled list, so an empty one would end the wait as a failure and keep the
    // indexing below from running.
    ASSERT_TRUE(waitUntil([&] { return !read.empty(); }));
    ASSERT_EQ(read.size(), 4u);
    // The optional tells whether a question's responses are acceptable, apart from how many there
    // are: an optional question left blank has a list, while a required one that is unfinished has
    // none.
    EXPECT_TRUE(read[0].responses);
    EXPECT_EQ(read[0].responses->size(), 1u);
    // The constant sum is required and still short of its total; the others are optional and empty.
    EXPECT_FALSE(read[1].responses);
    EXPECT_TRUE(read[2].responses);

    TXPolling::runPendingResponsesUpload();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(uploadedYet());
}

TEST_F(Polling, ARefusedStartSaysWhyAndAStopEndsTheInstance) {
    // The survey id is given but the RAT is a number, which is refused as if there were none. The
    // second start has a proper RAT and no ids, so each refusal has a single cause.
    TXPolling::start({{101}, Value(42), 0}, delegate);
    TXPolling::start({{}, rat, 0}, delegate);
    EXPECT_EQ(delegate->failures, QStringList({"no RAT provided", "no survey IDs provided"}));
    delegate->failures.clear();
    startModule({sample::kLivePoll});
    MaybeError second;
    TXPolling::stopWithCompletionBlock({});
    // Lets the first stop run to its end, so that the second finds no instance.
    drainMainQueue();
    // The error is read straight afterwards, so with no instance left the block must be called
    // before this returns. The code is 2102, as for a launch without a screen.
    TXPolling::stopWithCompletionBlock([&](bool, const MaybeError &error) { second = error; });
    EXPECT_EQ(second.value_or(Error{}).code, 2102);
}

} // namespace qh::test
