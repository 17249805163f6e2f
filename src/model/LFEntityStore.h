#pragma once

#include "database/LFEntity.h"

namespace qh {

/// Binds an entity class to its database, for screens that look records up without knowing where they live.
class LFEntityStore {
public:
    /// A class that is no entity finds nothing.
    LFEntityStore(const EntityClass &entityClass, KVQDatabaseQueue queue);
    virtual ~LFEntityStore() = default;

    const KVQDatabaseQueue &queue() const { return m_queue; }
    EntityPtr findEntityByOid(const MaybeText &oid) const;

private:
    const EntityClass *m_entityClass;
    KVQDatabaseQueue m_queue;
};

class LFAttendeeStore : public LFEntityStore {
public:
    explicit LFAttendeeStore(KVQDatabaseQueue queue);
};

class LFContactStore : public LFEntityStore {
public:
    explicit LFContactStore(KVQDatabaseQueue queue);
};

struct LFEntityStoreFactory {
    /// The store that suits the class; null for an empty queue.
    static std::shared_ptr<LFEntityStore> entityStoreForEntity(const EntityClass &entityClass,
                                                               const KVQDatabaseQueue &queue);
};

} // namespace qh
