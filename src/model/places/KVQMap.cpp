#include "model/places/KVQMap.h"

#include "database/DatabaseContexts.h"
#include "foundation/dates/KVQDateHelper.h"
#include "model/places/MapSetting.h"
#include "platform/Log.h"

#include <cmath>

namespace qh {

namespace {

const QString kImageLastUpdatedAtSetting = u"map.imageLastUpdatedAt"_s;

int clampedToInt(qint64 value) {
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int lengthAtZoomLevel(int length, int level) {
    return clampedToInt(std::llround(float(length) * KVQMap::sizeMultiplierForZoomLevel(level)));
}

int tileCount(int length, int tileSize) {
    return length > 0 && tileSize > 0 ? (length - 1) / tileSize + 1 : 0;
}

} // namespace

const EntityClass &KVQMap::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<KVQMap>("maps",
                         {
                             text("mapType", "map_type", &KVQMap::mapType),
                             text("name", "name", &KVQMap::name),
                             databaseDate("imageUpdatedAt", "image_updated_at", &KVQMap::imageUpdatedAt),
                             text("tilePackageUrl", "tile_package_url", &KVQMap::tilePackageUrl),
                         },
                         {.singularJSONName = "map"});
    return description;
}

int KVQMap::imagePercentSizeForZoomLevel(int level) {
    switch (level) {
    case -2:
        return 25;
    case -1:
        return 50;
    default:
        return 100;
    }
}

float KVQMap::sizeMultiplierForZoomLevel(int level) {
    return float(imagePercentSizeForZoomLevel(level) / 100.0);
}

MaybeText KVQMap::settingAsStringForName(const QString &settingName) const {
    if (const auto setting = MapSetting::fetchMapSetting(settingName, oid, currentEventDatabaseQueue()))
        return setting->value;
    logWarn("Map Setting not found: %@", settingName);
    return std::nullopt;
}

float KVQMap::settingAsFloatForName(const QString &settingName) const {
    const MaybeText value = settingAsStringForName(settingName);
    return value ? float(Value(*value).toReal()) : float(kMissingSetting);
}

int KVQMap::settingAsIntegerForName(const QString &settingName) const {
    const MaybeText value = settingAsStringForName(settingName);
    return value ? clampedToInt(Value(*value).toInteger()) : kMissingSetting;
}

std::optional<QDateTime> KVQMap::settingAsDateForName(const QString &settingName) const {
    return KVQDateHelper::dateFromDbString(settingAsStringForName(settingName));
}

int KVQMap::widthSetting() const {
    return settingAsIntegerForName(u"map.width"_s);
}

int KVQMap::heightSetting() const {
    return settingAsIntegerForName(u"map.height"_s);
}

int KVQMap::tileSizeSetting() const {
    return settingAsIntegerForName(u"map.tileSideLength"_s);
}

float KVQMap::areaMarkerOverlapRatioSetting() const {
    return settingAsFloatForName(u"map.areaMarkerOverlapRatio"_s);
}

std::optional<QDateTime> KVQMap::cachedImageLastUpdatedAtSetting() const {
    return settingAsDateForName(kImageLastUpdatedAtSetting);
}

void KVQMap::setCachedImageLastUpdatedAtSetting(const QDateTime &date) const {
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    MapSetting::Ptr setting = MapSetting::fetchMapSetting(kImageLastUpdatedAtSetting, oid, queue);
    if (!setting) {
        setting = std::make_shared<MapSetting>();
        setting->mapOid = oid;
        setting->name = kImageLastUpdatedAtSetting;
    }
    // Written by the device, to the millisecond, as the database keeps its dates.
    setting->value = KVQDateHelper::dbDateWithMillisecondsFormatter().stringFromDate(date);
    setting->updatedBy = kUpdatedByClient;
    setting->saveInDatabaseQueue(queue);
}

QSizeF KVQMap::size() const {
    return QSize(widthSetting(), heightSetting());
}

int KVQMap::widthAtZoomLevel(int level) const {
    return lengthAtZoomLevel(widthSetting(), level);
}

int KVQMap::heightAtZoomLevel(int level) const {
    return lengthAtZoomLevel(heightSetting(), level);
}

int KVQMap::tileWidthCountAtZoomLevel(int level) const {
    return tileCount(widthAtZoomLevel(level), tileSizeSetting());
}

int KVQMap::tileHeightCountAtZoomLevel(int level) const {
    return tileCount(heightAtZoomLevel(level), tileSizeSetting());
}

QString KVQMap::description() const {
    return formatText("Map: %@, oid: %@ (%@ x %@)", name, oid, widthSetting(), heightSetting());
}

} // namespace qh
