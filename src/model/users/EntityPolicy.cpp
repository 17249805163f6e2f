/*
 * Reads policies and the memberships that tie them to records. A membership joins one policy to
 * one entity, by table name and oid, and can be followed from either end: from an entity to its
 * policies, or from a policy to its links. `EntityPolicy::bound` reduces a policy's parameters to
 * plain numbers.
 */
#include "model/users/EntityPolicy.h"

#include "foundation/Collections.h"
#include "foundation/Json.h"
#include "foundation/OutsideValues.h"

#include <cmath>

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
    // A policy of another type sets no bound here, so the greatest `int` is returned whatever name
    // is asked for, and the parameters aren't read.
    if (policyType != kEntityPolicyAssociated)
        return std::numeric_limits<int>::max();
    // A bound past an `int` holds as the farthest one: no count of sessions reaches it.
    constexpr int kLeast = std::numeric_limits<int>::min(), kMost = std::numeric_limits<int>::max();
    // A count of sessions is whole: a bound with a fraction is its whole part.
    Value bound = lf_numberWithKey(parameters, name);
    // Rounds towards zero: 2.9 becomes 2 and -2.9 becomes -2. Infinite values and NaN skip this
    // step and are left to the clamping.
    if (bound.type() == Value::Type::Real && std::isfinite(bound.toReal()))
        bound = std::trunc(bound.toReal());
    // 5000000000 comes out as the greatest `int`, 2147483647. When the clamping yields no value,
    // the bound is 0, which is the strictest answer for an upper limit and not the absence of one.
    return outside::clamped<int>(bound, kLeast, kMost).value_or(0);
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
        // Each link costs one further lookup. It uses the job's own `db` and not the queue, so the
        // links and their policies are read within a single job.
        return lf_map(findObjectsInDatabase(db, {{"entityType", tableName}, {"entityOid", oid}}),
                      [&](const Ptr &link) { return EntityPolicy::findInDatabase(db, link->entityPolicyOid); });
    });
}

EntityPolicyMembership::List EntityPolicyMembership::entityMembershipsForPolicyOid(const QString &policyOid,
                                                                                   const QString &tableName,
                                                                                   const KVQDatabaseQueue &queue) {
    // Returns the links, not the entities: each one's `entityOid` leads to a row of `tableName`.
    // Members of the policy from other tables are left out.
    return findObjectsInDatabaseQueue(queue, {{"entityType", tableName}, {"entityPolicyOid", policyOid}});
}

} // namespace qh
