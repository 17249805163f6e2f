#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qh {

class Operation;
using OperationPtr = std::shared_ptr<Operation>;
using Operations = std::vector<OperationPtr>;

/// One piece of work for an `OperationQueue`; always held by `shared_ptr`, and run once. Thread-safe.
///
/// Work that is done when its function returns overrides `main`. Work that goes on overrides `start` and calls
/// `finish` at its end, on every path. A cancelled operation still takes its turn, so that it too finishes.
class Operation : public std::enable_shared_from_this<Operation> {
public:
    Operation() = default;
    virtual ~Operation() = default;
    Operation(const Operation &) = delete;
    Operation &operator=(const Operation &) = delete;

    /// Runs the operation on this thread, unless it has been run before. A queue calls this on a worker.
    void run();

    /// Asks the work to stop. An override calls this one first.
    virtual void cancel();

    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;

    /// Holds this operation back until `other` has finished, on whatever queue. Call before enqueueing this one.
    void addDependency(const OperationPtr &other);
    /// Empty once the operation has finished.
    Operations dependencies() const;

    /// Calls `completion` on the thread that finishes the operation, in the order of adding, or at once when it has
    /// finished already.
    void addCompletion(std::function<void()> completion);

    /// Blocks until the operation has finished and its completions have run. Not for the main thread.
    void waitUntilFinished() const;

protected:
    /// Calls `main` unless cancelled, then finishes.
    virtual void start();
    virtual void main() {}
    /// Ends the operation, from any thread. Further calls do nothing.
    void finish();

    /// This operation as its own class, for callbacks that must keep it alive.
    template <typename T>
    std::shared_ptr<T> sharedAs() {
        return std::static_pointer_cast<T>(shared_from_this());
    }

private:
    friend class OperationQueue;

    enum class State { Waiting, Executing, Finishing, Done };

    /// Like `addCompletion`, but after all of those.
    void whenDone(std::function<void()> call);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_done;
    State m_state = State::Waiting;
    bool m_cancelled = false;
    Operations m_dependencies;
    std::vector<std::function<void()>> m_completions;
    std::vector<std::function<void()>> m_followers;
};

/// An operation that calls one function, unless it is cancelled first.
class BlockOperation : public Operation {
public:
    explicit BlockOperation(std::function<void()> block) : m_block(std::move(block)) {}

protected:
    void start() override;

private:
    std::function<void()> m_block;
};

} // namespace qh
