#pragma once

#include "platform/Text.h"

#include <QImage>

namespace qh {

/// The user's photo album: a folder of pictures in the home, newest last by name.
struct KVQPhotoAlbum {
    /// "Documents/Photos".
    static QString folder();
    /// The pictures in it, newest first.
    static QStringList photoPaths();
    /// Writes the photo as a new JPEG, on a worker.
    static void savePhoto(const QImage &photo);
    /// A picture of the album, turned upright; null when it cannot be read, and then why in `error` when given.
    static QImage readPhoto(const QString &path, QSize boundingSize = {}, QString *error = nullptr);
};

} // namespace qh
