/*
 * Turns dates into display texts and back by looking up one shared formatter for each style.
 * Ranges are put together from the same lookup, with the style of each side chosen by what the
 * other side or the present year already tells. The activity texts bypass the styles and use
 * patterns of their own.
 */
#include "foundation/dates/KVQDateFormatterManager.h"

#include "foundation/dates/KVQDateHelper.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <map>

namespace qh {

const DateFormatter &KVQDateFormatterManager::dateFormatterFromStyle(KVQDateStyle style) {
    using enum KVQDateStyle;
    using Style = DateFormatter::Style;
    // Built on the first call and never changed afterwards, so the references handed out stay
    // valid and need no lock.
    static const std::map<KVQDateStyle, DateFormatter> formatters{
        {ShortTime, DateFormatter::fromStyles(Style::None, Style::Short)},
        {ShortDate, DateFormatter::fromStyles(Style::Short, Style::None)},
        {ShortDateTime, DateFormatter::fromStyles(Style::Short, Style::Short)},
        {Database, KVQDateHelper::dbDateWithMillisecondsFormatter()},
        {MonthDay, DateFormatter::fromTemplate(u"MMMd")},
        {Weekday, DateFormatter(u"EEEE")},
        {DayOfMonth, DateFormatter(u"d")},
        {DatabaseDay, KVQDateHelper::dbDateFormatterForEventStartEndDate()},
        {Iso8601, KVQDateHelper::dbDateFormatterForAttendeeDates()},
        {WeekdayMonthDay, DateFormatter::fromTemplate(u"MMMMdEEEE")},
        {DayAndTime, DateFormatter::fromTemplate(u"EEEMMMdjjmm")},
        {DayYearAndTime, DateFormatter::fromTemplate(u"EEEMMMdyyyyjjmm")},
        {ServiceTimestamp, KVQDateHelper::dbDateFormatterForAttendeeDates()},
    };
    if (const auto entry = formatters.find(style); entry != formatters.end())
        return entry->second;
    // Reached only by a value without an entry in the map, such as a number cast to the enum. The
    // caller still gets a usable reference.
    logError("Unrecognized date formatter style");
    static const DateFormatter blank;
    return blank;
}

QString KVQDateFormatterManager::stringFromFormatter(KVQDateStyle style, const std::optional<QDateTime> &date) {
    return date ? dateFormatterFromStyle(style).stringFromDate(*date) : QString();
}

std::optional<QDateTime> KVQDateFormatterManager::dateFromFormatter(KVQDateStyle style, const QString &text) {
    return dateFormatterFromStyle(style).dateFromString(text);
}

QString KVQDateFormatterManager::dateStringForStartDate(const std::optional<QDateTime> &start,
                                                        const std::optional<QDateTime> &end) {
    using enum KVQDateStyle;
    // Works in UTC, which is right for floating dates: their day and year are compared as the
    // event's clocks show them.
    const GregorianCalendar calendar;
    const auto styleBeside = [&](const auto &date, const auto &other) {
        return calendar.isSameYearAsDate(date, other) ? DayAndTime : DayYearAndTime;
    };
    // The end is measured against the start, and the start against now. In 2016, a range from 31
    // December to 1 January shows the year only at its end. A missing date leaves its side of the
    // dash empty.
    const KVQDateStyle endStyle = calendar.isSameDayAsDate(start, end) ? ShortTime : styleBeside(end, start);
    return formatText("%@ - %@", stringFromFormatter(styleBeside(start, Clock::now()), start),
                      stringFromFormatter(endStyle, end));
}

QString KVQActivityDateHelper::dateStringFromDate(const QDateTime &date) {
    // Made on the first call, with the locale read at that moment.
    static const DateFormatter formatter(u"EEE, MMMM d", DateFormatter::currentLocale());
    return formatter.stringFromDate(date);
}

QString KVQActivityDateHelper::timeStringFromDate(const QDateTime &date) {
    static const DateFormatter formatter(u"h:mm a", DateFormatter::currentLocale());
    return formatter.stringFromDate(date);
}

QString KVQActivityDateHelper::dateTimeStringFromDate(const QDateTime &date) {
    return formatText("%@, %@", dateStringFromDate(date), timeStringFromDate(date));
}

} // namespace qh
