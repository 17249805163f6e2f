#pragma once

#include "foundation/tasks/LFTask.h"
#include "platform/OperationQueue.h"

namespace qh {

class LFTaskOperationExecutor;
using LFTaskExecutorPtr = std::shared_ptr<LFTaskOperationExecutor>;

/// Runs one task as a link of a chain: it gets the outputs of the links before it, and is skipped when one failed.
///
///     const auto last = LFTaskOperationExecutor::withTask(loadPage)->thenDoEach(sections)->thenDo(merge);
///     last->setExecutorFinishedBlock(guarded(this, [this](const Value &output, const MaybeError &error) { ... }));
///     last->executeWithInput(oid);
///
/// Build the chain on one thread before starting it. It runs once, on workers.
class LFTaskOperationExecutor : public Operation {
public:
    explicit LFTaskOperationExecutor(LFTaskPtr task) : m_task(std::move(task)) {}
    static LFTaskExecutorPtr withTask(LFTaskPtr task);
    static LFTaskExecutorPtr exectorWithBlock(LFTask::Work work);

    // Each answers the chain's new last link.
    LFTaskExecutorPtr thenDo(LFTaskPtr task);
    LFTaskExecutorPtr thenDoBlock(LFTask::Work work);
    /// Runs the tasks side by side. What follows gets the array of their outputs, or of a single task its output
    /// itself.
    LFTaskExecutorPtr thenDoEach(const QList<LFTaskPtr> &tasks);
    LFTaskExecutorPtr thenDoBlocks(const QList<LFTask::Work> &works);

    /// Called once, whatever the outcome, on the thread that ends the task and before the next link starts.
    void setExecutorFinishedBlock(LFTask::Completion block);

    /// Starts the chain that ends in this link. The input goes to its first link.
    void executeWithInput(const Value &input = {});
    void executeWithInput(const Value &input, OperationQueue &queue);

    void cancel() override;
    /// Cancels this link and all before it.
    void cancelExecutorWithDependents();
    /// Visits the links before this one, depth first, once for each path to them.
    void performOnEachDependentTaskOperationExecutor(const std::function<void(LFTaskOperationExecutor &)> &visit) const;

    const LFTaskPtr &task() const { return m_task; }
    /// True from the start of the chain on, unless this link's own task fails; it stays true after a success.
    bool isTaskExecuting() const { return m_isTaskExecuting; }
    /// The error that this link failed or was skipped with.
    MaybeError taskError() const { return outcome().error; }
    /// From the start of this link to its end, to fractions of a millisecond; 0 until it has finished.
    float executionTimeInMs() const;
    /// The task's name in 30 columns, start, end and duration.
    QString performanceLogMessage() const;

protected:
    void start() override;

private:
    struct Outcome {
        Value output;
        MaybeError error;
        bool wasSkipped = false;
    };

    static LFTaskExecutorPtr consuming(const QList<LFTaskExecutorPtr> &executors, LFTaskPtr task);
    Outcome outcome() const;
    /// What the links before this one hand on: an input, or the error to be skipped with.
    Outcome inheritedOutcome() const;
    void finishWith(const Outcome &outcome);

    const LFTaskPtr m_task;
    QList<LFTaskExecutorPtr> m_consumed;
    std::atomic<bool> m_isTaskExecuting = false;

    mutable std::mutex m_stateMutex;
    Value m_input;
    LFTask::Completion m_executorFinishedBlock;
    Outcome m_outcome;
    QDateTime m_startTime;
    QDateTime m_endTime;
    // The instants above are whole milliseconds, and follow a clock that tests may stop.
    std::chrono::steady_clock::time_point m_startInstant;
    float m_executionTimeInMs = 0;
};

} // namespace qh
