#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

class QTimer;

namespace qh {

/// Every pending timer of the process, ordered by `Clock::uptime`. Use `Timer` and `callAfter` instead of this.
class TimerSchedule {
public:
    /// When a call is due, and its place among those due at the same moment.
    using Ticket = std::pair<std::chrono::milliseconds, std::uint64_t>;

    static TimerSchedule &shared();

    Ticket add(std::chrono::milliseconds delay, std::function<void()> call);
    void remove(const Ticket &ticket);
    std::optional<std::chrono::milliseconds> nextDue() const;

    /// Runs the calls that are due. Main thread only.
    void fireDue();

private:
    std::function<void()> takeDue(const Ticket &limit);
    void armWakeUp();

    mutable std::mutex m_mutex;
    std::map<Ticket, std::function<void()>> m_calls;
    std::uint64_t m_serial = 0;
    QTimer *m_wakeUp = nullptr;
};

} // namespace qh
