/*
 * Decides whether and on which thread a callback runs, according to what its owner refers to: a
 * QObject, a Lifetime, a weakly held object or nothing. A Lifetime's state lists the threads now
 * inside its callbacks, so that ending it can wait for them. Owners share that state, which
 * therefore outlives the Lifetime itself.
 */
#include "platform/Owner.h"

#include "platform/Dispatch.h"

#include <QScopeGuard>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace qh {

struct Lifetime::State {
    void run(const std::function<void()> &callback) {
        std::unique_lock lock(mutex);
        if (!isAlive)
            return;
        // A thread appears once for each callback it is inside, as callbacks can nest. Erasing by
        // iterator later removes this visit only.
        const auto visit = visitors.insert(std::this_thread::get_id());
        lock.unlock();
        const auto leave = qScopeGuard([&] {
            lock.lock();
            visitors.erase(visit);
            visitorLeft.notify_all();
        });
        callback();
    }

    /// A callback may end its own lifetime, so only other threads are waited for.
    void end() {
        std::unique_lock lock(mutex);
        isAlive = false;
        // With visitors A, A and B, a call from A waits while 3 differs from 2, and goes on once B
        // has left.
        visitorLeft.wait(lock, [this] { return visitors.size() == visitors.count(std::this_thread::get_id()); });
    }

    // Atomic because Owner::isAlive() reads it without the mutex. run() tests it under the mutex,
    // so nobody enters after end() has cleared it.
    std::atomic<bool> isAlive = true;
    std::mutex mutex;
    std::condition_variable visitorLeft;
    std::multiset<std::thread::id> visitors;
};

Lifetime::Lifetime() : m_state(std::make_shared<State>()) {}

Lifetime::~Lifetime() {
    m_state->end();
}

void Lifetime::reset() {
    // The new state is in place before the wait for the old one begins. Owners made earlier keep
    // the old state, which stays dead.
    std::exchange(m_state, std::make_shared<State>())->end();
}

Owner::Owner(const QObject *object) : m_subject(QPointer<const QObject>(object)), m_needsMainThread(true) {}

Owner::Owner(const Lifetime &lifetime) : m_subject(lifetime.m_state) {}

Owner Owner::onMainThread() const {
    Owner owner = *this;
    owner.m_needsMainThread = true;
    return owner;
}

bool Owner::isAlive() const {
    if (const auto *object = std::get_if<QPointer<const QObject>>(&m_subject))
        return !object->isNull();
    if (const auto *state = std::get_if<std::shared_ptr<Lifetime::State>>(&m_subject))
        return (*state)->isAlive;
    if (const auto *shared = std::get_if<std::weak_ptr<const void>>(&m_subject))
        return !shared->expired();
    return true;
}

void Owner::run(std::function<void()> callback) const {
    if (m_needsMainThread && !isMainThread()) {
        mainQueue().async(*this, std::move(callback));
    } else if (const auto *state = std::get_if<std::shared_ptr<Lifetime::State>>(&m_subject)) {
        std::shared_ptr(*state)->run(callback); // The copy outlives this Owner, which the callback may destroy.
    } else if (const auto *shared = std::get_if<std::weak_ptr<const void>>(&m_subject)) {
        // Holding the object here keeps it from being destroyed in the middle of the callback.
        if (const auto keepAlive = shared->lock())
            callback();
    } else if (isAlive()) {
        // A QObject owner gets here only on the main thread, where such objects live, so it cannot
        // vanish between the check and the call.
        callback();
    }
}

} // namespace qh
