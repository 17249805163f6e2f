#pragma once

#include "platform/Value.h"

#include <QDateTime>

namespace qh {

class Asset;

/// One photo of a record's gallery: one of the record's own pictures, or one that an attendee shared for it.
struct KVQGalleryItem {
    /// An element of the "photos" of the service's photo list; none without an oid. A date past the years of any
    /// event is none.
    static std::optional<KVQGalleryItem> fromJson(const Value &photo);
    static KVQGalleryItem fromAsset(const Asset &asset);

    QString oid;
    /// As received; it may hold ":size" where a variant's name belongs.
    QString assetUrl;
    /// An attendee photo's; empty for a record's own picture.
    QString thumbnailUrl;
    QString caption;
    std::optional<QDateTime> createdAt;
    bool userSubmitted = false;
    /// Once the full photo has been downloaded.
    bool fetched = false;

    QString remoteAssetUrl;
    /// Where the full photo is cached.
    QString localAssetUrl;
    QString remoteThumbnailUrl;
    /// Where the thumbnail is cached.
    QString localThumbnailUrl;
    /// The route that opens the gallery at this photo.
    QString navigationUrl;
};

using GalleryItems = QList<KVQGalleryItem>;

} // namespace qh
