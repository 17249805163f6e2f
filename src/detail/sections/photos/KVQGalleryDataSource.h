#pragma once

#include "foundation/IndexPath.h"
#include "foundation/texts/LFLocalizationAndAccessibility.h"
#include "model/content/Asset.h"
#include "model/event/Event.h"
#include "platform/Signal.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/photos/KVQGalleryItem.h"

#include <QCache>
#include <QImage>
#include <QSize>

namespace qh {

/// Decoded pictures by their cache path, within a budget of pixels. Thread-safe.
class KVQGalleryImageCache {
public:
    static constexpr qsizetype kPixelBudget = 20'000'000;

    QImage image(const QString &key) const;
    void insert(const QString &key, const QImage &image);
    bool contains(const QString &key) const;
    /// Gives up what it holds, as after a memory warning.
    void reduceMemoryUse();

private:
    mutable std::mutex m_mutex;
    QCache<QString, QImage> m_images{kPixelBudget};
};

/// The photos of one record: its own pictures (section 0), then, for a session, those that attendees have shared
/// (section 1), each newest first. Main thread only.
class KVQGalleryDataSource : public MainThreadObject {
public:
    enum Source { EntityAssets = 0, UserPhotos = 1 };
    static constexpr QSize kThumbnailSize{72, 72};
    static constexpr Seconds kPhotosTimeout = 30s;

    KVQGalleryDataSource(KVQDatabaseQueue queue, QString tableName, QString oid,
                         Event::Ptr event = Event::selectedEvent());

    const QString &tableName() const { return m_tableName; }
    const QString &oid() const { return m_oid; }

    /// Reloads both kinds, and tells `didLoadSource` as each arrives.
    void loadData();
    Signal<int> didLoadSource;
    /// A thumbnail or photo that could not be fetched, or none when the attendees' photos could not be.
    Signal<std::optional<KVQGalleryItem>, int> didFailGalleryItem;
    /// A thumbnail has been put into the cache.
    Signal<KVQGalleryItem, int> didFetchGalleryItem;

    std::optional<KVQGalleryItem> itemAtIndexPath(const IndexPath &indexPath) const;
    int numberOfSections() const { return 2; }
    int numberOfItemsPerSection(int section) const;
    /// The header of a section, which has no text when there is none.
    std::optional<LFLocalizationAndAccessibility> sectionLocalizationAndAccessibilityAtSection(int section) const;
    const GalleryItems &loadedEntityAssets() const { return m_sections[EntityAssets]; }
    const GalleryItems &loadedUserPhotos() const { return m_sections[UserPhotos]; }
    /// The record's own, then the attendees'. This is the order of the pages of the photo viewer.
    GalleryItems allLoadedItems() const { return loadedEntityAssets() + loadedUserPhotos(); }
    /// Newest first.
    GalleryItems allLoadedItemsOrderedByDate() const;
    /// In `allLoadedItems`, or nothing.
    std::optional<int> photoIndexForPhotoOid(const QString &oid) const;

    bool isFetchingUserPhotos() const { return m_isFetchingUserPhotos; }
    bool gridViewShouldRecalculateSections = false;
    QSize thumbnailSize() const { return kThumbnailSize; }
    KVQGalleryImageCache &photoCache() { return *m_photoCache; }
    const std::shared_ptr<KVQGalleryImageCache> &sharedPhotoCache() const { return m_photoCache; }

    void prefetchThumbnailsForGalleryItems(const GalleryItems &items);
    void notifyDelegateOfFailedGalleryItem(const std::optional<KVQGalleryItem> &item);

    /// Once in an event's session, however many photos fail.
    static void presentCouldNotLoadPhotosAlert();
    /// Newest first, then the undated photos in the order they came.
    static void sortByDate(GalleryItems &items);

private:
    void loadEntityAssets();
    void loadUserSubmittedPhotos();
    bool takesUserPhotos() const;
    void setNavigationUrls(GalleryItems &items) const;

    KVQDatabaseQueue m_queue;
    QString m_tableName;
    QString m_oid;
    Event::Ptr m_event;
    GalleryItems m_sections[2];
    bool m_isFetchingUserPhotos = true;
    std::shared_ptr<KVQGalleryImageCache> m_photoCache = std::make_shared<KVQGalleryImageCache>();
    KVQBaseHttpClient m_client{QString()};
    int m_generation = 0;
};

} // namespace qh
