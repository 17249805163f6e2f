#pragma once

#include "kit/Image.h"
#include "platform/Text.h"

#include <QHash>

namespace qh {

/// What the app itself supplies for a key that the theme leaves out.
struct KVQThemeDefaults {
    /// Texts of the form "r,g,b".
    static const QHash<QString, QString> &colorDefaults();
    /// Names in the image table.
    static const QHash<QString, QString> &imageDefaults();

    static std::optional<QColor> defaultColorForKey(const QString &key);
    /// Null for a key without a default.
    static Image defaultImageForKey(const QString &key);
    static bool defaultImageExistsForKey(const QString &key);
};

} // namespace qh
