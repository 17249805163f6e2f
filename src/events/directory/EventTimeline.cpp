/*
 * Gives the device's current calendar day, written as that day's midnight in UTC.
 */
#include "events/directory/EventTimeline.h"

#include "platform/Clock.h"

namespace qh {

QDateTime EventTimeline::today() {
    return Clock::now().toTimeZone(Clock::deviceZone()).date().startOfDay(Qt::UTC);
}

} // namespace qh
