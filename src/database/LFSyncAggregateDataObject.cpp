#include "database/LFSyncAggregateDataObject.h"

#include "platform/Clock.h"

namespace qh {

const EntityClass &SyncedEntity::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<SyncedEntity>("", {
                                       plain("updatedBy", "updated_by", &SyncedEntity::updatedBy),
                                       databaseDate("updatedAt", "updated_at", &SyncedEntity::updatedAt),
                                       databaseDate("createdAt", "created_at", &SyncedEntity::createdAt),
                                       databaseDate("lastSync", "last_sync", &SyncedEntity::lastSync),
                                   });
    return description;
}

void SyncedEntity::willSave() {
    const QDateTime now = Clock::now();
    if (!createdAt)
        createdAt = now;
    if (updatedBy == kUpdatedByClient)
        updatedAt = now;
}

const EntityClass &LFSyncAggregateDataObject::entityClass() {
    static const auto description = describe<LFSyncAggregateDataObject>("", {});
    return description;
}

Value LFSyncAggregateDataObject::lf_JSONObject() const {
    return fieldValues();
}

void LFSyncAggregateDataObject::lf_updateWithJSONObject(const Value &json) {
    const Value::Object members = json.toObject();
    const bool isWrapped = members.size() == 1 && members.firstKey() == objectClass().singularJSONName();
    applyFieldValues(isWrapped ? members.first().toObject() : members);
}

} // namespace qh
