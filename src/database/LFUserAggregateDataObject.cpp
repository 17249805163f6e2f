#include "database/LFUserAggregateDataObject.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "platform/Log.h"
#include "platform/Port.h"

namespace qh {

const EntityClass &LFUserAggregateDataObject::entityClass() {
    static const auto description = describe<LFUserAggregateDataObject>(
        "", {mapping::number("pk", "pk", &LFUserAggregateDataObject::pk)}, {.dbPkFieldProperty = u"pk"_s});
    return description;
}

void LFUserAggregateDataObject::willSave() {
    SyncedEntity::willSave();
    if (!oid)
        oid = KVQOidGenerator::generateOidString();
    // Only a change dated after the last sync is uploaded, whatever the clock has done since.
    if (updatedBy == kUpdatedByClient && lastSync && lastSync->msecsTo(*updatedAt) <= 0)
        updatedAt = lastSync->addMSecs(1);
}

MaybeText LFUserAggregateDataObject::fakeShareClassName() const {
    return std::nullopt;
}

void LFUserAggregateDataObject::createDeletedItemForUpSyncInDatabase(KVQDatabase &db) const {
    if (!lastSync)
        return;
    const EntityClass *tombstoneClass = entityClassNamed(u"DeletedItem"_s);
    if (!tombstoneClass) {
        logError("The deletion of %@ cannot be recorded: DeletedItem is not registered", description());
        return;
    }
    const DataObjectPtr tombstone = tombstoneClass->newObject();
    tombstone->applyFieldValues({{"oid", KVQOidGenerator::generateOidString()},
                                 {"entity_table_name", fakeShareClassName()},
                                 {"entity_record_oid", oid},
                                 {"updated_by", kUpdatedByClient}});
    tombstone->saveInDatabase(db);
    port<ProcessRunner>().runProcess(kKVQUpSyncOperation);
}

void LFUserAggregateDataObject::createDeletedItemForUpSyncInDatabaseQueue(const KVQDatabaseQueue &queue) const {
    queue.inDatabase([this](KVQDatabase &db) { createDeletedItemForUpSyncInDatabase(db); });
}

MaybeText LFUserAggregateDataObject::remotePathForCollection(const MaybeText &collection) {
    const bool canUpload = port<SignInState>().isAuthenticatedUser() && port<EventSelection>().selectedEventOid();
    return canUpload ? collection : std::nullopt;
}

MaybeText LFUserAggregateDataObject::remotePathForCollection(const MaybeText &collection, const MaybeText &entityOid) {
    const MaybeText path = remotePathForCollection(collection);
    if (!path || !entityOid || entityOid->isEmpty())
        return std::nullopt;
    return *path + u'/' + *entityOid;
}

MaybeText LFUserAggregateDataObject::upsyncInsertPath() const {
    return remotePathForCollection(objectClass().remoteCollectionName());
}

MaybeText LFUserAggregateDataObject::upsyncUpdatePath() const {
    return remotePathForCollection(objectClass().remoteCollectionName(), oid);
}

MaybeText LFUserAggregateDataObject::upsyncDeletePath() const {
    return remotePathForCollection(objectClass().remoteCollectionName(), oid);
}

Value LFUserAggregateDataObject::lf_insertJSONObject() const {
    return lf_JSONObject();
}

Value LFUserAggregateDataObject::lf_updateJSONObject() const {
    return lf_JSONObject();
}

} // namespace qh
