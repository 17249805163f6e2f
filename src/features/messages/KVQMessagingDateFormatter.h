#pragma once

#include "foundation/dates/GregorianCalendar.h"

#include <QLocale>

namespace qh {

/// The time stamp of a conversation in "My Messages": the time for today, "Yesterday" with the time, the weekday up to
/// a week back, and the short date before that. Days are counted in the device's zone.
class KVQMessagingDateFormatter {
public:
    static KVQMessagingDateFormatter defaultMessagingDateFormatter();
    KVQMessagingDateFormatter(const QTimeZone &zone, const QLocale &locale);

    QString stringFromDate(const QDateTime &date) const;
    /// The full name of the date's weekday.
    QString weekdayStringForDate(const QDateTime &date) const;
    /// Whole days between the date and now, either way.
    qint64 numberOfDaysSinceTodayForDate(const QDateTime &date) const;

private:
    GregorianCalendar m_calendar;
    QLocale m_locale;
};

} // namespace qh
