/*
 * Stores the user's rating of a record and converts it to and from the service's JSON. A save
 * first looks for a rating of the same record, then changes it, replaces it or makes the first
 * one. Lookup and creation both reduce the table name to its base table, so a rating given through
 * a view is found again through the table.
 */
#include "model/user_data/Rating.h"

#include "database/KVQEntityMetadata.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/schedule/Activity.h"

namespace qh {
namespace {

const QString kJsonName = u"rating"_s;

} // namespace

const EntityClass &Rating::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Rating>("ratings",
                         {
                             plain("rating", "rating", &Rating::rating),
                             text("entityTableName", "entity_table_name", &Rating::entityTableName),
                             text("entityRecordOid", "entity_record_oid", &Rating::entityRecordOid),
                         },
                         {.remoteCollectionName = "ratings"});
    return description;
}

Rating::Ptr Rating::createRatingWithTableName(const QString &tableName, const QString &entityOid, int value) {
    auto created = std::make_shared<Rating>();
    created->entityTableName = KVQEntityMetadata::baseTableNameForTableName(tableName);
    created->entityRecordOid = entityOid;
    created->rating = value;
    // While this mark stands, `saveRatingWithTableName` changes the row in place instead of
    // replacing it.
    created->updatedBy = kUpdatedByClient;
    return created;
}

Rating::Ptr Rating::ratingWithTableName(const QString &tableName, const QString &entityOid, KVQDatabase &db) {
    return findFirstInDatabase(db, {{"entityTableName", KVQEntityMetadata::baseTableNameForTableName(tableName)},
                                    {"entityRecordOid", entityOid}});
}

Rating::Ptr Rating::saveRatingWithTableName(const QString &tableName, const QString &entityOid, int value,
                                            KVQDatabase &db) {
    Ptr current = ratingWithTableName(tableName, entityOid, db);
    // Say the server holds 3 stars and the user now gives 5: a tombstone is made for the old
    // rating, its row goes, and the reset leads into the creation below, which builds a separate
    // object with 5. Without the reset, the new value would go onto the object that was just
    // deleted.
    if (current && current->updatedBy != kUpdatedByClient) {
        current->createDeletedItemForUpSyncInDatabase(db);
        current->deleteInDatabase(db);
        current.reset();
    }
    if (current)
        current->rating = value;
    else
        current = createRatingWithTableName(tableName, entityOid, value);
    current->saveInDatabase(db);
    return current;
}

Value Rating::lf_JSONObject() const {
    // The table isn't sent. The record's oid goes out as an activity's, whatever `entityTableName`
    // holds.
    return wrappedJson(
        kJsonName,
        {{"oid", lf_coalesceString(oid)}, {"activity_oid", lf_coalesceString(entityRecordOid)}, {"value", rating}});
}

void Rating::lf_updateWithJSONObject(const Value &json) {
    // JSON without a `rating` object leaves the record untouched, its table name included.
    const auto fields = lf_jsonPropertyDictionaryForEntityType(json.toObject(), kJsonName);
    if (!fields)
        return;
    // The service takes the session as "activity_oid" and gives it back as "entity_oid".
    applyJsonFields(
        *this, fields,
        {{"oid", "oid"}, {"created_at", "createdAt"}, {"value", "rating"}, {"entity_oid", "entityRecordOid"}});
    // None of the fields read above names a table. `ratingWithTableName` matches on table and oid
    // together, so an imported rating needs this to be found.
    entityTableName = kSerializableActivityTableName;
}

} // namespace qh
