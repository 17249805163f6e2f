/*
 * Runs chains of tasks to see how outputs, errors and cancellation travel along them. An executor
 * wraps one task; executing the last link runs the chain from its head, each output becoming the
 * next input, and an error keeps later tasks from running. Fan-outs give one input to several
 * tasks and gather their outputs or errors in order. The queue manager's test checks that a batch
 * reports on the main thread once its operations are complete.
 */
#include "foundation/tasks/KVQQueueManager.h"
#include "foundation/tasks/LFTaskOperationExecutor.h"
#include "platform/Dispatch.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <latch>
#include <thread>

namespace qh {
namespace {

const Error kFailure{u"test"_s, 7};

LFTaskPtr adding(int amount) {
    return LFTask::taskWithBlock([amount](const Value &input) { return input.toInteger() + amount; });
}

// Completes within the call itself, with an error and no output.
LFTaskPtr failing() {
    return std::make_shared<LFTask>([](const Value &, const LFTask::Completion &completion) {
        completion({}, kFailure);
        return nullptr;
    });
}

struct Result {
    Value output;
    MaybeError error;
};

// Feeds 100 into the chain and returns what its last link reports. The wait must come before the
// return, because the finished block writes into a local variable of this function.
Result run(const LFTaskExecutorPtr &last) {
    Result result;
    last->setExecutorFinishedBlock([&](const Value &output, const MaybeError &error) { result = {output, error}; });
    last->executeWithInput(100);
    last->waitUntilFinished();
    return result;
}

LFTaskExecutorPtr first() {
    return LFTaskOperationExecutor::withTask(adding(10));
}

TEST(TaskChain, HandsOutputsOnThroughFanOuts) {
    // Both branches get the head's 110, and their outputs keep the order of the branches,
    // whichever ends first.
    EXPECT_EQ(run(first()->thenDoEach({adding(1), adding(2)})).output, Value::Array({111, 112}));
    // A fan-out of one acts as a plain link: 100 + 10 + 1 + 2 = 113.
    EXPECT_EQ(run(first()->thenDoEach({adding(1)})->thenDo(adding(2))).output, Value(113));

    const LFTaskExecutorPtr head = first();
    EXPECT_EQ(run(head->thenDoEach({})).output, Value::Array());
    // The head still runs when there is nothing to fan out to.
    EXPECT_EQ(head->task()->output(), Value(110));
}

TEST(TaskChain, GathersTheErrorsOfAFanOut) {
    const LFTaskPtr after = adding(1);
    const Result result = run(first()->thenDoEach({adding(1), failing(), adding(3)})->thenDo(after));
    ASSERT_TRUE(result.error && result.error->is("com.lanternfield.lftaskutils", 901));
    // The gathered error holds one slot for each branch, in order and empty where the branch
    // succeeded, so a failure can be traced to its task.
    EXPECT_EQ(dependentTaskErrors(*result.error), (QList<MaybeError>{{}, kFailure, {}}));
    EXPECT_TRUE(after->output().isNull());
}

TEST(TaskChain, PassesAnEarlierFailureOnUnchanged) {
    const auto head = LFTaskOperationExecutor::withTask(failing());
    const auto last = head->thenDoEach({adding(1), adding(2)})->thenDo(adding(3));
    // The head's error arrives as it was, not wrapped in the fan-out's 901, since the branches
    // never ran.
    EXPECT_EQ(run(last).error, kFailure);
    EXPECT_FALSE(head->isTaskExecuting());
    EXPECT_TRUE(last->isTaskExecuting());
}

TEST(TaskChain, CancellingEndsRunningWorkOnce) {
    // The first latch makes sure that the cancel meets running work. The second holds the work
    // back until the chain has finished, which proves that the chain does not wait for the block
    // to return.
    std::latch started(1);
    std::latch mayReturn(1);
    const LFTaskPtr task = LFTask::cancellableTaskWithBlock([&](const Value &, const std::atomic<bool> &) {
        started.count_down();
        mayReturn.wait();
        return "late";
    });
    std::atomic<int> completions = 0;
    task->setTaskFinishedBlock([&](const Value &, const MaybeError &) { ++completions; });
    const auto last = LFTaskOperationExecutor::withTask(task)->thenDo(adding(1));
    last->executeWithInput();
    started.wait();

    last->cancelExecutorWithDependents();
    last->waitUntilFinished();
    mayReturn.count_down();
    // Neither the late return nor this second cancel may report again, hence one completion and no
    // output below.
    task->cancel();
    // The block uses the latches by reference, so the workers must be done before this function
    // leaves.
    ASSERT_TRUE(waitForWorkers(std::chrono::seconds(30)));
    EXPECT_TRUE(lf_isTaskUtilErrorCode(last->taskError(), 900));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(task->output().isNull());
}

TEST(TaskChain, CancellingAFinishedTaskFailsOnlyLaterRuns) {
    const LFTaskPtr task = LFTask::cancellableTaskWithBlock([](const Value &input, const auto &) { return input; });
    const auto executor = LFTaskOperationExecutor::withTask(task);
    EXPECT_EQ(run(executor).output, Value(100));
    // Too late to change the finished result, but the task remembers it: a new executor around the
    // same task fails with 900.
    executor->cancel();
    EXPECT_FALSE(task->error());
    EXPECT_TRUE(lf_isTaskUtilErrorCode(run(LFTaskOperationExecutor::withTask(task)).error, 900));
}

// Work that cannot be stopped is left to complete, and the cancel returns after it.
TEST(TaskChain, CancellingWorkThatCannotStopWaitsForItsEnd) {
    std::atomic<bool> isCancelling = false;
    const LFTaskPtr task = LFTask::taskWithBlock([&](const Value &) {
        while (!isCancelling)
            std::this_thread::yield();
        // Long enough that a cancel which does not wait would come back first.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return "done";
    });
    std::thread worker([&] { task->execute({}); });
    // Cancelling before the work has begun would be another case, so the test spins until it runs.
    while (!task->isExecuting())
        std::this_thread::yield();
    isCancelling = true;
    task->cancel();
    // Read before the join on purpose: the output is there only if the cancel itself waited.
    EXPECT_EQ(task->output(), Value("done"));
    EXPECT_FALSE(task->error());
    worker.join();
    EXPECT_TRUE(task->isCancelled());
}

// The clock of dates is stopped, so only the time that the work really took can show in the line.
TEST(TaskChain, TimesEachLinkToAFractionOfAMillisecond) {
    const test::FakeClock stopped;
    const auto executor = LFTaskOperationExecutor::exectorWithBlock([](const Value &input) {
        // Spins on the steady clock, which the fake clock leaves running, for at least 1.5 ms.
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < std::chrono::microseconds(1500))
            std::this_thread::yield();
        return input;
    });
    executor->task()->setName("load");
    run(executor);
    const QString line = executor->performanceLogMessage();
    // The name is padded to a column of 30 characters, 4 for "load" and 26 spaces.
    EXPECT_TRUE(line.startsWith("load" + QString(26, ' ') + ",")) << line.toStdString();
    const QRegularExpressionMatch duration = QRegularExpression(u",(\\d+\\.\\d\\d) ms$"_s).match(line);
    ASSERT_TRUE(duration.hasMatch()) << line.toStdString();
    EXPECT_GE(duration.captured(1).toDouble(), 1.5) << line.toStdString();
    const float elapsed = executor->executionTimeInMs();
    // A timer that counted whole milliseconds would give a whole number here.
    EXPECT_NE(elapsed, std::floor(elapsed)) << "not whole milliseconds";
    EXPECT_TRUE(line.endsWith(QString::asprintf(",%.2f ms", double(elapsed)))) << line.toStdString();
}

TEST(QueueManager, ReportsABatchOnTheMainThreadAfterItsCompletions) {
    // Atomic because completions may run on worker threads; the list of reports is plain, as the
    // main thread alone touches it.
    std::atomic<int> completed = 0;
    Operations batch;
    for (int index = 0; index < 8; ++index) {
        batch.push_back(std::make_shared<BlockOperation>([] {}));
        batch.back()->addCompletion([&] { ++completed; });
    }
    QList<int> reports;
    // The second, empty batch must report as well, or its caller would wait forever. It adds no
    // completions, so the count is 8 again.
    for (const Operations &operations : {batch, Operations()}) {
        KVQQueueManager::sharedInstance().enqueueBatchOfOperations(operations, [&] {
            EXPECT_TRUE(isMainThread());
            reports.append(completed);
        });
        // Read after the enqueue, so a report made inside that call would already be counted and
        // the wait would time out: the report has to come later.
        const qsizetype before = reports.size();
        ASSERT_TRUE(test::waitUntil([&] { return reports.size() > before; }));
    }
    EXPECT_EQ(reports, (QList<int>{8, 8}));
}

} // namespace
} // namespace qh
