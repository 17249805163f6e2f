#pragma once

#include "platform/Value.h"

namespace qh {

/// The calendar of the survey screens and the rows of their date and time wheels, in the device's zone.
struct TXPDateUtils {
    struct Components {
        int year, month, day, hour, minute;
    };
    /// A run of numbers from `location` on.
    struct Range {
        qint64 location;
        qint64 length;
    };

    static Components components(const QDateTime &date);
    /// Rows {"val": n, "string": n with two digits at least}.
    static Value::Array compsToArray(Range range);
    /// The same with labels one higher: a 12-hour wheel whose values start at 0 and labels at 01.
    static Value::Array compsToHours12hrFormat(Range range);
    /// Rows {"val": month, "string": the first three letters of its name}.
    static Value::Array monthRangeToArray(Range range, const QLocale &locale);

    static QString sharedDateFormat(const QDateTime &date, const QLocale &locale);
    static QString sharedTimeFormat(const QDateTime &date, const QLocale &locale);
    static QString sharedTimeFormat24Hr(const QDateTime &date);
    static QString sharedDateFormatFullYearEurope(const QDateTime &date);
};

} // namespace qh
