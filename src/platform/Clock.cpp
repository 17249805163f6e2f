/*
 * Derives date and uptime from a base, either the system's or a frozen one, plus an offset for
 * each, all in one locked state. `advance` raises both offsets by equal steps and pauses at each
 * due timer, so that a callback sees the moment at which it was due.
 */
#include "platform/Clock.h"

#include "platform/TimerSchedule.h"

#include <mutex>
#include <optional>

namespace qh {
namespace {

using std::chrono::milliseconds;

milliseconds systemUptime() {
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

struct ClockState {
    std::mutex mutex;
    std::optional<QDateTime> frozenDate;
    milliseconds frozenUptime{};
    milliseconds dateOffset{};
    milliseconds uptimeOffset{};
    std::optional<QTimeZone> zone;

    milliseconds uptime() const { return (frozenDate ? frozenUptime : systemUptime()) + uptimeOffset; }
};

ClockState &state() {
    static auto *instance = new ClockState;
    return *instance;
}

void skipTo(milliseconds uptime) {
    const std::scoped_lock lock(state().mutex);
    // Never steps back, even if a timer's callback has already moved the clock beyond this point.
    const auto step = std::max(uptime - state().uptime(), 0ms);
    state().dateOffset += step;
    state().uptimeOffset += step;
}

} // namespace

QDateTime Clock::now() {
    const std::scoped_lock lock(state().mutex);
    const QDateTime base = state().frozenDate ? *state().frozenDate : QDateTime::currentDateTimeUtc();
    return base.addMSecs(state().dateOffset.count());
}

milliseconds Clock::uptime() {
    const std::scoped_lock lock(state().mutex);
    return state().uptime();
}

QTimeZone Clock::deviceZone() {
    const std::scoped_lock lock(state().mutex);
    return state().zone ? *state().zone : QTimeZone::systemTimeZone();
}

void Clock::setDeviceZone(const QTimeZone &zone) {
    const std::scoped_lock lock(state().mutex);
    state().zone = zone;
}

void Clock::freeze(const QDateTime &instant) {
    const std::scoped_lock lock(state().mutex);
    // A second freeze keeps the first base, so uptime does not jump.
    if (!state().frozenDate)
        state().frozenUptime = systemUptime();
    state().frozenDate = instant.toUTC();
    state().dateOffset = 0ms;
}

void Clock::advance(Seconds span) {
    const auto target = uptime() + std::chrono::round<milliseconds>(span);
    auto &schedule = TimerSchedule::shared();
    // Asked anew each round, since firing may change what is due next. The clock's own lock is
    // free meanwhile, so callbacks can read the time.
    for (auto due = schedule.nextDue(); due && *due <= target; due = schedule.nextDue()) {
        skipTo(*due);
        schedule.fireDue();
    }
    skipTo(target);
    schedule.fireDue();
}

void Clock::reset() {
    const std::scoped_lock lock(state().mutex);
    // Must come before the thaw, as `uptime` depends on `frozenDate`. With 105 s shown and 130 s
    // on the system, the offset becomes -25 s and uptime goes on from 105 s.
    state().uptimeOffset = state().uptime() - systemUptime();
    state().frozenDate.reset();
    state().dateOffset = 0ms;
    state().zone.reset();
}

} // namespace qh
