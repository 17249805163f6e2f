#include "detail/sections/photos/KVQGalleryDataSource.h"

#include "foundation/strings/ImagePaths.h"
#include "foundation/urls/UrlText.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/Port.h"

namespace qh {

KVQGalleryItem KVQGalleryItem::fromAsset(const Asset &asset) {
    // The asset's own path is where an event's package puts the thumbnail, so it shows offline too.
    return {.oid = asset.oid.value_or(QString()),
            .createdAt = asset.createdAt,
            .remoteThumbnailUrl = stringWithScaledThumbnailAssetPathString(asset.assetUrl.value_or(QString())),
            .localThumbnailUrl = stringWithScaledThumbnailAssetPathString(asset.assetPath.value_or(QString()))};
}

KVQGalleryDataSource::KVQGalleryDataSource(KVQDatabaseQueue queue, QString tableName, QString oid)
    : m_queue(std::move(queue)), m_tableName(std::move(tableName)), m_oid(std::move(oid)) {}

void KVQGalleryDataSource::loadData() {
    m_queue.asyncInDatabase([table = m_tableName, oid = m_oid, receive = receiverFor(m_entityAssets)](KVQDatabase &db) {
        GalleryItems items;
        for (const auto &asset : Asset::assetsForEntityTableName(table, oid, kAssetTypeImageDetail, db))
            items.append(KVQGalleryItem::fromAsset(*asset));
        receive(items);
    });
    port<AttendeePhotos>().fetchPhotos(m_tableName, m_oid, receiverFor(m_attendeePhotos));
}

GalleryItems KVQGalleryDataSource::allLoadedItemsOrderedByDate() const {
    GalleryItems items = allLoadedItems();
    std::ranges::stable_sort(items, std::greater(), &KVQGalleryItem::createdAt);
    return items;
}

std::function<void(GalleryItems)> KVQGalleryDataSource::receiverFor(GalleryItems &source) {
    return guarded(this, [this, &source](GalleryItems items) {
        for (KVQGalleryItem &item : items) {
            item.navigationUrl = formatText("kv://gallery?tableName=%@&oid=%@&galleryMode=detail&photoOid=%@",
                                            urlEscape(m_tableName), urlEscape(m_oid), urlEscape(item.oid));
        }
        source = std::move(items);
        didLoadSource.notify();
    });
}

} // namespace qh
