#pragma once

#include "foundation/dates/GregorianCalendar.h"
#include "platform/DateFormatter.h"
#include "platform/Value.h"

namespace qh {

/// When and where the selected event takes place.
struct SelectedEventTimes {
    virtual ~SelectedEventTimes() = default;
    virtual MaybeText timeZoneName() const { return {}; }
    virtual std::optional<QDateTime> startDate() const { return {}; }
};

/// The app's date conventions.
///
/// Dates travel and are stored as UTC texts. Times that belong to an event are *floating*: the wall-clock reading in
/// the event's zone, carried as UTC. So a UTC formatter shows them as event-local times wherever the device is.
class KVQDateHelper {
public:
    enum class RangePosition { Before, Within, After };

    /// "yyyy-MM-dd'T'HH:mm:ss'Z'"
    static const DateFormatter &dbDateFormatter();
    /// "yyyy-MM-dd HH:mm:ss.SSS"
    static const DateFormatter &dbDateWithMillisecondsFormatter();
    /// "yyyy-MM-dd HH:mm:ss"
    static const DateFormatter &dbDateTimeFormatter();
    /// "yyyy-MM-dd"
    static const DateFormatter &dbDateFormatterForEventStartEndDate();
    /// "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'"
    static const DateFormatter &dbDateFormatterForAttendeeDates();
    /// "EEE, dd MMM yyyy HH:mm:ss zzz"
    static const DateFormatter &httpDateFormatter();
    /// "yyyy-MM-dd'T'HH:mm:ssZ"
    static const DateFormatter &rfc3339DateFormatter();

    /// Reads a text in any of the date-and-time formats of the databases and services. A bare day is not one of them.
    static std::optional<QDateTime> dateFromDbString(const Value &text);
    static std::optional<QDateTime> dateFromHttpDateString(const QString &text);
    static std::optional<QDateTime> parseRFC3339Date(const QString &text);
    static QString restUrlDateStringWithDate(const QDateTime &date);
    /// The operands of an SQL BETWEEN that covers every timestamp text of the date's day.
    static QString dateCompareStringOnDayBoundsWithDate(const QDateTime &date);

    /// Nothing when no event is selected or its zone is unknown.
    static std::optional<QTimeZone> eventTimezone();
    static QTimeZone appTimezone();

    /// The floating date of an instant, in the selected event's zone.
    static QDateTime convertToLocal(const QDateTime &instant);
    /// The instant of a floating date. Without a zone the date stays as it is.
    static QDateTime convertToUTCFromLocalDate(const QDateTime &floatingDate, const std::optional<QTimeZone> &zone);
    /// The date plus the offset that the zone has now.
    static std::optional<QDateTime> convertUTCDate(const QDateTime &date, const std::optional<QTimeZone> &zone);

    // Days in the event's zone.
    static QDateTime midnightNightBeforeFromDate(const QDateTime &date);
    static QDateTime midnightNextDayFromDate(const QDateTime &date);
    static QDateTime addComponentsToLocalDate(const DateComponents &components, const QDateTime &date);

    // Days in UTC, and so also of floating dates.
    static QDateTime midnightUtcNightBeforeFromDate(const QDateTime &date);
    static QDateTime midnightUtcNextDayFromDate(const QDateTime &date);
    static QDateTime addComponentsToUTCDate(const DateComponents &components, const QDateTime &date);
    static DateComponents components(std::initializer_list<CalendarUnit> units, const QDateTime &start,
                                     const QDateTime &end);

    /// Both bounds are within.
    static RangePosition testDate(const QDateTime &date, const QDateTime &start, const QDateTime &end);
    /// The days and hours from the start of the event's today to its start date.
    static std::optional<DateComponents> daysUntilEventStartDate();

    /// "moments ago", "5 minutes", "2 hours", and from a day on "Sun, 01 May". The reference is now by default.
    static QString relativeDateStringForDate(const QDateTime &date, const std::optional<QDateTime> &reference = {});
    static MaybeText relativeDateStringForDateString(const Value &text);
    static MaybeText relativeDateStringForHttpDateString(const QString &text);
    /// "5 seconds ago" up to "6 days ago", then the date. Empty for no date.
    static QString relativeDateStringAgoSinceDate(const std::optional<QDateTime> &date);

    /// "13:05" becomes "1:05 PM".
    static MaybeText adjust24HrTimeStringTo12Hr(const QString &time);
    /// Takes the event zone's whole hours off an "HH:mm" text; the result has no leading zeros.
    static QString adjustLocalTimeStringToUTC(const QString &time);
};

} // namespace qh
