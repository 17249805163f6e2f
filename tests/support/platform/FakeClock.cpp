/*
 * Freezes the shared Clock and moves it from one due timer to the next.
 */
#include "support/platform/FakeClock.h"

#include "platform/TimerSchedule.h"
#include "support/platform/Wait.h"

namespace qh::test {

QDateTime instant(const char *isoText) {
    return QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODateWithMs).toUTC();
}

FakeClock::FakeClock(const QDateTime &start) {
    Clock::freeze(start);
}

FakeClock::~FakeClock() {
    Clock::reset();
}

void FakeClock::advance(Seconds span) {
    const auto target = Clock::uptime() + std::chrono::round<std::chrono::milliseconds>(span);
    drainMainQueue();
    while (Clock::uptime() < target) {
        // With timers due after 2 and 5 seconds, advancing by 3 stops at 2, runs what is queued,
        // then goes to 3.
        Clock::advance(std::min(TimerSchedule::shared().nextDue().value_or(target), target) - Clock::uptime());
        drainMainQueue();
    }
}

} // namespace qh::test
