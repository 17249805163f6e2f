#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// One named value of a map.
class MapSetting : public Entity<MapSetting, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();
    static Ptr fetchMapSetting(const QString &name, const MaybeText &mapOid, const KVQDatabaseQueue &queue);

    MaybeText mapOid;
    MaybeText name;
    MaybeText value;

protected:
    /// Gives a setting that was made on the device its oid.
    void willSave() override;
};

} // namespace qh
