#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qh {

/// The domain of file errors. Their code is the system's error number, such as `ENOSPC`.
inline const QString kFileErrorDomain = u"com.lanternfield.file"_s;

Error fileError(int errorNumber, const QString &path);

/// The whole file, or nothing when it cannot be read.
std::optional<QByteArray> readFile(const QString &path);

/// Writes aside and renames, so that the file is always either the old one or the whole new one. Makes its folder.
MaybeError writeFileAtomically(const QString &path, const QByteArray &content);

/// Copies a file with the same guarantee. The copy is writable even when the source is not.
MaybeError copyFileAtomically(const QString &source, const QString &destination);

/// Renames a file or folder. A file at the destination is replaced in one step. Makes the destination's folder.
MaybeError movePath(const QString &source, const QString &destination);

/// Makes a folder and those above it. One that exists is fine.
MaybeError makeFolder(const QString &path);

/// Removes a file, or a folder with all it holds. One that does not exist is fine.
MaybeError removePath(const QString &path);

} // namespace qh
