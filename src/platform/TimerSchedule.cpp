/*
 * Keeps the pending calls in a map sorted by due time and wakes the main thread with a single
 * timer set for the earliest. Calls may be added and removed on any thread; the wake-up timer is
 * touched on the main thread only. Each wake-up runs what is due, outside the lock, and then arms
 * the timer for the next call.
 */
#include "platform/TimerSchedule.h"

#include "platform/Clock.h"
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace qh {

using std::chrono::milliseconds;

TimerSchedule &TimerSchedule::shared() {
    static auto *instance = new TimerSchedule;
    return *instance;
}

TimerSchedule::Ticket TimerSchedule::add(milliseconds delay, std::function<void()> call) {
    const std::scoped_lock lock(m_mutex);
    // The serial orders calls due at the same moment: (500, 3) runs before (500, 4). A negative
    // delay counts as none.
    const Ticket ticket{Clock::uptime() + std::max(delay, 0ms), m_serial++};
    m_calls.emplace(ticket, std::move(call));
    // Only a new earliest call needs an earlier wake-up.
    if (m_calls.begin()->first == ticket)
        mainQueue().async([this] { armWakeUp(); });
    return ticket;
}

void TimerSchedule::remove(const Ticket &ticket) {
    std::unique_lock lock(m_mutex);
    // A ticket that has already fired finds nothing here, which is harmless.
    const auto removed = m_calls.extract(ticket);
    lock.unlock(); // What the call holds may own timers itself.
}

std::optional<milliseconds> TimerSchedule::nextDue() const {
    const std::scoped_lock lock(m_mutex);
    if (m_calls.empty())
        return std::nullopt;
    return m_calls.begin()->first.first;
}

void TimerSchedule::fireDue() {
    // Calls added meanwhile wait for the next turn, so a timer without delay cannot starve the event loop.
    std::unique_lock lock(m_mutex);
    // At 1000 ms with the next serial 7, (1000, 6) still runs, while a call added now gets at
    // least (1000, 7) and is not below the limit.
    const Ticket limit{Clock::uptime(), m_serial};
    lock.unlock();

    while (const auto call = takeDue(limit))
        call();
    armWakeUp();
}

std::function<void()> TimerSchedule::takeDue(const Ticket &limit) {
    const std::scoped_lock lock(m_mutex);
    if (m_calls.empty() || m_calls.begin()->first >= limit)
        return {};
    return std::move(m_calls.extract(m_calls.begin()).mapped());
}

void TimerSchedule::armWakeUp() {
    const auto due = nextDue();
    if (!due)
        return;
    if (!m_wakeUp) {
        m_wakeUp = new QTimer(QCoreApplication::instance());
        m_wakeUp->setSingleShot(true);
        m_wakeUp->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_wakeUp, &QTimer::timeout, [this] { fireDue(); });
    }
    // An overdue call gives 0 ms. A wake-up that comes too early, after an hour's cap or a
    // removal, runs nothing and arms again.
    m_wakeUp->start(std::clamp<milliseconds>(*due - Clock::uptime(), 0ms, 1h));
}

} // namespace qh
