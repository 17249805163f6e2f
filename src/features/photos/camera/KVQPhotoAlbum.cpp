/*
 * Lists, writes and reads the pictures in the album folder, and keeps no state between calls. A
 * save runs on a worker and reports failure only to the log, so a list taken right after it may
 * lack the new photo. Listing and reading run on the calling thread.
 */
#include "features/photos/camera/KVQPhotoAlbum.h"

#include "foundation/OutsideValues.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/Log.h"

#include <QDir>
#include <QSaveFile>

namespace qh {

QString KVQPhotoAlbum::folder() {
    return Home::albumFolder();
}

QStringList KVQPhotoAlbum::photoPaths() {
    const QDir album(folder());
    QStringList paths;
    // The order comes from the files' modification times, not from their names.
    for (const QFileInfo &file :
         album.entryInfoList({u"*.jpg"_s, u"*.jpeg"_s, u"*.png"_s}, QDir::Files, QDir::Time | QDir::IgnoreCase))
        paths.append(file.absoluteFilePath());
    return paths;
}

void KVQPhotoAlbum::savePhoto(const QImage &photo) {
    if (photo.isNull())
        return;
    // Named when the save is asked for, down to the millisecond: 14:07:09.042 ends the name in
    // 140709042.jpg.
    const QString name = Clock::now().toString(u"'IMG_'yyyyMMdd_HHmmsszzz'.jpg'"_s);
    globalQueue().async([photo, path = folder() + u'/' + name] {
        // QSaveFile puts the file in place only on commit, so a failed write leaves no partial
        // picture.
        QSaveFile file(path);
        if (!QDir().mkpath(folder()) || !file.open(QIODevice::WriteOnly) || !photo.save(&file, "JPEG", 90) ||
            !file.commit())
            logError("Could not save a photo to the album at %@", path);
    });
}

QImage KVQPhotoAlbum::readPhoto(const QString &path, QSize boundingSize, QString *error) {
    // Fitted before it is turned upright, which is why the box is square.
    const int side = std::max(boundingSize.width(), boundingSize.height());
    QImage photo = outside::pictureInFile(
        path, {.fitting = boundingSize.isValid() ? std::optional(QSize(side, side)) : std::nullopt,
               .mode = Qt::KeepAspectRatioByExpanding,
               .turned = true});
    if (photo.isNull() && error)
        *error = u"%1 is no photo, or is cut short or too large"_s.arg(path);
    return photo;
}

} // namespace qh
