#include "sync/photos/KVQGalleryItem.h"

#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/ImagePaths.h"
#include "foundation/strings/Strings.h"
#include "model/content/Asset.h"
#include "platform/Log.h"
#include "sync/photos/KVQGalleryHelper.h"

namespace qh {
namespace {

void deriveAddresses(KVQGalleryItem &item) {
    item.remoteAssetUrl = KVQGalleryHelper::remotePhotoUrlForGalleryItem(item);
    item.localAssetUrl = KVQGalleryHelper::localPhotoPathForGalleryItem(item);
    item.remoteThumbnailUrl = KVQGalleryHelper::remoteThumbnailUrlForGalleryItem(item);
    item.localThumbnailUrl = KVQGalleryHelper::localThumbnailPathForGalleryItem(item);
}

} // namespace

std::optional<KVQGalleryItem> KVQGalleryItem::fromJson(const Value &photo) {
    const MaybeText oid = outside::id(photo["oid"]);
    if (!oid) {
        logWarn("Passed over a photo of the gallery without an oid");
        return std::nullopt;
    }
    KVQGalleryItem item{.oid = *oid,
                        .assetUrl = photo["asset_url"].toText(),
                        .thumbnailUrl = photo["asset_thumb_url"].toText(),
                        .caption = photo["caption"].toText(),
                        .createdAt = outside::date(KVQDateHelper::dateFromDbString(photo["created_at"])),
                        .userSubmitted = true};
    deriveAddresses(item);
    return item;
}

KVQGalleryItem KVQGalleryItem::fromAsset(const Asset &asset) {
    KVQGalleryItem item{.oid = asset.oid.value_or(QString()),
                        .assetUrl = asset.assetUrl.value_or(QString()),
                        .caption = asset.caption.value_or(QString()),
                        .createdAt = asset.createdAt};
    deriveAddresses(item);
    // The asset's own path is where an event's package puts its files, so its pictures show offline too.
    if (const MaybeText path = asset.assetPath; lf_hasText(path)) {
        item.localThumbnailUrl = stringWithScaledThumbnailAssetPathString(*path);
        item.localAssetUrl = stringWithOriginalAssetPathString(*path);
    }
    return item;
}

} // namespace qh
