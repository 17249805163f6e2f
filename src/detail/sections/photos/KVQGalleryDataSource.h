#pragma once

#include "model/content/Asset.h"
#include "platform/Signal.h"

namespace qh {

/// One photo of a record's gallery.
struct KVQGalleryItem {
    static KVQGalleryItem fromAsset(const Asset &asset);

    QString oid;
    std::optional<QDateTime> createdAt;
    QString remoteThumbnailUrl;
    /// Where the thumbnail is cached.
    QString localThumbnailUrl;
    /// The route that opens the gallery at this photo.
    QString navigationUrl;
};

using GalleryItems = QList<KVQGalleryItem>;

/// Port: the photos that attendees have shared for a record. The completion may be called on any thread.
struct AttendeePhotos {
    virtual ~AttendeePhotos() = default;
    virtual void fetchPhotos(const QString & /*tableName*/, const QString & /*oid*/,
                             std::function<void(GalleryItems)> completion) {
        completion({});
    }
};

/// The photos of one record: the organiser's, then the attendees'. Main thread only.
class KVQGalleryDataSource : public MainThreadObject {
public:
    KVQGalleryDataSource(KVQDatabaseQueue queue, QString tableName, QString oid);

    /// Reloads both kinds, and tells `didLoadSource` as each arrives.
    void loadData();
    Signal<> didLoadSource;

    GalleryItems allLoadedItems() const { return m_entityAssets + m_attendeePhotos; }
    /// Newest first.
    GalleryItems allLoadedItemsOrderedByDate() const;

private:
    std::function<void(GalleryItems)> receiverFor(GalleryItems &source);

    KVQDatabaseQueue m_queue;
    QString m_tableName;
    QString m_oid;
    GalleryItems m_entityAssets;
    GalleryItems m_attendeePhotos;
};

} // namespace qh
