#pragma once

#include <QtGlobal>

namespace qh {

/// Splits an interval in seconds into whole units, as a countdown shows them. A negative interval counts as none.
class KVQTimeIntervalHelper {
public:
    static constexpr qint64 daysInTimeInterval(double seconds) { return whole(seconds) / 86'400; }
    static constexpr qint64 hoursInTimeInterval(double seconds) { return whole(seconds) / 3600; }
    static constexpr qint64 minutesInTimeInterval(double seconds) { return whole(seconds) / 60; }
    static constexpr qint64 hoursSinceDayInTimeInterval(double seconds) { return hoursInTimeInterval(seconds) % 24; }
    static constexpr qint64 minutesSinceHourInTimeInterval(double seconds) {
        return minutesInTimeInterval(seconds) % 60;
    }
    static constexpr qint64 secondsSinceMinuteInTimeInterval(double seconds) { return whole(seconds) % 60; }

private:
    static constexpr qint64 whole(double seconds) { return seconds > 0 ? qint64(seconds) : 0; }
};

} // namespace qh
