#pragma once

#include <QString>

namespace qh {

/// The entry for the key in the strings table of the user's language, the bundle's "strings/<language>.plist".
/// Without one it is the English text, or the key when that is empty.
QString localizedString(const QString &key, const QString &english = {});

} // namespace qh
