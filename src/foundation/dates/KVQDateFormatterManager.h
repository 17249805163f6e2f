#pragma once

#include "platform/DateFormatter.h"

namespace qh {

/// The ways dates are shown. The examples are US English; the ones marked fixed never follow the user's locale.
enum class KVQDateStyle {
    ShortTime = 1,        ///< 2:00 PM
    ShortDate = 2,        ///< 5/1/16
    ShortDateTime = 3,    ///< 5/1/16, 2:00 PM
    Database = 4,         ///< 2016-05-01 14:00:00.000, fixed
    MonthDay = 5,         ///< May 1
    Weekday = 6,          ///< Sunday, fixed
    DayOfMonth = 7,       ///< 1, fixed
    DatabaseDay = 8,      ///< 2016-05-01, fixed
    Iso8601 = 9,          ///< 2016-05-01T14:00:00.000Z, fixed
    WeekdayMonthDay = 10, ///< Sunday, May 1
    DayAndTime = 11,      ///< Sun, May 1, 2:00 PM
    DayYearAndTime = 12,  ///< Sun, May 1, 2016, 2:00 PM
    ServiceTimestamp = 13 ///< As Iso8601
};

/// Shows dates in the app's styles. All work in UTC, so floating dates appear as event-local times.
/// Each style's formatter is made once and serves every thread, so screens need not register for it.
class KVQDateFormatterManager {
public:
    static const DateFormatter &dateFormatterFromStyle(KVQDateStyle style);

    /// Empty for no date.
    static QString stringFromFormatter(KVQDateStyle style, const std::optional<QDateTime> &date);
    static std::optional<QDateTime> dateFromFormatter(KVQDateStyle style, const QString &text);

    /// "Sun, May 1, 2:00 PM - 3:00 PM": the end repeats neither day nor year, and the start omits the current year.
    static QString dateStringForStartDate(const std::optional<QDateTime> &start, const std::optional<QDateTime> &end);
};

/// The date and time texts of activities.
struct KVQActivityDateHelper {
    /// "Sun, May 1"
    static QString dateStringFromDate(const QDateTime &date);
    /// "2:00 PM"
    static QString timeStringFromDate(const QDateTime &date);
    static QString dateTimeStringFromDate(const QDateTime &date);
};

} // namespace qh
