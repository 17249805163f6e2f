/*
 * Interrupts scripts that outlast the time limit. The caller's thread sets a deadline and runs the
 * work, while a second thread waits for that deadline, which both touch only under the mutex.
 * Destruction wakes the second thread and joins it.
 */
#include "platform/script/ScriptWatchdog.h"

#include "platform/script/ScriptEngine.h"

namespace qh {

using SteadyClock = std::chrono::steady_clock;

ScriptWatchdog::ScriptWatchdog(ScriptEngine &engine) : m_engine(engine), m_thread([this] { watch(); }) {}

ScriptWatchdog::~ScriptWatchdog() {
    {
        const std::scoped_lock lock(m_mutex);
        m_isFinished = true;
    }
    m_finished.notify_one();
    m_thread.join();
}

bool ScriptWatchdog::run(const std::function<void()> &work) {
    std::unique_lock lock(m_mutex);
    m_deadline = SteadyClock::now() + kTimeLimit;
    // Held during the work, the lock would keep the watching thread from ever interrupting it.
    lock.unlock();
    work();
    lock.lock();
    // Cleared under the lock before the flag is read and reset, so that no late interrupt can hit
    // the next run.
    m_deadline.reset();

    const bool wasInterrupted = m_engine.isInterrupted();
    m_engine.setInterrupted(false);
    m_engine.clearError();
    return !wasInterrupted;
}

void ScriptWatchdog::watch() {
    // No sleep outlasts the limit, so a deadline set meanwhile needs no wake-up.
    std::unique_lock lock(m_mutex);
    while (!m_isFinished) {
        // With a limit of 10 s, an idle wait begun at 0 ends by 10; a deadline set at 4 falls at
        // 14, so the thread wakes at 10, sees it and waits until 14.
        m_finished.wait_until(lock, m_deadline.value_or(SteadyClock::now() + kTimeLimit));
        if (m_deadline && *m_deadline <= SteadyClock::now()) {
            m_engine.setInterrupted(true);
            m_deadline.reset();
        }
    }
}

} // namespace qh
