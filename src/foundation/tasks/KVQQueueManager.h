#pragma once

#include "platform/OperationQueue.h"

namespace qh {

/// Adds the operations and all that they depend on, but for those that are finished or on the queue already.
void lf_addOperations(OperationQueue &queue, const Operations &operations);

/// Owns the queue that the background processes share.
class KVQQueueManager {
public:
    static KVQQueueManager &sharedInstance();

    OperationQueue &defaultQueue() { return m_defaultQueue; }

    /// Calls the completion once, on the main thread, when every operation has finished and run its own completions.
    void enqueueBatchOfOperations(const Operations &operations, std::function<void()> completion = {});

private:
    OperationQueue m_defaultQueue{5};
};

} // namespace qh
