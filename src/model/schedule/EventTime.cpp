/*
 * Converts an event-local time to a real instant before comparing it with the clock.
 */
#include "model/schedule/EventTime.h"

#include "foundation/dates/KVQDateHelper.h"
#include "platform/Clock.h"

namespace qh {

QDateTime instantOfEventTime(const QDateTime &localTime) {
    return KVQDateHelper::convertToUTCFromLocalDate(localTime, KVQDateHelper::eventTimezone());
}

bool eventTimeHasPassed(const std::optional<QDateTime> &localTime) {
    return localTime && Clock::now() > instantOfEventTime(*localTime);
}

// Only the dates count: 23:00 to 01:00 passes, 09:00 to 17:00 on one day does not.
bool endsOnALaterDay(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end) {
    return start && end && end->date() > start->date();
}

} // namespace qh
