/*
 * Runs a block of work and reports the end of each execution once, however completion and
 * cancellation race. Control passes from execute to the task block, then through the finish
 * callback to didFinish, which records the result, and last to the caller's completion. Two locks
 * divide the labour: m_runMutex makes starting and cancelling take turns, and m_mutex guards the
 * fields. Where both are needed, m_runMutex is taken first, and m_mutex is released before any
 * callback is called.
 */
#include "foundation/tasks/LFTask.h"

#include "platform/Dispatch.h"

namespace qh {

Error lf_taskUtilsErrorWithCode(int code, Value::Object userInfo) {
    return {kLFTaskErrorDomain, code, {}, std::move(userInfo)};
}

bool lf_isTaskUtilErrorCode(const MaybeError &error, int code) {
    return error && error->is(kLFTaskErrorDomain, code);
}

QList<MaybeError> dependentTaskErrors(const Error &error) {
    QList<MaybeError> errors;
    for (const Value &entry : error.userInfo[kLFTaskDependentTasksErrors].toArray()) {
        const Error *taskError = entry.unbox<Error>();
        // An entry without an error stays in the list as an empty one, so that an index still
        // names the same task.
        errors.append(taskError ? MaybeError(*taskError) : std::nullopt);
    }
    return errors;
}

LFTask::LFTask(TaskBlock taskBlock, MaybeText name) : m_taskBlock(std::move(taskBlock)), m_name(std::move(name)) {}

LFTaskPtr LFTask::taskWithBlock(Work work) {
    return std::make_shared<LFTask>([work = std::move(work)](const Value &input, const Completion &completion) {
        // This completes before the block returns, so execute finds the execution finished and has
        // nothing to cancel.
        completion(work(input), std::nullopt);
        return CancelBlock();
    });
}

LFTaskPtr LFTask::cancellableTaskWithBlock(CancellableWork work) {
    return std::make_shared<LFTask>([work = std::move(work)](const Value &input, const Completion &completion) {
        // Shared, because the worker and the cancel block both use the flag after this function
        // has returned.
        const auto isCancelled = std::make_shared<std::atomic<bool>>(false);
        globalQueue().async([=] {
            const Value output = work(input, *isCancelled);
            // Cancelling may still slip in between this test and the completion. Both then report,
            // and execute lets only the first through.
            if (!*isCancelled)
                completion(output, std::nullopt);
        });
        return CancelBlock([=] {
            *isCancelled = true;
            completion({}, lf_taskUtilsErrorWithCode(kLFTaskErrorCancelled));
        });
    });
}

void LFTask::execute(const Value &input, Completion completion) {
    // A callback may drop the last outside reference to the task, whose mutexes are still needed
    // here.
    const auto keepAlive = weak_from_this().lock();
    const auto hasFinished = std::make_shared<std::atomic<bool>>(false);
    // The task is held weakly because it may store a cancel block that holds this callback; a
    // strong pointer would close a cycle.
    const auto finish = [weakTask = weak_from_this(), hasFinished,
                         completion = std::move(completion)](const Value &output, const MaybeError &error) {
        if (hasFinished->exchange(true))
            return;
        if (const auto task = weakTask.lock())
            task->didFinish(output, error);
        if (completion)
            completion(output, error);
    };

    const std::scoped_lock running(m_runMutex);
    std::unique_lock lock(m_mutex);
    if (m_isCancelled) {
        lock.unlock();
        finish({}, lf_taskUtilsErrorWithCode(kLFTaskErrorCancelled));
        return;
    }
    m_isExecuting = true;
    lock.unlock();

    CancelBlock cancelBlock = m_taskBlock(input, finish);

    lock.lock();
    // Finishing sets the flag before didFinish waits for m_mutex. If the flag is still false here,
    // didFinish comes later and clears the block stored below; if it is true, storing the block
    // would leave a spent one behind.
    if (!cancelBlock || *hasFinished)
        return;
    if (!m_isCancelled) {
        m_cancelBlock.swap(cancelBlock);
        return;
    }
    // Cancelled while the work was still starting.
    lock.unlock();
    // Other threads' cancel calls wait for m_runMutex, so this one came from the starting work
    // itself. It found no block stored yet, which leaves the call to be made here.
    cancelBlock();
}

void LFTask::didFinish(const Value &output, const MaybeError &error) {
    std::unique_lock lock(m_mutex);
    m_isExecuting = false;
    m_output = output;
    m_error = error;
    // Moved out so that the block and what it captured are destroyed after the unlock.
    const CancelBlock spent = std::exchange(m_cancelBlock, {});
    const Completion taskFinishedBlock = m_taskFinishedBlock;
    lock.unlock();
    if (taskFinishedBlock)
        taskFinishedBlock(output, error);
}

void LFTask::cancel() {
    // Waits for a start in progress on another thread, after which the cancel block is either
    // stored or not needed.
    const std::scoped_lock running(m_runMutex);
    std::unique_lock lock(m_mutex);
    m_isCancelled = true;
    // Taking the block out means that a second cancel does not call it again.
    const CancelBlock cancelBlock = std::exchange(m_cancelBlock, {});
    lock.unlock();
    if (cancelBlock)
        cancelBlock();
}

MaybeText LFTask::name() const {
    const std::scoped_lock lock(m_mutex);
    return m_name;
}

void LFTask::setName(const QString &name) {
    const std::scoped_lock lock(m_mutex);
    m_name = name;
}

void LFTask::setTaskFinishedBlock(Completion block) {
    const std::scoped_lock lock(m_mutex);
    m_taskFinishedBlock.swap(block);
}

bool LFTask::isCancelled() const {
    const std::scoped_lock lock(m_mutex);
    return m_isCancelled;
}

bool LFTask::isExecuting() const {
    const std::scoped_lock lock(m_mutex);
    return m_isExecuting;
}

Value LFTask::output() const {
    const std::scoped_lock lock(m_mutex);
    return m_output;
}

MaybeError LFTask::error() const {
    const std::scoped_lock lock(m_mutex);
    return m_error;
}

QString LFTask::description() const {
    return u"LFTask: "_s + name().value_or(u"anonymous"_s);
}

} // namespace qh
