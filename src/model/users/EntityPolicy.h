#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

/// A session that cannot be taken off the personal schedule.
inline const QString kEntityPolicyRequired =
    u"https://platform.lanternfield.example/v1/policies/types/required_session/v1"_s;
/// A set of sessions of which only so many may, and at least so many must, be on the personal schedule.
inline const QString kEntityPolicyAssociated =
    u"https://platform.lanternfield.example/v1/policies/types/associated_session/v1"_s;

/// One of the organiser's rules.
class EntityPolicy : public Entity<EntityPolicy, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText policyType;
    Value parameters;

    /// The bounds of an associated-session policy, 0 when missing. Other kinds answer the largest `int`.
    int minimum() const { return bound(u"minimum"_s); }
    int maximum() const { return bound(u"maximum"_s); }

private:
    int bound(const QString &name) const;
};

/// Attaches a policy to one record.
class EntityPolicyMembership : public Entity<EntityPolicyMembership, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    static EntityPolicy::List policiesForEntityOid(const QString &oid, const QString &tableName,
                                                   const KVQDatabaseQueue &queue);
    static List entityMembershipsForPolicyOid(const QString &policyOid, const QString &tableName,
                                              const KVQDatabaseQueue &queue);

    MaybeText entityPolicyOid;
    /// A table name.
    MaybeText entityType;
    MaybeText entityOid;
};

} // namespace qh
