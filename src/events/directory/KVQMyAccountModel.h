#pragma once

#include <QStringList>

namespace qh {

/// The rows of the account drawer beside the directory.
struct KVQMyAccountModel {
    /// On a phone, the one row that closes the drawer and so leads back to the events. A tablet shows both at once.
    static QStringList rowTitles();
    /// Whether an arrow follows the row's title.
    static bool rowsShowArrow();
};

} // namespace qh
