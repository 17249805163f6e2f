/*
 * Maps the assets table and finds the pictures, documents and videos attached to a record. An
 * asset points to its owner by table name and oid, and its type tells what it is for. The typed
 * look-ups all narrow down to one query, in two forms: one opens a job on the current event's
 * queue, the other works on a database that the caller already holds.
 */
#include "model/content/Asset.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/DetailUrl.h"

namespace qh {

// Built on the first call and shared from then on. In each entry the first name is the property,
// which the queries below use as their key, and the second is the column.
const EntityClass &Asset::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Asset>("assets",
                        {
                            text("assetUrl", "asset_url", &Asset::assetUrl),
                            text("assetPath", "asset_path", &Asset::assetPath),
                            number("originalAssetSize", "original_asset_size", &Asset::originalAssetSize),
                            text("caption", "caption", &Asset::caption),
                            text("assetType", "asset_type", &Asset::assetType),
                            text("name", "name", &Asset::name),
                            text("entityRecordOid", "entity_record_oid", &Asset::entityRecordOid),
                            text("entityTableName", "entity_table_name", &Asset::entityTableName),
                        },
                        {.singularJSONName = "asset"});
    return description;
}

// Only detail images and documents have a display name; for other types the caller gets none and
// must cope with that.
MaybeText Asset::singularDisplayNameForAssetOfType(const QString &type) {
    if (type == kAssetTypeImageDetail)
        return QuillhavenStrings::PhotoTitle();
    if (type == kAssetTypeDocument)
        return QuillhavenStrings::DocumentTitle();
    return std::nullopt;
}

MaybeText Asset::pluralDisplayNameForAssetOfType(const QString &type) {
    if (type == kAssetTypeImageDetail)
        return QuillhavenStrings::PhotosTitle();
    if (type == kAssetTypeDocument)
        return QuillhavenStrings::DocumentsTitle();
    return std::nullopt;
}

// Matches every type of asset that the record has, unlike the overloads that take a type.
Asset::List Asset::assetsForEntityTableName(const QString &tableName, const QString &oid) {
    return findObjectsInDatabaseQueue(currentEventDatabaseQueue(),
                                      {{"entityTableName", tableName}, {"entityRecordOid", oid}});
}

// Starts a job of its own on the queue. Code that already runs in a database job should use the
// overload that takes the database.
Asset::List Asset::assetsForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type) {
    return currentEventDatabaseQueue().inDatabase(
        [&](KVQDatabase &db) { return assetsForEntityTableName(tableName, oid, type, db); });
}

Asset::List Asset::assetsForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type,
                                            KVQDatabase &db) {
    // A missing part ends here with an empty list and no query, so callers may pass on an oid they
    // have not checked.
    if (tableName.isEmpty() || isNilOrEmpty(oid) || type.isEmpty())
        return {};
    return findObjectsInDatabase(db, {{"entityTableName", tableName}, {"entityRecordOid", oid}, {"assetType", type}});
}

Asset::Ptr Asset::firstAssetForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type) {
    // `value(0)` answers a null pointer for an empty list, where indexing would be out of bounds.
    // No order is requested here, so do not rely on which of several matches comes first.
    return assetsForEntityTableName(tableName, oid, type).value(0);
}

Asset::Ptr Asset::firstAssetForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type,
                                               KVQDatabase &db) {
    return assetsForEntityTableName(tableName, oid, type, db).value(0);
}

Asset::Ptr Asset::imageMainAssetForEntityTableName(const QString &tableName, const MaybeText &oid) {
    return firstAssetForEntityTableName(tableName, oid, kAssetTypeImageMain);
}

Asset::Ptr Asset::imageMainAssetForEntityTableName(const QString &tableName, const MaybeText &oid, KVQDatabase &db) {
    return firstAssetForEntityTableName(tableName, oid, kAssetTypeImageMain, db);
}

Asset::Ptr Asset::imageBannerAssetForEntityTableName(const QString &tableName, const MaybeText &oid) {
    return firstAssetForEntityTableName(tableName, oid, kAssetTypeImageBanner);
}

Asset::List Asset::imageDetailAssetsForEntityTableName(const QString &tableName, const MaybeText &oid) {
    return assetsForEntityTableName(tableName, oid, kAssetTypeImageDetail);
}

Asset::List Asset::imageGalleryAssetsForEntityTableName(const QString &tableName, const MaybeText &oid) {
    return assetsForEntityTableName(tableName, oid, kAssetTypeImageGallery);
}

Asset::List Asset::documentAssetsForEntityTableName(const QString &tableName, const MaybeText &oid) {
    return assetsForEntityTableName(tableName, oid, kAssetTypeDocument);
}

Asset::List Asset::videoAssetsForEntityTableName(const QString &tableName, const MaybeText &oid) {
    return assetsForEntityTableName(tableName, oid, kAssetTypeVideo);
}

// Leads to the page of the record that owns the asset, not to the asset itself. The table name
// must be checked here because it is dereferenced below; a missing oid is caught by
// `KVQDetailUrl`. That call may query the event's database for a location, so keep this out of
// database jobs.
MaybeText Asset::relatedDetailUrl() const {
    if (!entityTableName)
        return std::nullopt;
    return KVQDetailUrl(KVQEntityMetadata::baseTableNameForTableName(*entityTableName), entityRecordOid);
}

} // namespace qh
