/*
 * Drives the polling module against the local services and turns its callbacks into calls that a
 * test can wait for. The constructor sets the address and token that a later start uses, and
 * starting returns only once the module has settled. Survey states are read from the module,
 * stored answers from the service, so a test can compare both ends.
 */
#include "support/polling/PollingFixture.h"

#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/sync/TXPSyncService.h"
#include "support/platform/Wait.h"

namespace qh::test {

PollingTest::PollingTest() : keychain(installPort<Keychain, MemoryKeychain>()) {
    TXPolling::setBasePath(services.origin() + u"/polling/v1/"_s);
    rat = newRespondentToken();
}

PollingTest::~PollingTest() {
    // The queue is drained while the delegate and the services still exist, as what the stop
    // leaves queued may use them.
    TXPolling::stopWithCompletionBlock({});
    drainMainQueue();
}

QString PollingTest::newRespondentToken() {
    return services.send(u"POST"_s, u"/client/v3/events/northlight/respondents"_s).json[u"survey_token"_s].toText();
}

void PollingTest::startModule(const QList<qint64> &surveyIds) {
    // The delegate's counter runs on over several starts, so a restart waits for a rise and not
    // for a value above zero. Failures are not cleared: an earlier one fails the next start too.
    const int before = delegate->initialized;
    TXPolling::start({surveyIds, rat, 0}, delegate);
    ASSERT_TRUE(waitUntil([&] { return delegate->initialized > before || !delegate->failures.isEmpty(); }));
    ASSERT_EQ(delegate->failures, QStringList());
    ASSERT_TRUE(settle());
}

int PollingTest::stateOf(qint64 surveyId) const {
    const auto states = TXPolling::getSurveyState();
    // Both a module without states and a survey it does not know give -1.
    if (!states || !states->contains(surveyId))
        return -1;
    return states->at(surveyId).surveyState;
}

bool PollingTest::settle() {
    // Work hops between the network queue, the store's queues, the script thread and the main thread; it has settled
    // once a few rounds in a row find nothing on any of them.
    const auto isIdle = [] {
        return TXPSyncService::networkQueue().operationCount() == 0 && TXPScriptEngine::pendingEvaluations() == 0 &&
               !TXPolling::isUpdating();
    };
    // Ten idle rounds in a row are needed, and a busy one sets the count back to 0, since a job on
    // one queue may start another elsewhere. The limit on rounds ends a wait for work that keeps
    // coming back.
    for (int quiet = 0, round = 0; quiet < 10; ++round) {
        if (round > 400 || !waitUntil(isIdle))
            return false;
        // The empty jobs return once their queues have reached them. Waiting for them on a worker
        // leaves the main thread free to serve those queues.
        runOnWorker([] {
            TXPStorageService::ioQueue().sync([] {});
            TXPStorageService::launchIoQueue().sync([] {});
        });
        drainMainQueue();
        quiet = isIdle() ? quiet + 1 : 0;
    }
    return true;
}

TXPSurveyContextPtr PollingTest::open(qint64 surveyId, const TXPSessionContext &context) {
    TXPSurveyContextPtr opened;
    std::optional<Error> failure;
    TXPolling::openSurvey(
        surveyId, context, [&](const TXPSurveyContextPtr &made) { opened = made; },
        [&](const Error &error) { failure = error; });
    // Either callback ends the wait. After a failure the test is marked and the caller gets a null
    // context.
    EXPECT_TRUE(waitUntil([&] { return opened || failure; }));
    EXPECT_EQ(failure, std::nullopt);
    return opened;
}

Value PollingTest::storedAnswers(qint64 surveyId) const {
    const Value all = services.send(u"GET"_s, u"/control/polling/answers"_s).json;
    const Value respondents = all[u"answerSets"_s][QString::number(surveyId)];
    // Returns the first respondent's answers, so it suits tests in which one respondent answers
    // the survey.
    for (const Value &respondent : respondents.toObject())
        return respondent;
    return Value::Object{};
}

} // namespace qh::test
