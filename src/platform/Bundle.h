#pragma once

#include "platform/Value.h"

namespace qh {

/// The read-only files that ship with the program, and the values of their Info.plist. Thread-safe.
class Bundle {
public:
    /// "share/quillhaven" beside the program's folder, unless redirected.
    static QString path();
    static void setPath(const QString &path);

    /// The full path of a shipped file or folder; nothing when there is none.
    static MaybeText resourcePath(const QString &relativePath);

    /// Null when the key is missing.
    static Value infoValue(const QString &key);
    static MaybeText infoText(const QString &key) { return infoValue(key).asText(); }
    /// Overrides a value for this process. Null removes it.
    static void setInfoValue(const QString &key, const Value &value);
};

} // namespace qh
