/*
 * Gathers the photos of one record in two sections: its own assets from the database and the
 * attendees' photos from the web service. loadData starts both loads; each answer arrives on its
 * own, gets its links, is sorted by date, replaces its section and is announced by didLoadSource.
 * A generation number ties an answer to the load that asked for it. Thumbnails are fetched apart
 * from this, into a cache that a mutex guards, and their arrival or failure is announced photo by
 * photo.
 */
#include "detail/sections/photos/KVQGalleryDataSource.h"

#include "foundation/KVQOneTimeAction.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "model/content/Asset.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/http/UrlError.h"
#include "sync/assets/KVQAssetHttpClient.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {
namespace {

// The result is also the index of the photo's section in m_sections.
int sourceOf(const KVQGalleryItem &item) {
    return item.userSubmitted ? KVQGalleryDataSource::UserPhotos : KVQGalleryDataSource::EntityAssets;
}

} // namespace

// Returns a copy made under the lock, because the cache owns its images and may delete one at a
// later insert. The copy is cheap, as QImage shares its pixels. A null image means that the key is
// not cached.
QImage KVQGalleryImageCache::image(const QString &key) const {
    const std::scoped_lock lock(m_mutex);
    const QImage *image = m_images.object(key);
    return image ? *image : QImage();
}

void KVQGalleryImageCache::insert(const QString &key, const QImage &image) {
    // Null images are kept out so that contains does not report a key for which image has nothing
    // to give.
    if (image.isNull())
        return;
    const std::scoped_lock lock(m_mutex);
    // The cost is the number of pixels, so a thumbnail of 200 by 150 counts as 30000. The width is
    // widened before multiplying, which keeps the product from overflowing an int. The cache takes
    // ownership of the new image.
    m_images.insert(key, new QImage(image), std::max<qsizetype>(1, qsizetype(image.width()) * image.height()));
}

bool KVQGalleryImageCache::contains(const QString &key) const {
    const std::scoped_lock lock(m_mutex);
    return m_images.contains(key);
}

void KVQGalleryImageCache::reduceMemoryUse() {
    const std::scoped_lock lock(m_mutex);
    m_images.clear();
}

KVQGalleryDataSource::KVQGalleryDataSource(KVQDatabaseQueue queue, QString tableName, QString oid, Event::Ptr event)
    : m_queue(std::move(queue)), m_tableName(std::move(tableName)), m_oid(std::move(oid)), m_event(std::move(event)) {
    m_client.requestSerializer.timeout = kPhotosTimeout;
}

void KVQGalleryDataSource::loadData() {
    // Raised before the loads start, so that both capture the new number. If a load with number 1
    // is still under way when loadData makes it 2, its late answers differ from m_generation and
    // are dropped.
    ++m_generation;
    loadEntityAssets();
    loadUserSubmittedPhotos();
}

void KVQGalleryDataSource::setNavigationUrls(GalleryItems &items) const {
    for (KVQGalleryItem &item : items) {
        // Each value is escaped by itself, so that an "&" or "=" within an oid cannot split the
        // query.
        item.navigationUrl = formatText("kv://gallery?tableName=%@&oid=%@&galleryMode=detail&photoOid=%@",
                                        urlEscape(m_tableName), urlEscape(m_oid), urlEscape(item.oid));
    }
}

void KVQGalleryDataSource::loadEntityAssets() {
    const auto receive = guarded(this, [this, generation = m_generation](GalleryItems items) {
        if (generation != m_generation)
            return;
        setNavigationUrls(items);
        sortByDate(items);
        m_sections[EntityAssets] = std::move(items);
        // Set before the notification, so that a listener already finds the new photos and the
        // flag in place.
        gridViewShouldRecalculateSections = true;
        didLoadSource.notify(EntityAssets);
    });
    // The query runs later, so it works on copies of the table name and oid and touches the data
    // source only through receive.
    m_queue.asyncInDatabase([table = m_tableName, oid = m_oid, receive](KVQDatabase &db) {
        GalleryItems items;
        for (const auto &asset : Asset::assetsForEntityTableName(table, oid, kAssetTypeImageDetail, db))
            items.append(KVQGalleryItem::fromAsset(*asset));
        receive(items);
    });
}

