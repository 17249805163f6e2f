/*
 * Gives every added operation a rising place number, which moves from `ready` to `executing` and
 * is erased when the operation is done. Operations start when one becomes ready, one retires or
 * the limit changes. The callbacks hold State by shared_ptr, so what was added still runs after
 * the queue object is gone.
 */
#include "platform/OperationQueue.h"

#include "platform/Dispatch.h"

#include <atomic>
#include <map>
#include <set>

namespace qh {

struct OperationQueue::State : std::enable_shared_from_this<State> {
    using Place = std::uint64_t;

    std::mutex mutex;
    int limit = kUnlimited;
    Place nextPlace = 0;
    std::map<Place, OperationPtr> operations;
    // Places whose dependencies are done but which have no free slot yet. The set is sorted, so
    // the earliest added starts first.
    std::set<Place> ready;
    std::set<Place> executing;

    Place admit(const OperationPtr &operation) {
        const std::scoped_lock lock(mutex);
        operations.emplace(nextPlace, operation);
        return nextPlace++;
    }

    void markReady(Place place) {
        const std::scoped_lock lock(mutex);
        // The operation may have been run outside the queue and be retired before its dependencies
        // are done; its place must then not come back.
        if (operations.contains(place))
            ready.insert(place);
        startReadyOperations();
    }

    void retire(Place place) {
        const std::scoped_lock lock(mutex);
        operations.erase(place);
        ready.erase(place);
        executing.erase(place);
        startReadyOperations();
    }

    /// Needs the lock.
    void startReadyOperations() {
        // With a limit of 2, places 3 and 5 executing and 6 and 7 ready, nothing starts; once 3
        // retires, 6 starts and 7 waits on. A limit of 0 starts nothing, and lowering the limit
        // leaves running operations alone.
        while (!ready.empty() && (limit == kUnlimited || std::ssize(executing) < limit)) {
            const Place place = *executing.insert(ready.extract(ready.begin())).position;
            // The task holds its own reference, so the operation survives run() even though
            // retire() erases it from the map meanwhile.
            globalQueue().async([operation = operations.at(place)] { operation->run(); });
        }
    }
};

OperationQueue::OperationQueue(int maxConcurrentOperationCount) : m_state(std::make_shared<State>()) {
    m_state->limit = maxConcurrentOperationCount;
}

int OperationQueue::maxConcurrentOperationCount() const {
    const std::scoped_lock lock(m_state->mutex);
    return m_state->limit;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    const std::scoped_lock lock(m_state->mutex);
    m_state->limit = count;
    m_state->startReadyOperations();
}

void OperationQueue::addOperation(const OperationPtr &operation) {
    const auto place = m_state->admit(operation);
    operation->whenDone([state = m_state, place] { state->retire(place); });

    const Operations dependencies = operation->dependencies();
    // The extra count belongs to the countDown() at the end, so the operation cannot become ready
    // while dependencies are still being registered. With two dependencies already done, 3 falls
    // to 2 and 1 in the loop and to 0 after it; with none, the last call alone makes it ready.
    const auto remaining = std::make_shared<std::atomic_size_t>(dependencies.size() + 1);
    const auto countDown = [state = m_state, place, remaining] {
        if (--*remaining == 0)
            state->markReady(place);
    };
    for (const auto &dependency : dependencies)
        dependency->whenDone(countDown);
    countDown();
}

OperationPtr OperationQueue::addOperation(std::function<void()> block) {
    const auto operation = std::make_shared<BlockOperation>(std::move(block));
    addOperation(operation);
    return operation;
}

void OperationQueue::addOperations(const Operations &operations) {
    for (const auto &operation : operations)
        addOperation(operation);
}

Operations OperationQueue::operations() const {
    const std::scoped_lock lock(m_state->mutex);
    Operations unfinished;
    for (const auto &[place, operation] : m_state->operations) {
        // This takes the operation's mutex while holding the queue's. The reverse order would risk
        // deadlock, and does not arise because an operation calls retire() with its own mutex
        // released.
        if (!operation->isFinished())
            unfinished.push_back(operation);
    }
    return unfinished;
}

int OperationQueue::operationCount() const {
    return int(operations().size());
}

void OperationQueue::cancelAllOperations() {
    // Last first, or ending a running operation could start one that is not cancelled yet.
    const Operations all = operations();
    for (auto operation = all.rbegin(); operation != all.rend(); ++operation)
        (*operation)->cancel();
}

void OperationQueue::waitUntilAllOperationsAreFinished() const {
    // The list is read afresh after each wait, since running work may add more operations.
    for (Operations all = operations(); !all.empty(); all = operations())
        all.back()->waitUntilFinished();
}

void whenAllFinished(const Operations &operations, std::function<void()> completion) {
    if (!completion)
        return;
    const auto last = std::make_shared<BlockOperation>(
        [completion = std::move(completion)]() mutable { mainQueue().async(std::move(completion)); });
    for (const auto &operation : operations)
        last->addDependency(operation);
    // This queue is destroyed at the end of the statement; the callbacks registered on the
    // operations keep its State. With no operations to wait for, `last` is ready at once.
    OperationQueue().addOperation(last);
}

} // namespace qh
