#include "sync/photos/KVQGalleryHelper.h"

#include "foundation/strings/ImagePaths.h"
#include "platform/Home.h"
#include "platform/SafePath.h"

#include <QCryptographicHash>
#include <QUrl>

namespace qh {
namespace {

/// "thumb-" or "photo-", a digest of the URL's path and the file's own extension, if it is a plain one.
QString cachedName(const QString &prefix, const QString &pathOrUrl) {
    const QString path = QUrl(pathOrUrl).path();
    const QByteArray digest =
        QCryptographicHash::hash((path.isEmpty() ? pathOrUrl : path).toUtf8(), QCryptographicHash::Sha1).toHex();
    QString extension = pathExtension(path.section(u'/', -1)).toLower();
    if (!std::ranges::all_of(extension, [](QChar c) { return c.isLetterOrNumber(); }) || extension.size() > 5)
        extension.clear();
    return prefix + QString::fromLatin1(digest.left(24)) + (extension.isEmpty() ? QString() : u'.' + extension);
}

QString sourceOf(const KVQGalleryItem &item) {
    return item.userSubmitted ? item.thumbnailUrl : item.assetUrl;
}

} // namespace

QString KVQGalleryHelper::cacheFolder() {
    return Home::cachesFolder() + u"/gallery_tmp"_s;
}

QString KVQGalleryHelper::remotePhotoUrlForGalleryItem(const KVQGalleryItem &item) {
    return stringWithOriginalAssetPathString(item.assetUrl);
}

QString KVQGalleryHelper::remoteThumbnailUrlForGalleryItem(const KVQGalleryItem &item) {
    return stringWithScaledThumbnailAssetPathString(sourceOf(item));
}

QString KVQGalleryHelper::localPhotoPathForGalleryItem(const KVQGalleryItem &item) {
    // Named after the full photo's own URL, so that the photo and the thumbnail never share a file.
    return cacheFolder() + u'/' + cachedName(u"photo-"_s, stringWithOriginalAssetPathString(item.assetUrl));
}

QString KVQGalleryHelper::localThumbnailPathForGalleryItem(const KVQGalleryItem &item) {
    return localThumbnailPathFromServerPath(sourceOf(item));
}

QString KVQGalleryHelper::localThumbnailPathFromServerPath(const QString &path) {
    return cacheFolder() + u'/' + cachedName(u"thumb-"_s, stringWithScaledThumbnailAssetPathString(path));
}

} // namespace qh