// Attendees' photos need a signed-in user, an event whose sharing is not off, and an Activity as
// the record. The event is tested before it is used, as it may be null.
bool KVQGalleryDataSource::takesUserPhotos() const {
    return KVQIsAuthenticatedUser() && m_event && m_event->eventSharingLevel() != SharingLevel::Off &&
           m_tableName == Activity::tableName();
}

void KVQGalleryDataSource::loadUserSubmittedPhotos() {
    const MaybeText token = KVQUserToken();
    if (!takesUserPhotos() || !token) {
        // Cleared because an earlier load may have set it, and that load's reply, now out of date,
        // returns before it would clear the flag.
        m_isFetchingUserPhotos = false;
        return;
    }
    m_isFetchingUserPhotos = true;
    const QString url = formatText("%@/client/v3/user/events/%@/photos/for_entity/Activity/%@?access_token=%@",
                                   KVQWebServiceClientHelper::plinthworksUrl(),
                                   urlEscape(m_event->oid.value_or(QString())), urlEscape(m_oid), urlEscape(*token));
    m_client.get(url, {}, guarded(this, [this, generation = m_generation](const HttpReply &reply) {
                     if (generation != m_generation)
                         return;
                     // Cleared after the generation check, so that an outdated reply does not end
                     // the waiting for the current one.
                     m_isFetchingUserPhotos = false;
                     // A refusal or a reply of another kind is no news: what is shown stays.
                     const Value photos = reply.object["photos"];
                     if (reply.error || !photos.isArray()) {
                         logError("Could not load the attendees' photos: %@",
                                  reply.error ? reply.error->description() : u"no photos in the reply"_s);
                         return notifyDelegateOfFailedGalleryItem(std::nullopt);
                     }
                     // An empty list from the service is a valid answer: it passes the checks and
                     // empties the section.
                     GalleryItems items;
                     QSet<QString> listed;
                     // Counts the listed photos that fromJson could not turn into an item. Say A,
                     // B and C are shown, newest first, and the reply names A and has one photo
                     // without an oid: A comes from the reply, B is kept for the unnamed one, and
                     // C goes. With two such photos C would stay as well.
                     int withoutId = 0;
                     for (const Value::Object &photo : outside::objects(photos, u"the attendees' photos")) {
                         std::optional<KVQGalleryItem> item = KVQGalleryItem::fromJson(photo);
                         if (!item) {
                             ++withoutId;
                         } else {
                             // A photo that the list holds twice shows twice, as the list has it.
                             listed.insert(item->oid);
                             items.append(std::move(*item));
                         }
                     }
                     // A list that holds photos of which none can be read is no news either.
                     if (items.isEmpty() && !photos.toArray().isEmpty()) {
                         logError("Could not load the attendees' photos: none of the reply's %@ could be read",
                                  photos.toArray().size());
                         return notifyDelegateOfFailedGalleryItem(std::nullopt);
                     }
                     // A photo listed without its oid is no removed one: for each, one of the newest shown before that
                     // the list does not name stays, since it may be that one.
                     for (const KVQGalleryItem &shown : std::as_const(m_sections[UserPhotos])) {
                         if (withoutId == 0)
                             break;
                         if (listed.contains(shown.oid))
                             continue;
                         // Marks the kept photo as listed, so that a second copy of it in the old
                         // section does not use up another place.
                         listed.insert(shown.oid);
                         items.append(shown);
                         --withoutId;
                     }
                     setNavigationUrls(items);
                     sortByDate(items);
                     m_sections[UserPhotos] = std::move(items);
                     gridViewShouldRecalculateSections = true;
                     didLoadSource.notify(UserPhotos);
                 }));
}

void KVQGalleryDataSource::sortByDate(GalleryItems &items) {
    // A photo dated ahead of now counts as taken now: among the newest, in the order given.
    const QDateTime now = Clock::now();
    // All comparisons use one and the same moment. Reading the clock in each could cap a future
    // date differently from one comparison to the next and give the sort a contradictory order.
    std::ranges::stable_sort(items, [&now](const KVQGalleryItem &one, const KVQGalleryItem &other) {
        const std::optional<QDateTime> first = outside::noLaterThan(one.createdAt, now);
        const std::optional<QDateTime> second = outside::noLaterThan(other.createdAt, now);
        // An undated photo counts as older than any dated one, so that the order is one that sorting can keep.
        if (!first || !second)
            return first.has_value() && !second;
        // Newest first. Equal dates compare false both ways, and the stable sort then keeps their
        // order.
        return *first > *second;
    });
}

