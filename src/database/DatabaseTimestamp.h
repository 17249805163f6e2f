#pragma once

#include <QDateTime>

#include <optional>
#include <string_view>

namespace qh {

/// "yyyy-MM-dd HH:mm:ss.SSS" in UTC.
QString databaseTimestamp(const QDateTime &date);

/// Reads exactly that form, straight from a row's bytes. Rows hold several each, so this decides how fast they load.
std::optional<QDateTime> parseDatabaseTimestamp(std::string_view text);

} // namespace qh
