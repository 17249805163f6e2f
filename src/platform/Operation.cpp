/*
 * Takes an operation through Waiting, Executing, Finishing and Done, under one mutex that guards
 * its state and lists. run() claims the operation, start() does the work, and finish() calls the
 * completions and then the followers. Callbacks are called with the mutex released, so they may
 * call back into the operation.
 */
#include "platform/Operation.h"

#include <utility>

namespace qh {

void Operation::run() {
    {
        const std::scoped_lock lock(m_mutex);
        if (m_state != State::Waiting)
            return;
        m_state = State::Executing;
    }
    // Finishing may drop the last outside reference while start() is still on the stack. Unlike
    // shared_from_this(), this gives null instead of throwing when no shared_ptr holds the object.
    const auto keepAlive = weak_from_this().lock();
    start();
}

void Operation::start() {
    if (!isCancelled())
        main();
    finish();
}

void Operation::finish() {
    const auto keepAlive = weak_from_this().lock();
    std::unique_lock lock(m_mutex);
    if (m_state >= State::Finishing)
        return;
    m_state = State::Finishing;
    // Both lists are moved out under the lock but destroyed when the function returns, with the
    // mutex free, so destructors that run then cannot deadlock on it.
    const auto dependencies = std::exchange(m_dependencies, {});
    const auto completions = std::exchange(m_completions, {});
    lock.unlock();

    for (const auto &completion : completions)
        completion();

    // Done is set only after the completions have returned, which is what waitUntilFinished()
    // relies on. Followers added while they ran are still in the list and are taken here.
    lock.lock();
    m_state = State::Done;
    const auto followers = std::exchange(m_followers, {});
    m_done.notify_all();
    lock.unlock();

    for (const auto &follower : followers)
        follower();
}

void Operation::cancel() {
    const std::scoped_lock lock(m_mutex);
    // From Finishing on the flag is fixed, so completions see a settled answer.
    if (m_state < State::Finishing)
        m_cancelled = true;
}

bool Operation::isCancelled() const {
    const std::scoped_lock lock(m_mutex);
    return m_cancelled;
}

bool Operation::isExecuting() const {
    const std::scoped_lock lock(m_mutex);
    return m_state == State::Executing;
}

bool Operation::isFinished() const {
    const std::scoped_lock lock(m_mutex);
    return m_state >= State::Finishing;
}

void Operation::addDependency(const OperationPtr &other) {
    const std::scoped_lock lock(m_mutex);
    if (other)
        m_dependencies.push_back(other);
}

Operations Operation::dependencies() const {
    const std::scoped_lock lock(m_mutex);
    return m_dependencies;
}

void Operation::addCompletion(std::function<void()> completion) {
    if (!completion)
        return;
    std::unique_lock lock(m_mutex);
    // finish() takes the list as it enters Finishing; a completion added later would never be
    // called from there, so the adding thread calls it.
    if (m_state < State::Finishing) {
        m_completions.push_back(std::move(completion));
        return;
    }
    lock.unlock();
    completion();
}

void Operation::whenDone(std::function<void()> call) {
    std::unique_lock lock(m_mutex);
    if (m_state != State::Done) {
        m_followers.push_back(std::move(call));
        return;
    }
    lock.unlock();
    call();
}

void Operation::waitUntilFinished() const {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_state == State::Done; });
}

void BlockOperation::start() {
    // Let go of what the block holds as soon as it has run; it often holds the operation's owner.
    if (const auto block = std::exchange(m_block, {}); block && !isCancelled())
        block();
    finish();
}

} // namespace qh
