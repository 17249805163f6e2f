#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <chrono>

namespace qh {

using namespace std::chrono_literals;

/// A span of time. `2s`, `0.3s`, `250ms` and `Seconds(value)` all convert to it.
using Seconds = std::chrono::duration<double>;

/// The only source of the time and of the device's zone, so that tests can set both. Thread-safe.
class Clock {
public:
    /// The current instant, in UTC.
    static QDateTime now();
    /// Time since an arbitrary start that never jumps when the date is set. Timers run on it.
    static std::chrono::milliseconds uptime();

    static QTimeZone deviceZone();
    static void setDeviceZone(const QTimeZone &zone);

    /// Stops the clock at `instant`. From then on, only `advance` moves it.
    static void freeze(const QDateTime &instant);
    /// Moves the clock forward, firing each timer on the way at its own moment. Main thread only.
    static void advance(Seconds span);
    /// Returns to the system's time and zone.
    static void reset();
};

/// The time from `earlier` to `later`; negative when they are the other way round.
inline Seconds timeBetween(const QDateTime &earlier, const QDateTime &later) {
    return std::chrono::milliseconds(earlier.msecsTo(later));
}

} // namespace qh
