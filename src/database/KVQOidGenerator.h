#pragma once

#include <QString>

namespace qh {

/// Makes the oids of rows that are born on the device.
struct KVQOidGenerator {
    static QString generateOidString();
    /// Ten letters and digits, with at least one of each.
    static bool stringIsLikelyOid(const QString &text);
};

} // namespace qh
