#pragma once

#include "database/LFDataObject.h"
#include "platform/Owner.h"

#include <mutex>

namespace qh {

/// Notes that a beacon trigger has fired.
class KVQBeaconTriggerEncounter : public Entity<KVQBeaconTriggerEncounter, LFDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText oid;
    MaybeText beaconTriggerOid;
    MaybeText beaconUUID;
    std::optional<int> beaconMajor;
    std::optional<int> beaconMinor;
    MaybeText proximity;
    std::optional<QDateTime> encounteredAt;
};

/// Remembers which triggers have fired, in a small plain file beside each event's databases. Any thread may use it.
class KVQBeaconTriggerEncounters {
public:
    using Encounter = KVQBeaconTriggerEncounter;

    static constexpr int currentDatabaseVersion() { return 2; }

    KVQBeaconTriggerEncounters();

    /// Opens and prepares the event's file on first use; empty when that fails.
    KVQDatabaseQueue databaseQueueForEventOid(const QString &eventOid);
    void closeDatabaseQueueForEventOid(const QString &eventOid);

    Encounter::Ptr findBeaconTriggerEncounterForEventOid(const QString &eventOid, const QString &beaconTriggerOid);
    Encounter::Ptr findBeaconTriggerEncounterForEventOid(const QString &eventOid, int major, int minor);
    /// Records a new encounter with a beacon, and answers it even when it could not be saved.
    Encounter::Ptr beaconTriggerEncounterForEventOid(const QString &eventOid, int major, int minor);
    bool saveBeaconTriggerEncounter(Encounter &encounter, const QString &eventOid);

private:
    std::mutex m_mutex;
    QHash<QString, KVQDatabaseQueue> m_databaseQueues;
    Lifetime m_lifetime;
};

} // namespace qh
