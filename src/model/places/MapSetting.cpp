#include "model/places/MapSetting.h"

#include "database/KVQOidGenerator.h"

namespace qh {

const EntityClass &MapSetting::entityClass() {
    using namespace mapping;
    static const auto description = describe<MapSetting>("map_settings",
                                                         {
                                                             text("mapOid", "map_oid", &MapSetting::mapOid),
                                                             text("name", "name", &MapSetting::name),
                                                             text("value", "value", &MapSetting::value),
                                                         },
                                                         {.singularJSONName = "map_setting"});
    return description;
}

MapSetting::Ptr MapSetting::fetchMapSetting(const QString &name, const MaybeText &mapOid,
                                            const KVQDatabaseQueue &queue) {
    return findFirstInDatabaseQueue(queue, {{"mapOid", mapOid}, {"name", name}});
}

void MapSetting::willSave() {
    LFSyncAggregateDataObject::willSave();
    if (!oid)
        oid = KVQOidGenerator::generateOidString();
}

} // namespace qh
