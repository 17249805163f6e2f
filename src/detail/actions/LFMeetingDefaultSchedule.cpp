/*
 * Proposes a one-hour slot for a new meeting: 8:00 on the event's first day if it is still ahead,
 * 8:00 on its last day if it is over, and otherwise the next quarter hour from now.
 */
#include "detail/actions/LFMeetingDefaultSchedule.h"

#include "model/event/Event.h"
#include "platform/Clock.h"

namespace qh {
namespace {

constexpr qint64 kQuarterHour = 15 * 60;

QDateTime setTimeTo8am(const QDateTime &day, const Event &event) {
    // A missing or unknown zone name ends up as UTC.
    const QTimeZone zone(event.timeZone.value_or(QString()).toUtf8());
    return lf_convertToUTCDateWithTimeZone(GregorianCalendar().lf_dateBySettingHour(8, 0, 0, day),
                                           zone.isValid() ? zone : QTimeZone::utc());
}

QDateTime nextQuarterHour(const QDateTime &date) {
    // Integer division drops the started quarter and the added one moves on, so 10:07 gives 10:15,
    // and exactly 10:15 gives 10:30.
    return QDateTime::fromSecsSinceEpoch((date.toSecsSinceEpoch() / kQuarterHour + 1) * kQuarterHour, Qt::UTC);
}

} // namespace

LFMeetingDefaultSchedule::LFMeetingDefaultSchedule(const Event &event) {
    const QDateTime now = Clock::now();
    // The stored days begin at midnight, but the event is on until the last of them ends at the venue.
    const auto position = event.eventDateRangePaddedByDays(0, now);
    // An event without the date a branch needs falls through to the quarter hour.
    if (event.startDate && position == Event::RangePosition::Before)
        m_startDate = setTimeTo8am(*event.startDate, event);
    else if (event.endDate && position == Event::RangePosition::After)
        m_startDate = setTimeTo8am(*event.endDate, event);
    else
        m_startDate = nextQuarterHour(now);
}

QDateTime LFMeetingDefaultSchedule::determineEndTime() const {
    return m_startDate.addSecs(4 * kQuarterHour);
}

} // namespace qh
