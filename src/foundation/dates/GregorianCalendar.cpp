/*
 * Does calendar arithmetic by shifting an instant to the zone's wall-clock reading, working on
 * that reading as if it were UTC, and turning it back with instantOfWallClock. The shifted
 * readings serve for date fields and comparisons and must not be mixed with real instants. The day
 * tests compare such readings, while the steps from day to day go through dateByAddingComponents.
 * The zone is the calendar's only state, so whatever depends on the present asks Clock on each
 * call.
 */
#include "foundation/dates/GregorianCalendar.h"

#include "platform/Clock.h"
#include "platform/DateFormatter.h"

#include <algorithm>
#include <limits>

namespace qh {
namespace {

struct UnitDescription {
    CalendarUnit unit;
    int DateComponents::*field;
    qint64 typicalSeconds;
};

// The order matters twice: lf_dateByAddingUnit indexes the table by the value of CalendarUnit, and
// components() relies on the largest unit coming first. The typical lengths are averages, a month
// being a twelfth of a year, and serve only for estimates.
constexpr UnitDescription kUnits[] = {
    {CalendarUnit::Year, &DateComponents::year, 31'556'952}, {CalendarUnit::Month, &DateComponents::month, 2'629'746},
    {CalendarUnit::Day, &DateComponents::day, 86'400},       {CalendarUnit::Hour, &DateComponents::hour, 3'600},
    {CalendarUnit::Minute, &DateComponents::minute, 60},     {CalendarUnit::Second, &DateComponents::second, 1},
};

QDateTime wholeSeconds(const QDateTime &date) {
    const QDateTime utc = date.toUTC();
    // The millisecond part is never negative, so this steps back to the start of the second:
    // 10:00:00.750 becomes 10:00:00.000.
    return utc.addMSecs(-utc.time().msec());
}

} // namespace

QDateTime lf_convertToUTCDateWithTimeZone(const QDateTime &floatingDate, const QTimeZone &zone) {
    return instantOfWallClock(wholeSeconds(floatingDate), zone);
}

QDateTime lf_convertToDbDateWithTimeZone(const QDateTime &instant, const QTimeZone &zone) {
    // The offset is the one in force at the instant itself, so summer time is respected: at two
    // hours ahead, 12:00 becomes 14:00.
    return wholeSeconds(instant).addSecs(zone.offsetFromUtc(instant));
}

GregorianCalendar::GregorianCalendar(const QTimeZone &zone) : m_zone(zone.isValid() ? zone : QTimeZone::utc()) {}

QDateTime GregorianCalendar::wallClock(const QDateTime &date) const {
    return date.toUTC().addSecs(m_zone.offsetFromUtc(date));
}

DateComponents GregorianCalendar::componentsFromDate(const QDateTime &date) const {
    const QDateTime reading = wallClock(date);
    const QDate day = reading.date();
    const QTime time = reading.time();
    return {day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second()};
}

QDateTime GregorianCalendar::dateFromComponents(const DateComponents &components) const {
    // Months are added to the 1st of January, so no short month can clip the day, and the days
    // follow. Month 14 of 2023 is thus February 2024, and day 0 is the last day of the month
    // before.
    const QDate day = QDate(components.year, 1, 1).addMonths(components.month - 1).addDays(components.day - 1);
    const qint64 seconds = components.hour * 3600LL + components.minute * 60LL + components.second;
    return instantOfWallClock(day.startOfDay(Qt::UTC).addSecs(seconds), m_zone);
}

QDateTime GregorianCalendar::dateByAddingComponents(const DateComponents &components, const QDateTime &date) const {
    QDateTime result = date.toUTC();
    // A purely elapsed amount skips the trip through the wall clock, because a reading that occurs
    // twice when clocks go back no longer tells which instant it came from.
    if (components.year != 0 || components.month != 0 || components.day != 0) {
        // Years and months go in one step, before the days, and a day that the target month lacks
        // is clipped: 31 January 2023 plus one month and one day is 28 February, then 1 March.
        const QDateTime reading = wallClock(date).addMonths(components.year * 12 + components.month);
        result = instantOfWallClock(reading.addDays(components.day), m_zone);
    }
    return result.addSecs(components.hour * 3600LL + components.minute * 60LL + components.second);
}

QDateTime GregorianCalendar::lf_dateByAddingUnit(CalendarUnit unit, int value, const QDateTime &date) const {
    DateComponents amount;
    amount.*kUnits[int(unit)].field = value;
    return dateByAddingComponents(amount, date);
}

QDateTime GregorianCalendar::lf_dateBySettingHour(int hour, int minute, int second, const QDateTime &date) const {
    const DateComponents day = componentsFromDate(date);
    return dateFromComponents({day.year, day.month, day.day, hour, minute, second});
}

DateComponents GregorianCalendar::components(std::initializer_list<CalendarUnit> units, const QDateTime &start,
                                             const QDateTime &end) const {
    constexpr qint64 kLargestCount = std::numeric_limits<int>::max() - 1;
    const int direction = end < start ? -1 : 1;
    DateComponents amount;
    // Milliseconds still to go after adding the amount found so far, counted towards the end in
    // both directions; negative once the end is passed.
    const auto remaining = [&] { return direction * dateByAddingComponents(amount, start).msecsTo(end); };
    // The table sets the order, so the order of the requested units and any repeats have no
    // effect.
    for (const UnitDescription &description : kUnits) {
        if (std::ranges::find(units, description.unit) == units.end())
            continue;
        // Months and days vary in length, so start one above the estimate and step back until the end is not passed.
        int &count = amount.*description.field;
        // The cap leaves room for the added one within an int. From 31 January to 1 March 2023, in
        // months and days, 29 days estimate 0 months, so 1 is tried and fits; the day left over
        // estimates 1, so 2 is tried, passes the end and drops to 1.
        count = direction * int(std::min(remaining() / 1000 / description.typicalSeconds, kLargestCount) + 1);
        while (count != 0 && remaining() < 0)
            count -= direction;
    }
    return amount;
}

QDateTime GregorianCalendar::dateStartOfDay(const MaybeDate &date) const {
    return lf_dateBySettingHour(0, 0, 0, date ? *date : Clock::now());
}

QDateTime GregorianCalendar::dateEndOfDay(const MaybeDate &date) const {
    // This is a whole second, so an instant within the fraction after 23:59:59 is later than the
    // end of its day.
    return lf_dateBySettingHour(23, 59, 59, date ? *date : Clock::now());
}

QDateTime GregorianCalendar::dateDayAfter(const QDateTime &date) const {
    return dateByAddingComponents({.day = 1}, date);
}

QDateTime GregorianCalendar::dateDayBefore(const QDateTime &date) const {
    return dateByAddingComponents({.day = -1}, date);
}

QDateTime GregorianCalendar::today() const {
    return dateStartOfDay(std::nullopt);
}

QDateTime GregorianCalendar::tomorrow() const {
    // Where clocks skip midnight, today() cannot read 00:00, and a step of one day would carry its
    // reading along; taking the start of the day again corrects that.
    return dateStartOfDay(dateDayAfter(today()));
}

QDateTime GregorianCalendar::yesterday() const {
    return dateStartOfDay(dateDayBefore(today()));
}

bool GregorianCalendar::dateIsToday(const MaybeDate &date) const {
    return isSameDayAsDate(date, today());
}

bool GregorianCalendar::dateIsTomorrow(const MaybeDate &date) const {
    return isSameDayAsDate(date, tomorrow());
}

bool GregorianCalendar::dateIsYesterday(const MaybeDate &date) const {
    return isSameDayAsDate(date, yesterday());
}

bool GregorianCalendar::dateIsStartOfDay(const MaybeDate &date) const {
    return date && *date == dateStartOfDay(date);
}

bool GregorianCalendar::dateIsEndOfDay(const MaybeDate &date) const {
    return date && *date == dateEndOfDay(date);
}

bool GregorianCalendar::isSameDayAsDate(const MaybeDate &date, const MaybeDate &other) const {
    // The days are those of the calendar's zone: 23:30 UTC and 00:30 UTC an hour later share a day
    // in a zone one hour ahead.
    return date && other && wallClock(*date).date() == wallClock(*other).date();
}

bool GregorianCalendar::isSameYearAsDate(const MaybeDate &date, const MaybeDate &other) const {
    return date && other && wallClock(*date).date().year() == wallClock(*other).date().year();
}

bool GregorianCalendar::isBeforeDay(const MaybeDate &date, const MaybeDate &day) const {
    return date && day && wallClock(*date).date() < wallClock(*day).date();
}

bool GregorianCalendar::isAfterDay(const MaybeDate &date, const MaybeDate &day) const {
    return isBeforeDay(day, date);
}

} // namespace qh
