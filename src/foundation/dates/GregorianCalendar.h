#pragma once

#include <QDateTime>
#include <QTimeZone>

#include <initializer_list>
#include <optional>

namespace qh {

enum class CalendarUnit { Year, Month, Day, Hour, Minute, Second };

/// A calendar reading, or an amount of time in calendar units: `{.day = 1}`.
struct DateComponents {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const DateComponents &) const = default;
};

/// The instant that the zone's clocks show as the floating date's reading. Drops fractions of a second.
QDateTime lf_convertToUTCDateWithTimeZone(const QDateTime &floatingDate, const QTimeZone &zone);
/// The floating date of an instant: what the zone's clocks show, carried as UTC. Drops fractions of a second.
QDateTime lf_convertToDbDateWithTimeZone(const QDateTime &instant, const QTimeZone &zone);

/// Day arithmetic in one time zone, UTC by default, which suits floating dates. Every date it answers is in UTC.
class GregorianCalendar {
public:
    using MaybeDate = std::optional<QDateTime>;

    explicit GregorianCalendar(const QTimeZone &zone = QTimeZone::utc());

    const QTimeZone &timeZone() const { return m_zone; }

    DateComponents componentsFromDate(const QDateTime &date) const;
    /// Fields beyond their range carry over: the 32nd of January is the 1st of February.
    QDateTime dateFromComponents(const DateComponents &components) const;
    /// Years, months and days follow the wall clock; hours, minutes and seconds are elapsed time.
    QDateTime dateByAddingComponents(const DateComponents &components, const QDateTime &date) const;
    QDateTime lf_dateByAddingUnit(CalendarUnit unit, int value, const QDateTime &date) const;
    QDateTime lf_dateBySettingHour(int hour, int minute, int second, const QDateTime &date) const;
    /// The time from start to end in whole units, the largest first; negative when the end comes first.
    DateComponents components(std::initializer_list<CalendarUnit> units, const QDateTime &start,
                              const QDateTime &end) const;

    /// 00:00:00 of the date's day, or of today.
    QDateTime dateStartOfDay(const MaybeDate &date) const;
    /// 23:59:59 of the date's day, or of today.
    QDateTime dateEndOfDay(const MaybeDate &date) const;
    QDateTime dateDayAfter(const QDateTime &date) const;
    QDateTime dateDayBefore(const QDateTime &date) const;
    QDateTime today() const;
    QDateTime tomorrow() const;
    QDateTime yesterday() const;

    // An absent date fails each of these tests.
    bool dateIsToday(const MaybeDate &date) const;
    bool dateIsTomorrow(const MaybeDate &date) const;
    bool dateIsYesterday(const MaybeDate &date) const;
    bool dateIsStartOfDay(const MaybeDate &date) const;
    bool dateIsEndOfDay(const MaybeDate &date) const;
    bool isSameDayAsDate(const MaybeDate &date, const MaybeDate &other) const;
    bool isSameYearAsDate(const MaybeDate &date, const MaybeDate &other) const;
    bool isBeforeDay(const MaybeDate &date, const MaybeDate &day) const;
    bool isAfterDay(const MaybeDate &date, const MaybeDate &day) const;

private:
    QDateTime wallClock(const QDateTime &date) const;

    QTimeZone m_zone;
};

} // namespace qh
