#pragma once

#include "database/LFUserAggregateDataObject.h"

namespace qh {

/// A tombstone: carries the deletion of one of the user's rows to the server, or back from it.
class DeletedItem : public Entity<DeletedItem, LFUserAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// The user-owned class that a kind name stands for; null when there is none.
    static const EntityClass *modelClassForFakeClassName(const MaybeText &kind);

    static List insertedObjectsInDatabase(KVQDatabase &) { return {}; }
    static List updatedObjectsInDatabase(KVQDatabase &) { return {}; }
    /// The tombstones still to be sent.
    static List deletedObjectsInDatabase(KVQDatabase &db);
    /// Whether the record's deletion is among them.
    static bool existsForRecord(const LFUserAggregateDataObject &record, KVQDatabase &db);

    /// Not a table, but a kind name such as "Bookmark" or "Note".
    MaybeText entityTableName;
    MaybeText entityRecordOid;

    /// Deletes the row that it names, through the selected event's queue, and leaves no new tombstone. False when the
    /// row is still there.
    bool deleteLocalItem() const;

    /// The path of the deleted row.
    MaybeText upsyncDeletePath() const override;
    void lf_updateWithJSONObject(const Value &json) override;
    QString description() const override;
};

} // namespace qh
