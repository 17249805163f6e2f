/*
 * Ties an entity class to a database queue, so that a look-up by oid needs neither. The factory
 * picks the subclass by the class's name and falls back to the general store.
 */
#include "model/LFEntityStore.h"

#include "model/people/Attendee.h"
#include "model/people/Contact.h"

namespace qh {

// Keeps a pointer to the caller's description, not a copy, so the description must outlive the
// store.
LFEntityStore::LFEntityStore(const EntityClass &entityClass, KVQDatabaseQueue queue)
    : m_entityClass(entityClass.inherits(LFEntity::entityClass()) ? &entityClass : nullptr), m_queue(std::move(queue)) {
}

EntityPtr LFEntityStore::findEntityByOid(const MaybeText &oid) const {
    if (!m_entityClass)
        return nullptr;
    // The cast is sound because the constructor keeps only classes that inherit from LFEntity; for
    // others the method has already returned null.
    return std::static_pointer_cast<LFEntity>(
        m_queue.inDatabase([&](KVQDatabase &db) { return m_entityClass->findByOid(db, oid); }));
}

LFAttendeeStore::LFAttendeeStore(KVQDatabaseQueue queue) : LFEntityStore(Attendee::entityClass(), std::move(queue)) {}

LFContactStore::LFContactStore(KVQDatabaseQueue queue) : LFEntityStore(Contact::entityClass(), std::move(queue)) {}

std::shared_ptr<LFEntityStore> LFEntityStoreFactory::entityStoreForEntity(const EntityClass &entityClass,
                                                                          const KVQDatabaseQueue &queue) {
    if (!queue)
        return nullptr;
    if (entityClass.name() == Attendee::entityClass().name())
        return std::make_shared<LFAttendeeStore>(queue);
    if (entityClass.name() == Contact::entityClass().name())
        return std::make_shared<LFContactStore>(queue);
    return std::make_shared<LFEntityStore>(entityClass, queue);
}

} // namespace qh
