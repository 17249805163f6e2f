#include "model/users/EntityPolicy.h"

#include "foundation/Collections.h"

namespace qh {

const EntityClass &EntityPolicy::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<EntityPolicy>("entity_policies",
                               {
                                   text("policyType", "policy_type", &EntityPolicy::policyType),
                                   json("parameters", "parameters", &EntityPolicy::parameters),
                               },
                               {.singularJSONName = "entity_policy"});
    return description;
}

int EntityPolicy::bound(const QString &name) const {
    return policyType == kEntityPolicyAssociated ? int(parameters[name].toInteger()) : std::numeric_limits<int>::max();
}

const EntityClass &EntityPolicyMembership::entityClass() {
    using namespace mapping;
    static const auto description = describe<EntityPolicyMembership>(
        "entity_policy_memberships",
        {
            text("entityPolicyOid", "entity_policy_oid", &EntityPolicyMembership::entityPolicyOid),
            text("entityType", "entity_type", &EntityPolicyMembership::entityType),
            text("entityOid", "entity_oid", &EntityPolicyMembership::entityOid),
        },
        {.singularJSONName = "entity_policy_membership"});
    return description;
}

EntityPolicy::List EntityPolicyMembership::policiesForEntityOid(const QString &oid, const QString &tableName,
                                                                const KVQDatabaseQueue &queue) {
    return queue.inDatabase([&](KVQDatabase &db) {
        return lf_map(findObjectsInDatabase(db, {{"entityType", tableName}, {"entityOid", oid}}),
                      [&](const Ptr &link) { return EntityPolicy::findInDatabase(db, link->entityPolicyOid); });
    });
}

EntityPolicyMembership::List EntityPolicyMembership::entityMembershipsForPolicyOid(const QString &policyOid,
                                                                                   const QString &tableName,
                                                                                   const KVQDatabaseQueue &queue) {
    return findObjectsInDatabaseQueue(queue, {{"entityType", tableName}, {"entityPolicyOid", policyOid}});
}

} // namespace qh
