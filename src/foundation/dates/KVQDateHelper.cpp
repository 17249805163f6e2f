/*
 * Holds the shared text formats for dates and the conversions between instants and the selected
 * event's floating dates. Texts are read by trying one format after another; day bounds and steps
 * are left to a GregorianCalendar, in the event's zone for instants and in UTC for floating dates.
 * The event's zone is asked of the SelectedEventTimes port on each use, with only the last zone
 * found kept under a lock. The relative texts measure against Clock and pick the largest unit that
 * fits.
 */
#include "foundation/dates/KVQDateHelper.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Port.h"

#include <mutex>

namespace qh {
namespace {

// Made anew for each use so that it follows the selected event; without a known zone it works in
// UTC.
GregorianCalendar eventCalendar() {
    const auto zone = KVQDateHelper::eventTimezone();
    return zone ? GregorianCalendar(*zone) : GregorianCalendar();
}

QString countText(qint64 count, const QString &singular, const QString &plural) {
    // Only exactly one takes the singular, so zero reads as a plural.
    return formatText(count == 1 ? singular : plural, count);
}

} // namespace

const DateFormatter &KVQDateHelper::dbDateFormatter() {
    // The quoted Z is plain text, not a zone field, so the pattern is right only while the
    // formatter works in UTC.
    static const DateFormatter formatter(u"yyyy-MM-dd'T'HH:mm:ss'Z'");
    return formatter;
}

const DateFormatter &KVQDateHelper::dbDateWithMillisecondsFormatter() {
    static const DateFormatter formatter(u"yyyy-MM-dd HH:mm:ss.SSS");
    return formatter;
}

const DateFormatter &KVQDateHelper::dbDateTimeFormatter() {
    static const DateFormatter formatter(u"yyyy-MM-dd HH:mm:ss");
    return formatter;
}

const DateFormatter &KVQDateHelper::dbDateFormatterForEventStartEndDate() {
    static const DateFormatter formatter(u"yyyy-MM-dd");
    return formatter;
}

const DateFormatter &KVQDateHelper::dbDateFormatterForAttendeeDates() {
    static const DateFormatter formatter(u"yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
    return formatter;
}

const DateFormatter &KVQDateHelper::httpDateFormatter() {
    static const DateFormatter formatter(u"EEE, dd MMM yyyy HH:mm:ss zzz");
    return formatter;
}

const DateFormatter &KVQDateHelper::rfc3339DateFormatter() {
    // Here the Z is unquoted and stands for the offset, which the text itself carries.
    static const DateFormatter formatter(u"yyyy-MM-dd'T'HH:mm:ssZ");
    return formatter;
}

std::optional<QDateTime> KVQDateHelper::dateFromDbString(const Value &value) {
    const MaybeText text = value.asText();
    if (!text || text->isEmpty())
        return std::nullopt;
    // Whatever follows the milliseconds, more digits or a zone, is ignored.
    constexpr qsizetype kLengthWithMilliseconds = 23;
    // The limit is the exact length of "yyyy-MM-dd HH:mm:ss.SSS", so "2016-05-01 14:00:00.1234567"
    // is read up to .123. A shorter text is tried whole.
    if (auto date = dbDateWithMillisecondsFormatter().dateFromString(QStringView(*text).left(kLengthWithMilliseconds)))
        return date;
    // These formats get the uncut text, and the first that accepts it wins. The list holds
    // functions, so a formatter is made only when its turn comes.
    for (const auto formatter :
         {dbDateFormatter, dbDateTimeFormatter, dbDateFormatterForAttendeeDates, rfc3339DateFormatter}) {
        if (auto date = formatter().dateFromString(*text))
            return date;
    }
    logDebug("ERROR: Unable to parse date/time string! %@", *text);
    return std::nullopt;
}

std::optional<QDateTime> KVQDateHelper::dateFromHttpDateString(const QString &text) {
    return httpDateFormatter().dateFromString(text);
}

std::optional<QDateTime> KVQDateHelper::parseRFC3339Date(const QString &text) {
    return rfc3339DateFormatter().dateFromString(text);
}

QString KVQDateHelper::restUrlDateStringWithDate(const QDateTime &date) {
    return dbDateFormatter().stringFromDate(date);
}

QString KVQDateHelper::dateCompareStringOnDayBoundsWithDate(const QDateTime &date) {
    const QString day = dbDateFormatterForEventStartEndDate().stringFromDate(date);
    // The bounds work by text order. The bare day sorts before any text that continues it, and
    // "23:59:9999" sorts after "23:59:59.999" because its 9 meets a 5 where the seconds begin.
    return formatText("'%@' and '%@ 23:59:9999'", day, day);
}

std::optional<QTimeZone> KVQDateHelper::eventTimezone() {
    // The port is asked before the lock is taken, so its code never runs while the mutex is held.
    const QByteArray name = port<SelectedEventTimes>().timeZoneName().value_or(QString()).toUtf8();
    if (name.isEmpty())
        return std::nullopt;
    // Finding a zone by name is slow, and every row of a schedule asks for the same one.
    static std::mutex mutex;
    static QByteArray lastName;
    static QTimeZone lastZone;
    const std::scoped_lock lock(mutex);
    // A name that yields no valid zone is remembered too, so it is not looked up again on each
    // call. Name and zone must change together under the lock.
    if (name != lastName) {
        lastName = name;
        lastZone = QTimeZone(name);
    }
    return lastZone.isValid() ? std::optional(lastZone) : std::nullopt;
}

QTimeZone KVQDateHelper::appTimezone() {
    return Clock::deviceZone();
}

QDateTime KVQDateHelper::convertToLocal(const QDateTime &instant) {
    // Without an event zone the offset is zero, and only the fraction of a second is lost.
    return lf_convertToDbDateWithTimeZone(instant, eventCalendar().timeZone());
}

QDateTime KVQDateHelper::convertToUTCFromLocalDate(const QDateTime &floatingDate,
                                                   const std::optional<QTimeZone> &zone) {
    return zone ? lf_convertToUTCDateWithTimeZone(floatingDate, *zone) : floatingDate;
}

std::optional<QDateTime> KVQDateHelper::convertUTCDate(const QDateTime &date, const std::optional<QTimeZone> &zone) {
    // Unlike convertToLocal, this takes the offset of the present, not that of the date, and keeps
    // the milliseconds.
    return zone ? std::optional(date.addSecs(zone->offsetFromUtc(Clock::now()))) : std::nullopt;
}

QDateTime KVQDateHelper::midnightNightBeforeFromDate(const QDateTime &date) {
    return eventCalendar().dateStartOfDay(date);
}

QDateTime KVQDateHelper::midnightNextDayFromDate(const QDateTime &date) {
    // Steps a calendar day from midnight instead of adding 24 hours, since a day on which the
    // clocks change is longer or shorter.
    return eventCalendar().dateDayAfter(midnightNightBeforeFromDate(date));
}

QDateTime KVQDateHelper::addComponentsToLocalDate(const DateComponents &components, const QDateTime &date) {
    return eventCalendar().dateByAddingComponents(components, date);
}

QDateTime KVQDateHelper::midnightUtcNightBeforeFromDate(const QDateTime &date) {
    return date.toUTC().date().startOfDay(Qt::UTC);
}

QDateTime KVQDateHelper::midnightUtcNextDayFromDate(const QDateTime &date) {
    return midnightUtcNightBeforeFromDate(date).addDays(1);
}

QDateTime KVQDateHelper::addComponentsToUTCDate(const DateComponents &components, const QDateTime &date) {
    return GregorianCalendar().dateByAddingComponents(components, date);
}

DateComponents KVQDateHelper::components(std::initializer_list<CalendarUnit> units, const QDateTime &start,
                                         const QDateTime &end) {
    return GregorianCalendar().components(units, start, end);
}

KVQDateHelper::RangePosition KVQDateHelper::testDate(const QDateTime &date, const QDateTime &start,
                                                     const QDateTime &end) {
    if (date < start)
        return RangePosition::Before;
    return date > end ? RangePosition::After : RangePosition::Within;
}

std::optional<DateComponents> KVQDateHelper::daysUntilEventStartDate() {
    const auto startDate = port<SelectedEventTimes>().startDate();
    if (!startDate)
        return std::nullopt;
    // Both ends must be floating dates for the difference to count event days. At 22:00 UTC on 1
    // May, a zone three hours ahead already has 2 May, so a start at 09:00 on 4 May is 2 days and
    // 9 hours away. After the start the amounts turn negative.
    const QDateTime today = midnightUtcNightBeforeFromDate(convertToLocal(Clock::now()));
    return components({CalendarUnit::Day, CalendarUnit::Hour}, today, *startDate);
}

QString KVQDateHelper::relativeDateStringForDate(const QDateTime &date, const std::optional<QDateTime> &reference) {
    using namespace QuillhavenStrings;
    // The division cuts off, so 59 seconds count as 0 minutes. A date after the reference gives
    // zero or less and also reads as moments ago.
    const qint64 minutes = date.secsTo(reference ? *reference : Clock::now()) / 60;
    if (minutes <= 0)
        return DateHelperMomentsAgo();
    if (minutes < 60)
        return countText(minutes, DateHelperOneMinute(), DateHelperMinutes());
    if (minutes < 24 * 60)
        return countText(minutes / 60, DateHelperOneHour(), DateHelperHours());
    // Made on each call, so it follows changes of locale and device zone.
    return DateFormatter(u"E, dd MMM", DateFormatter::currentLocale()).inTimeZone(appTimezone()).stringFromDate(date);
}

MaybeText KVQDateHelper::relativeDateStringForDateString(const Value &text) {
    const auto date = dateFromDbString(text);
    return date ? MaybeText(relativeDateStringForDate(*date)) : std::nullopt;
}

MaybeText KVQDateHelper::relativeDateStringForHttpDateString(const QString &text) {
    const auto date = dateFromHttpDateString(text);
    return date ? MaybeText(relativeDateStringForDate(*date)) : std::nullopt;
}

QString KVQDateHelper::relativeDateStringAgoSinceDate(const std::optional<QDateTime> &date) {
    using namespace QuillhavenStrings;
    if (!date)
        return {};
    // The device's clock may lag behind the server's, and nothing happened "-3 seconds ago".
    const qint64 seconds = std::max<qint64>(0, date->secsTo(Clock::now()));
    // Whole units are cut off, never rounded up: 7,199 seconds read as one hour, and six days and
    // 23 hours as six days.
    const qint64 days = seconds / 86'400;
    if (days >= 7)
        return DateFormatter::fromStyles(DateFormatter::Style::Medium, DateFormatter::Style::None)
            .stringFromDate(*date);
    if (days > 0)
        return countText(days, SocialContentOneDayAgo(), SocialContentDaysAgo());
    if (seconds >= 3600)
        return countText(seconds / 3600, SocialContentOneHourAgo(), SocialContentHoursAgo());
    if (seconds >= 60)
        return countText(seconds / 60, SocialContentOneMinuteAgo(), SocialContentMinutesAgo());
    return countText(seconds, SocialContentOneSecondAgo(), SocialContentSecondsAgo());
}

MaybeText KVQDateHelper::adjust24HrTimeStringTo12Hr(const QString &time) {
    if (time.size() <= 3)
        return std::nullopt;
    const qint64 hour = Value(time).toInteger();
    // Hours 0 and 12 both show as 12, told apart by AM and PM. The minutes are copied as text,
    // which keeps "05" intact and drops any seconds after them.
    return formatText("%d:%@ %@", hour % 12 == 0 ? 12 : hour % 12, time.section(u':', 1, 1), hour < 12 ? "AM" : "PM");
}

QString KVQDateHelper::adjustLocalTimeStringToUTC(const QString &time) {
    if (!time.contains(u':'))
        return u"00:00"_s;
    // Uses the offset of the present, cut to whole hours. With the zone three hours ahead, "01:05"
    // gives -2, which wraps to 22, and the result is "22:5".
    qint64 hour = time.section(u':', 0, 0).toInt() - eventCalendar().timeZone().offsetFromUtc(Clock::now()) / 3600;
    if (hour < 0)
        hour += 24;
    else if (hour > 24)
        hour -= 24;
    return formatText("%d:%d", hour, Value(time.section(u':', 1, 1)).toInteger());
}

} // namespace qh
