#pragma once

#include "platform/Clock.h"

namespace qh::test {

/// The instant of an ISO 8601 text such as "2016-05-01T12:00:00Z".
QDateTime instant(const char *isoText);

/// Stops the clock while it lives. Timers then fire only in `advance`, or at once when they have no delay.
class FakeClock {
public:
    explicit FakeClock(const QDateTime &start = QDateTime::currentDateTimeUtc());
    ~FakeClock();

    /// Fires each timer on the way, and runs what it queued on the main thread before time moves on.
    void advance(Seconds span);
    /// Sets the date without firing timers.
    void setNow(const QDateTime &now) { Clock::freeze(now); }
    void setDeviceZone(const char *zoneName) { Clock::setDeviceZone(QTimeZone(zoneName)); }
};

} // namespace qh::test
