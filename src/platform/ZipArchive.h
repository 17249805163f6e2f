#pragma once

#include "platform/Error.h"

#include <QStringList>

namespace qh {

inline const QString kZipErrorDomain = u"com.lanternfield.zip"_s;

/// The codes of `kZipErrorDomain`. A failure to write has `kFileErrorDomain` instead.
enum ZipErrorCode { kZipCannotOpen = 1, kZipDamaged = 2, kZipUnsafeEntry = 3, kZipTooLarge = 4 };

struct ZipExtraction {
    /// The full paths of the files that the archive held, in its order, as far as the extraction got.
    QStringList files;
    MaybeError error;
};

/// Unpacks `archivePath` into `folder`, which is made if need be. An archive with an entry that would land outside
/// the folder, whose entries add up to more than the free space or far more than an archive of its size holds, or that
/// holds more entries than any genuine package, is refused before anything is written. Each file appears whole and
/// checked, or not at all.
ZipExtraction extractZip(const QString &archivePath, const QString &folder, bool overwrite = true);

} // namespace qh
