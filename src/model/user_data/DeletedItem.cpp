/*
 * Turns tombstones into deletions on both sides. A tombstone going up gives the remote path to
 * delete; one coming down is filled from JSON, and `deleteLocalItem` then removes the row that it
 * names. Both ways pass through `modelClassForFakeClassName`, so a kind that it can't resolve
 * gives neither a path nor a local deletion.
 */
#include "model/user_data/DeletedItem.h"

#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/user_data/TesselItem.h"
#include "platform/Log.h"

namespace qh {

const EntityClass &DeletedItem::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<DeletedItem>("deleted_items",
                              {
                                  text("entityTableName", "entity_table_name", &DeletedItem::entityTableName),
                                  text("entityRecordOid", "entity_record_oid", &DeletedItem::entityRecordOid),
                              },
                              {.remoteCollectionName = "deleted_items"});
    return description;
}

const EntityClass *DeletedItem::modelClassForFakeClassName(const MaybeText &kind) {
    // Notes, check-ins and photos are rows of one class, told apart by their share type, so these
    // kinds can't be looked up as class names of their own.
    if (kind == u"Note"_s || kind == u"Checkin"_s || kind == u"Photo"_s)
        return &TesselItem::entityClass();
    // The kind may have come from the server's JSON. The check for a user-owned class keeps a
    // tombstone from reaching rows of any other sort of entity.
    const EntityClass *named = entityClassNamed(lf_coalesceString(kind));
    return named && named->inherits(LFUserAggregateDataObject::entityClass()) ? named : nullptr;
}

DeletedItem::List DeletedItem::deletedObjectsInDatabase(KVQDatabase &db) {
    // A tombstone that has never been synced is one that the server has not accepted yet.
    return Entity::insertedObjectsInDatabase(db);
}

bool DeletedItem::existsForRecord(const LFUserAggregateDataObject &record, KVQDatabase &db) {
    // Matches on the kind name, as that is what a tombstone stores: a note is looked up as "Note"
    // with its oid, not by its table.
    return countOfObjectsInDatabase(
               db, {{"entityTableName", record.fakeShareClassName()}, {"entityRecordOid", record.oid}}) > 0;
}

bool DeletedItem::deleteLocalItem() const {
    const EntityClass *itemClass = modelClassForFakeClassName(entityTableName);
    // A kind without a class has no local row to remove, so this counts as done and not as a
    // failure.
    if (!itemClass)
        return true;
    // Declared outside the job, so that the error can still be logged once the queue has returned.
    MaybeError error;
    // A row that is gone already, as one that the device removed and reported itself, needs nothing more.
    const bool deleted = currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        const DataObjectPtr item = itemClass->findByOid(db, entityRecordOid);
        return !item || item->deleteInDatabase(db, &error);
    });
    if (!deleted) {
        logError("Deleted Item couldn't delete the linked item");
        logError("Error: %@", error);
    }
    return deleted;
}

MaybeText DeletedItem::upsyncDeletePath() const {
    const EntityClass *itemClass = modelClassForFakeClassName(entityTableName);
    // The class of tessel items is described without a remote collection, as its rows are spread
    // over several. The kind picks one instead: "Note" leads to `notes`, "Checkin" to `checkins`.
    if (itemClass == &TesselItem::entityClass())
        return TesselItem::remotePathForEntityType(entityTableName, entityRecordOid);
    return itemClass ? remotePathForCollection(itemClass->remoteCollectionName(), entityRecordOid) : std::nullopt;
}

void DeletedItem::lf_updateWithJSONObject(const Value &json) {
    const QString wrapper = u"deleted_item"_s;
    // Takes the fields either wrapped under `deleted_item` or bare at the top level.
    const Value fields = lf_jsonDictionaryEntityType(json.toObject()) == wrapper ? json[wrapper] : json;
    applyJsonFields(*this, fields,
                    {
                        {"oid", "oid"},
                        {"created_at", "createdAt"},
                        {"entity_oid", "entityRecordOid"},
                        {"entity_type", "entityTableName"},
                    });
}

QString DeletedItem::description() const {
    return formatText("DeletedItem %@ %@", entityTableName, entityRecordOid);
}

} // namespace qh
