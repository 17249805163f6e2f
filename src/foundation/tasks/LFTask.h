#pragma once

#include "platform/Error.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace qh {

inline const QString kLFTaskErrorDomain = u"com.lanternfield.lftaskutils"_s;
inline constexpr int kLFTaskErrorCancelled = 900;
/// At least one task of a fan-out failed; see `dependentTaskErrors`.
inline constexpr int kLFTaskErrorDependentTasksFailed = 901;
/// The user-info key of that error's list, which holds a boxed `Error` or null for each task.
inline const QString kLFTaskDependentTasksErrors = u"LFTaskDependentTasksErrors"_s;

Error lf_taskUtilsErrorWithCode(int code, Value::Object userInfo = {});
bool lf_isTaskUtilErrorCode(const MaybeError &error, int code);
/// How each task of a failed fan-out ended, in order.
QList<MaybeError> dependentTaskErrors(const Error &error);

class LFTask;
using LFTaskPtr = std::shared_ptr<LFTask>;

/// One unit of asynchronous work, always held by `shared_ptr`. It may be executed again and again until it is
/// cancelled. Thread-safe. Starting the work and cancelling take turns, so cancelling a task whose work runs on the
/// thread that executes it waits until that work has completed; a cancellable task's work runs on a worker instead.
class LFTask : public std::enable_shared_from_this<LFTask> {
public:
    using Completion = std::function<void(const Value &output, const MaybeError &error)>;
    using CancelBlock = std::function<void()>;
    /// Starts the work, which calls the completion on any thread; only the first call counts. It answers how to stop
    /// this execution, or nothing.
    using TaskBlock = std::function<CancelBlock(const Value &input, Completion completion)>;
    using Work = std::function<Value(const Value &input)>;
    using CancellableWork = std::function<Value(const Value &input, const std::atomic<bool> &isCancelled)>;

    explicit LFTask(TaskBlock taskBlock, MaybeText name = {});

    /// The work runs on the thread that executes the task.
    static LFTaskPtr taskWithBlock(Work work);
    /// The work runs on a worker and may poll the flag. Cancelling completes the task at once and drops the result.
    static LFTaskPtr cancellableTaskWithBlock(CancellableWork work);

    void execute(const Value &input, Completion completion = {});
    /// Stops the running execution if it can be stopped, and makes every later one fail as cancelled. While work that
    /// cannot be stopped is running, it returns once that work has completed.
    void cancel();

    MaybeText name() const;
    void setName(const QString &name);
    /// Called at the end of every execution, before that execution's own completion.
    void setTaskFinishedBlock(Completion block);

    bool isCancelled() const;
    bool isExecuting() const;
    // Of the last execution.
    Value output() const;
    MaybeError error() const;

    QString description() const;

private:
    void didFinish(const Value &output, const MaybeError &error);

    const TaskBlock m_taskBlock;
    /// Held while the task block starts the work; recursive, so that the work may cancel its own task.
    std::recursive_mutex m_runMutex;
    mutable std::mutex m_mutex;
    MaybeText m_name;
    Completion m_taskFinishedBlock;
    CancelBlock m_cancelBlock;
    bool m_isCancelled = false;
    bool m_isExecuting = false;
    Value m_output;
    MaybeError m_error;
};

} // namespace qh
