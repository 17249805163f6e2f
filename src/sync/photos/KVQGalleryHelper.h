#pragma once

#include "sync/photos/KVQGalleryItem.h"

namespace qh {

/// Where a gallery photo and its thumbnail are on the service and in the caches folder. A cached file is named after
/// the path of its URL, so photos whose URLs end alike do not share a file, and no name from outside reaches a path.
struct KVQGalleryHelper {
    static QString remotePhotoUrlForGalleryItem(const KVQGalleryItem &item);
    static QString remoteThumbnailUrlForGalleryItem(const KVQGalleryItem &item);
    static QString localPhotoPathForGalleryItem(const KVQGalleryItem &item);
    static QString localThumbnailPathForGalleryItem(const KVQGalleryItem &item);
    /// A server path or URL of a thumbnail, which may hold ":size".
    static QString localThumbnailPathFromServerPath(const QString &path);
    /// "gallery_tmp" in the caches folder.
    static QString cacheFolder();
};

} // namespace qh
