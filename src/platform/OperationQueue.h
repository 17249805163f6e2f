#pragma once

#include "platform/Operation.h"

namespace qh {

/// Runs operations on worker threads: in the order of adding, as their dependencies and the queue's limit allow.
/// An operation counts towards the limit until it finishes. Operations outlive the queue and still run. Thread-safe.
class OperationQueue {
public:
    static constexpr int kUnlimited = -1;

    explicit OperationQueue(int maxConcurrentOperationCount = kUnlimited);
    OperationQueue(const OperationQueue &) = delete;
    OperationQueue &operator=(const OperationQueue &) = delete;

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    void addOperation(const OperationPtr &operation);
    OperationPtr addOperation(std::function<void()> block);
    void addOperations(const Operations &operations);

    /// Those waiting or executing, in the order of adding.
    Operations operations() const;
    int operationCount() const;

    void cancelAllOperations();
    /// Not for the main thread.
    void waitUntilAllOperationsAreFinished() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

/// Calls `completion` on the main thread once all of `operations` have finished and run their own completions.
void whenAllFinished(const Operations &operations, std::function<void()> completion);

} // namespace qh
