#pragma once

#include "database/LFSyncAggregateDataObject.h"

#include <QImage>

namespace qh {

inline const QString kAssetTypeImageMain = u"IMAGE_MAIN"_s;
inline const QString kAssetTypeImageDetail = u"IMAGE_DETAIL"_s;
inline const QString kAssetTypeImageBanner = u"IMAGE_BANNER"_s;
inline const QString kAssetTypeImageGallery = u"IMAGE_GALLERY"_s;
inline const QString kAssetTypeDocument = u"DOCUMENT"_s;
inline const QString kAssetTypeVideo = u"VIDEO"_s;

/// Names a file that belongs to a row of another table: a picture, a document or a video.
class Asset : public Entity<Asset, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// Only photos and documents have titles.
    static MaybeText singularDisplayNameForAssetOfType(const QString &type);
    static MaybeText pluralDisplayNameForAssetOfType(const QString &type);

    // The finders that take no connection go through the current event's queue.
    static List assetsForEntityTableName(const QString &tableName, const QString &oid);
    static List assetsForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type);
    static List assetsForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type,
                                         KVQDatabase &db);
    static Ptr firstAssetForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type);
    static Ptr firstAssetForEntityTableName(const QString &tableName, const MaybeText &oid, const QString &type,
                                            KVQDatabase &db);

    static Ptr imageMainAssetForEntityTableName(const QString &tableName, const MaybeText &oid);
    static Ptr imageMainAssetForEntityTableName(const QString &tableName, const MaybeText &oid, KVQDatabase &db);
    static Ptr imageBannerAssetForEntityTableName(const QString &tableName, const MaybeText &oid);
    static List imageDetailAssetsForEntityTableName(const QString &tableName, const MaybeText &oid);
    static List imageGalleryAssetsForEntityTableName(const QString &tableName, const MaybeText &oid);
    static List documentAssetsForEntityTableName(const QString &tableName, const MaybeText &oid);
    static List videoAssetsForEntityTableName(const QString &tableName, const MaybeText &oid);

    /// Where the server has the file. May hold ":size", which a loader replaces with the scale it wants.
    MaybeText assetUrl;
    /// Where the local copy goes, below the private documents folder.
    MaybeText assetPath;
    /// In bytes.
    std::optional<qint64> originalAssetSize;
    MaybeText caption;
    MaybeText assetType;
    MaybeText name;
    MaybeText entityRecordOid;
    MaybeText entityTableName;
    /// Not stored: the picture, once a loader has decoded it.
    QImage assetImage;

    QSizeF size() const { return assetImage.deviceIndependentSize(); }
    /// The route of the page of the row that this belongs to.
    virtual MaybeText relatedDetailUrl() const;
};

} // namespace qh
