/*
 * Writes an instant as UTC text with milliseconds, and reads back only text of that exact shape.
 */
#include "database/DatabaseTimestamp.h"

#include <chrono>

namespace qh {

QString databaseTimestamp(const QDateTime &date) {
    const QDateTime utc = date.toUTC();
    return utc.date().toString(Qt::ISODate) + u' ' + utc.time().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> parseDatabaseTimestamp(std::string_view text) {
    constexpr std::string_view shape = "0000-00-00 00:00:00.000";
    if (text.size() != shape.size())
        return std::nullopt;
    int fields[7] = {};
    int *field = fields;
    for (size_t i = 0; i < shape.size(); ++i) {
        // A 0 in the shape takes a digit into the current field, and a matching separator moves on
        // to the next. Six separators lead through the seven fields.
        if (shape[i] == '0' && text[i] >= '0' && text[i] <= '9')
            *field = *field * 10 + (text[i] - '0');
        else if (shape[i] == text[i])
            ++field;
        else
            return std::nullopt;
    }

    using namespace std::chrono;
    const auto [y, m, d, hour, minute, second, millisecond] = fields;
    const year_month_day date = year(y) / m / d;
    // February 30 has the right shape but is refused here, as is a second of 60.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const auto instant = sys_days(date) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(millisecond);
    return QDateTime::fromMSecsSinceEpoch(instant.time_since_epoch().count(), Qt::UTC);
}

} // namespace qh
