/*
 * Runs tasks as queued operations, each fed by the outcomes of the executors it consumes. Chains
 * are built forwards with thenDo and thenDoEach but executed from their last executor, which hands
 * the input back through all it consumes and queues them with itself. When started, an executor
 * gathers the outcomes before it, then either runs its task or passes an earlier error on. Each
 * outcome is stored under m_stateMutex before finish() is called, because the executors that
 * follow read it from there.
 */
#include "foundation/tasks/LFTaskOperationExecutor.h"

#include "foundation/Collections.h"
#include "foundation/tasks/KVQQueueManager.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Format.h"

namespace qh {

LFTaskExecutorPtr LFTaskOperationExecutor::withTask(LFTaskPtr task) {
    return std::make_shared<LFTaskOperationExecutor>(std::move(task));
}

LFTaskExecutorPtr LFTaskOperationExecutor::exectorWithBlock(LFTask::Work work) {
    return withTask(LFTask::taskWithBlock(std::move(work)));
}

LFTaskExecutorPtr LFTaskOperationExecutor::consuming(const QList<LFTaskExecutorPtr> &executors, LFTaskPtr task) {
    const LFTaskExecutorPtr consumer = withTask(std::move(task));
    // The link is recorded twice: this list says whose outcomes to read, and the dependencies
    // below make the queue run those executors first.
    consumer->m_consumed = executors;
    for (const LFTaskExecutorPtr &executor : executors)
        consumer->addDependency(executor);
    return consumer;
}

LFTaskExecutorPtr LFTaskOperationExecutor::thenDo(LFTaskPtr task) {
    return consuming({sharedAs<LFTaskOperationExecutor>()}, std::move(task));
}

LFTaskExecutorPtr LFTaskOperationExecutor::thenDoBlock(LFTask::Work work) {
    return thenDo(LFTask::taskWithBlock(std::move(work)));
}

LFTaskExecutorPtr LFTaskOperationExecutor::thenDoEach(const QList<LFTaskPtr> &tasks) {
    // An aggregate that consumed nothing would count as the head of a chain and run at once on the
    // chain's input, so an empty fan-out becomes an ordinary step after this one.
    if (tasks.isEmpty())
        return thenDoBlock([](const Value &) { return Value::Array(); });
    // The gathering is done by inheritedOutcome before the task runs, so the task itself only
    // hands its input on.
    const LFTaskPtr aggregate = LFTask::taskWithBlock(std::identity());
    aggregate->setName(u"LFTaskUtilsAggregateTask"_s);
    return consuming(lf_map(tasks, [this](const LFTaskPtr &task) { return thenDo(task); }), aggregate);
}

LFTaskExecutorPtr LFTaskOperationExecutor::thenDoBlocks(const QList<LFTask::Work> &works) {
    return thenDoEach(lf_map(works, LFTask::taskWithBlock));
}

void LFTaskOperationExecutor::setExecutorFinishedBlock(LFTask::Completion block) {
    const std::scoped_lock lock(m_stateMutex);
    m_executorFinishedBlock.swap(block);
}

void LFTaskOperationExecutor::executeWithInput(const Value &input) {
    OperationQueue queue;
    executeWithInput(input, queue);
}

void LFTaskOperationExecutor::executeWithInput(const Value &input, OperationQueue &queue) {
    // Every executor gets the input, though start uses it only in those that consume nothing.
    const auto prepare = [&](LFTaskOperationExecutor &executor) {
        const std::scoped_lock lock(executor.m_stateMutex);
        executor.m_input = input;
        executor.m_isTaskExecuting = true;
    };
    prepare(*this);
    performOnEachDependentTaskOperationExecutor(prepare);
    // Naming the last executor is enough, as its unfinished dependencies are added along with it.
    lf_addOperations(queue, {shared_from_this()});
}

void LFTaskOperationExecutor::cancel() {
    // Nothing in start tests for cancellation. A task cancelled before its turn fails by itself in
    // execute, and the executor still finishes in the usual way.
    Operation::cancel();
    m_task->cancel();
}

void LFTaskOperationExecutor::cancelExecutorWithDependents() {
    cancel();
    performOnEachDependentTaskOperationExecutor([](LFTaskOperationExecutor &executor) { executor.cancel(); });
}

// Walks back to the executors whose outcomes this one uses, not forward to those that use its own.
// One shared by several branches is visited once for each, three times after a fan-out of three,
// so a visit must bear repeating.
void LFTaskOperationExecutor::performOnEachDependentTaskOperationExecutor(
    const std::function<void(LFTaskOperationExecutor &)> &visit) const {
    for (const LFTaskExecutorPtr &executor : m_consumed) {
        visit(*executor);
        executor->performOnEachDependentTaskOperationExecutor(visit);
    }
}

QString LFTaskOperationExecutor::performanceLogMessage() const {
    const MaybeText name = m_task->name();
    const DateFormatter formatter(u"yyyy-MM-dd HH:mm:ss Z");
    const std::scoped_lock lock(m_stateMutex);
    // The name is cut or padded to 30 characters to keep the columns aligned.
    return formatText("%@,%@,%@,%.2f ms", name ? name->leftJustified(30, u' ', true) : u"(null)"_s,
                      formatter.stringFromDate(m_startTime), formatter.stringFromDate(m_endTime),
                      double(m_executionTimeInMs));
}

float LFTaskOperationExecutor::executionTimeInMs() const {
    const std::scoped_lock lock(m_stateMutex);
    return m_executionTimeInMs;
}

void LFTaskOperationExecutor::start() {
    std::unique_lock lock(m_stateMutex);
    m_startTime = Clock::now();
    // The duration is taken from the steady clock, so that setting the system time during a run
    // does not distort it.
    m_startInstant = std::chrono::steady_clock::now();
    const Value chainInput = m_input;
    // Released before the task runs, since finishWith takes the same mutex and may be called on
    // this thread before execute returns.
    lock.unlock();

    const Outcome inherited = m_consumed.isEmpty() ? Outcome{chainInput} : inheritedOutcome();
    if (inherited.error) {
        // The mark tells a later aggregate that this error was inherited and did not arise in this
        // executor's task.
        finishWith({.error = inherited.error, .wasSkipped = true});
        return;
    }
    // The callback holds the executor strongly, so it lives until its task completes.
    m_task->execute(inherited.output,
                    [self = sharedAs<LFTaskOperationExecutor>()](const Value &output, const MaybeError &error) {
                        if (error)
                            self->m_isTaskExecuting = false;
                        self->finishWith({output, error});
                    });
}

LFTaskOperationExecutor::Outcome LFTaskOperationExecutor::outcome() const {
    const std::scoped_lock lock(m_stateMutex);
    return m_outcome;
}

LFTaskOperationExecutor::Outcome LFTaskOperationExecutor::inheritedOutcome() const {
    Value::Array outputs;
    Value::Array errors;
    bool hasFailure = false;
    for (const LFTaskExecutorPtr &executor : m_consumed) {
        const Outcome outcome = executor->outcome();
        // An error from before a fan-out is handed on as it is, not gathered once for each branch.
        if (outcome.wasSkipped || m_consumed.size() == 1)
            return outcome;
        outputs.append(outcome.output);
        // Successful branches add a null, keeping the list in step with the tasks: if only the
        // second of three fails, it holds null, the error, null.
        errors.append(outcome.error ? Value::boxing(*outcome.error) : Value());
        hasFailure |= outcome.error.has_value();
    }
    if (hasFailure)
        return {.error = lf_taskUtilsErrorWithCode(kLFTaskErrorDependentTasksFailed,
                                                   {{kLFTaskDependentTasksErrors, errors}})};
    return {outputs};
}

void LFTaskOperationExecutor::finishWith(const Outcome &outcome) {
    std::unique_lock lock(m_stateMutex);
    m_outcome = outcome;
    m_endTime = Clock::now();
    m_executionTimeInMs =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - m_startInstant).count();
    // Taken out under the lock, so the block serves one execution and must be set again for the
    // next.
    const LFTask::Completion finishedBlock = std::exchange(m_executorFinishedBlock, {});
    lock.unlock();
    if (finishedBlock)
        finishedBlock(outcome.output, outcome.error);
    // Comes last, so that the outcome is stored and the finished block has returned before the
    // operation counts as finished.
    finish();
}

} // namespace qh
