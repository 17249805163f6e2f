/*
 * Puts operations on queues, either with everything they depend on or as a batch with one shared
 * completion.
 */
#include "foundation/tasks/KVQQueueManager.h"

#include <unordered_set>

namespace qh {

void lf_addOperations(OperationQueue &queue, const Operations &operations) {
    const Operations queued = queue.operations();
    std::unordered_set<OperationPtr> known(queued.begin(), queued.end());
    Operations additions;
    const auto collect = [&](const Operations &candidates) {
        for (const OperationPtr &operation : candidates) {
            if (!operation->isFinished() && known.insert(operation).second)
                additions.push_back(operation);
        }
    };
    collect(operations);
    // Collecting appends to the list being walked, so the loop goes by index, as iterators would
    // not survive growth. It thereby reaches dependencies of dependencies, and the set of known
    // operations ends it even when several share one.
    for (size_t index = 0; index < additions.size(); ++index)
        collect(additions[index]->dependencies());
    queue.addOperations(additions);
}

KVQQueueManager &KVQQueueManager::sharedInstance() {
    // Never deleted, so the queue is not torn down at exit.
    static auto &instance = *new KVQQueueManager;
    return instance;
}

void KVQQueueManager::enqueueBatchOfOperations(const Operations &operations, std::function<void()> completion) {
    if (completion)
        whenAllFinished(operations, std::move(completion));
    m_defaultQueue.addOperations(operations);
}

} // namespace qh
