#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

inline const QString kSerializableUserGroupTableName = u"user_groups"_s;

/// A group that the signed-in user belongs to in the open event. These come from the account JSON, not from the sync.
class UserGroup : public Entity<UserGroup, LFEntity> {
public:
    static const EntityClass &entityClass();

    /// Makes the table list the account's groups in the selected event. Without an account nothing changes.
    static void replaceUserGroupsFromDict(const Value &account, const KVQDatabaseQueue &queue);
    static void addUserGroupsFromDict(const Value &account, KVQDatabase &db);
    static void deleteAllUserGroupsInDatabase(KVQDatabase &db);
    static void deleteAllUserGroupsInDatabaseQueue(const KVQDatabaseQueue &queue);

    std::optional<qint64> pk;

    Value lf_JSONObject() const override { return fieldValues(); }
    void lf_updateWithJSONObject(const Value &json) override;
};

/// Reserves one record for the members of one group.
class GroupRestriction : public Entity<GroupRestriction, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText groupOid;
    MaybeText entityTableName;
    MaybeText entityRecordOid;
};

} // namespace qh
