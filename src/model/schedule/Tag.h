#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"

namespace qh {

inline const QString kSerializableTagTableName = u"tags"_s;
inline const QString kSerializableTagNameKey = u"name"_s;
inline const QString kSerializableTaggingTableName = u"taggings"_s;
inline const QString kSerializableTaggingEntityTableName = u"entity_table_name"_s;
inline const QString kSerializableTaggingRecordOid = u"entity_record_oid"_s;
inline const QString kSerializableTaggingOid = u"tag_oid"_s;

/// A topic of sessions, a role of people, or a category of exhibitors or pages.
class Tag : public Entity<Tag, LFSyncAggregateDataObject>, public LFLaunchable {
public:
    static const EntityClass &entityClass();

    /// The tags of one record, by name.
    static List objectsForEntityTableName(const QString &tableName, const QString &oid, KVQDatabase &db);
    static List objectsForEntityTableName(const QString &tableName, const QString &oid, const KVQDatabaseQueue &queue);

    MaybeText name;
    MaybeText tagType;

    /// The route of the list of everything that carries this tag.
    MaybeText launchUrl() const override;
};

/// Puts a tag on one record.
class Tagging : public Entity<Tagging, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// From the selected event, through its queue.
    static List fetchTagsByEntityTableName(const QString &tableName, const QString &entityRecordOid);

    MaybeText entityTableName;
    MaybeText entityRecordOid;
    MaybeText tagOid;
};

} // namespace qh