// Both parts of the path are checked, negative values included, so a path that no longer fits
// after a reload gives no item. The item is returned as a copy.
std::optional<KVQGalleryItem> KVQGalleryDataSource::itemAtIndexPath(const IndexPath &indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= numberOfSections())
        return std::nullopt;
    const GalleryItems &items = m_sections[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= items.size())
        return std::nullopt;
    return items[indexPath.row];
}

int KVQGalleryDataSource::numberOfItemsPerSection(int section) const {
    return section < 0 || section >= numberOfSections() ? 0 : int(m_sections[section].size());
}

std::optional<LFLocalizationAndAccessibility>
KVQGalleryDataSource::sectionLocalizationAndAccessibilityAtSection(int section) const {
    // An empty title is not the same as none: this section exists but has no heading, while an
    // unknown section gives nullopt.
    if (section == EntityAssets)
        return LFLocalizationAndAccessibility{};
    if (section == UserPhotos)
        return LFLocalizationAndAccessibilityManager::SessionDetailCommunityPhotosTitle();
    return std::nullopt;
}

// Sorts a copy, so that photos of both sources mix by date while the sections keep their own
// order.
GalleryItems KVQGalleryDataSource::allLoadedItemsOrderedByDate() const {
    GalleryItems items = allLoadedItems();
    sortByDate(items);
    return items;
}

// The index counts in the order of allLoadedItems, which can differ from that of
// allLoadedItemsOrderedByDate. If an oid occurs twice, the first place counts.
std::optional<int> KVQGalleryDataSource::photoIndexForPhotoOid(const QString &oid) const {
    const GalleryItems items = allLoadedItems();
    const auto found = std::ranges::find(items, oid, &KVQGalleryItem::oid);
    return found == items.end() ? std::nullopt : std::optional<int>(int(found - items.begin()));
}

void KVQGalleryDataSource::prefetchThumbnailsForGalleryItems(const GalleryItems &items) {
    for (const KVQGalleryItem &item : items) {
        // A cached thumbnail is skipped without a notification, so a caller finds it in the cache
        // and should not wait for a signal.
        if (m_photoCache->contains(item.localThumbnailUrl))
            continue;
        KVQAssetHttpClient::sharedInstance().fetchImageAt(
            item.remoteThumbnailUrl, item.localThumbnailUrl,
            KVQAssetHttpClient::scaleFromImagePath(item.localThumbnailUrl),
            guarded(this,
                    [this, item, cache = m_photoCache](const QImage &thumbnail) {
                        // Stored before the notification, so that a listener can take the
                        // thumbnail from the cache at once. The item is captured by value because
                        // the loop is long over by then.
                        cache->insert(item.localThumbnailUrl, thumbnail);
                        didFetchGalleryItem.notify(item, sourceOf(item));
                    }),
            guarded(this, [this, item](const Error &error, const QString &address) {
                // A cancelled fetch is no failure, so it is neither logged nor announced.
                if (error.is(kUrlErrorDomain, kUrlErrorCancelled))
                    return;
                logError("Could not load the thumbnail %@: %@", address, error);
                notifyDelegateOfFailedGalleryItem(item);
            }));
    }
}

void KVQGalleryDataSource::notifyDelegateOfFailedGalleryItem(const std::optional<KVQGalleryItem> &item) {
    didFailGalleryItem.notify(item, item ? sourceOf(*item) : int(EntityAssets));
}

void KVQGalleryDataSource::presentCouldNotLoadPhotosAlert() {
    const MaybeText eventOid = Event::selectedEventOid();
    // The key is tested and set in one step, so the alert comes once a session for the selected
    // event. Without this, a grid full of failing thumbnails could queue an alert for each. When
    // no event is selected, the empty string stands in for the oid.
    if (!KVQOneTimeAction::testAndSetPerSessionKey(kOneTimeActionKeyFailedAssetDownload, eventOid.value_or(QString())))
        return;
    lf_enqueueAlertWithTitle(QuillhavenStrings::ConnectionFailureError(), QuillhavenStrings::CouldNotLoadPhotos(),
                             QuillhavenStrings::ContinueButtonTitle(),
                             [] { logError("User clicked connection issue message"); });
}

} // namespace qh
