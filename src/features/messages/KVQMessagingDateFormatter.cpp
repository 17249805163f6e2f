/*
 * Words a message's date by its age, testing today, then yesterday, then the distance in days, and
 * leaving the weekday name as what remains. One calendar's zone serves the tests, the times and
 * the weekday, so that they agree on where a day begins.
 */
#include "features/messages/KVQMessagingDateFormatter.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Clock.h"
#include "platform/DateFormatter.h"
#include "platform/Format.h"

namespace qh {

KVQMessagingDateFormatter KVQMessagingDateFormatter::defaultMessagingDateFormatter() {
    return {Clock::deviceZone(), DateFormatter::currentLocale()};
}

KVQMessagingDateFormatter::KVQMessagingDateFormatter(const QTimeZone &zone, const QLocale &locale)
    : m_calendar(zone), m_locale(locale) {}

QString KVQMessagingDateFormatter::stringFromDate(const QDateTime &date) const {
    using Style = DateFormatter::Style;
    const auto format = [&](Style dateStyle, Style timeStyle) {
        return DateFormatter::fromStyles(dateStyle, timeStyle, m_locale)
            .inTimeZone(m_calendar.timeZone())
            .stringFromDate(date);
    };
    if (m_calendar.dateIsToday(date))
        return format(Style::None, Style::Short);
    if (m_calendar.dateIsYesterday(date))
        return formatText(QuillhavenStrings::MessagingYesterday(), format(Style::None, Style::Short));
    // The distance has no sign: 3 days either way give the weekday, 7 still do, and 8 give the
    // short date.
    if (numberOfDaysSinceTodayForDate(date) > 7)
        return format(Style::Short, Style::None);
    return weekdayStringForDate(date);
}

QString KVQMessagingDateFormatter::weekdayStringForDate(const QDateTime &date) const {
    // Near midnight the weekday depends on the zone, hence the conversion first. An invalid date
    // gives an empty string.
    return date.isValid() ? m_locale.dayName(date.toTimeZone(m_calendar.timeZone()).date().dayOfWeek()) : QString();
}

qint64 KVQMessagingDateFormatter::numberOfDaysSinceTodayForDate(const QDateTime &date) const {
    return std::abs(m_calendar.components({CalendarUnit::Day}, date, Clock::now()).day);
}

} // namespace qh
