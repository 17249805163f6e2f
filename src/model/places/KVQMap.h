#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"

#include <QSizeF>

#include <limits>

namespace qh {

/// A floor plan drawn from tiles.
inline const QString kMapTypeImage = u"IMAGE"_s;
inline const QString kMapTypeGeo = u"GEO"_s;

/// A floor plan or a geographic map. Every setting is read anew through the current event's queue.
class KVQMap : public Entity<KVQMap, LFSyncAggregateDataObject>, public KVQDisplayable {
public:
    /// What a missing number reads as.
    static constexpr int kMissingSetting = std::numeric_limits<int>::min();

    static const EntityClass &entityClass();
    /// Levels -2 and -1 are scaled down; every other is full size.
    static int imagePercentSizeForZoomLevel(int level);
    static float sizeMultiplierForZoomLevel(int level);

    MaybeText mapType;
    MaybeText name;
    /// When the server's image last changed.
    std::optional<QDateTime> imageUpdatedAt;
    MaybeText tilePackageUrl;

    MaybeText settingAsStringForName(const QString &settingName) const;
    float settingAsFloatForName(const QString &settingName) const;
    int settingAsIntegerForName(const QString &settingName) const;
    std::optional<QDateTime> settingAsDateForName(const QString &settingName) const;

    int widthSetting() const;
    int heightSetting() const;
    int tileSizeSetting() const;
    float areaMarkerOverlapRatioSetting() const;
    /// The date of the image whose tiles the device has.
    std::optional<QDateTime> cachedImageLastUpdatedAtSetting() const;
    void setCachedImageLastUpdatedAtSetting(const QDateTime &date) const;

    QSizeF size() const;
    int widthAtZoomLevel(int level) const;
    int heightAtZoomLevel(int level) const;
    /// 0 when the map lacks its size or its tile size.
    int tileWidthCountAtZoomLevel(int level) const;
    int tileHeightCountAtZoomLevel(int level) const;

    MaybeText displayableName() const override { return name; }
    QString description() const override;
};

} // namespace qh
