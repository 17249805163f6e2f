#include "model/places/KVQBeaconTriggerEncounters.h"

#include "database/DatabasePaths.h"
#include "database/KVQOidGenerator.h"
#include "model/event/Event.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QFile>

namespace qh {

namespace {

const QString kTable = u"beacon_trigger_encounters"_s;

QString schema() {
    return formatText("create table if not exists '%@' (     'pk' integer not null primary key autoincrement,     "
                      "'%@' varchar(255) not null,     '%@' varchar(255),     '%@' varchar(255),     "
                      "'%@' varchar(255),     '%@' varchar(255),     '%@' varchar(255),     '%@' datetime);     "
                      "create unique index '%@_oid_index' on '%@' ('%@');",
                      kTable, "oid", "beacon_trigger_oid", "beacon_id_uuid", "beacon_id_major", "beacon_id_minor",
                      "proximity", "encountered_at", kTable, kTable, "oid");
}

/// Version 0 is a new file, or one whose preparation was cut short and so holds no encounters: it is made anew, as
/// the encounters of version 1 are.
bool prepareSchema(KVQDatabase &db) {
    constexpr int currentVersion = KVQBeaconTriggerEncounters::currentDatabaseVersion();
    const qint64 version = db.valueForQuery(u"pragma user_version"_s).toInteger();
    if (version >= currentVersion)
        return true;
    if (!db.executeUpdate(formatText("drop table if exists '%@';", kTable)))
        return false;
    return db.executeStatements(schema() + u"pragma user_version = %1;"_s.arg(currentVersion));
}

KVQDatabaseQueue openEncounterFile(const QString &eventOid) {
    const MaybeText directory = DatabasePaths::eventDirectory(eventOid);
    if (!directory)
        return {};
    const auto queue = KVQDatabaseQueue::databaseQueueWithPath(*directory + u"/beacon_trigger_encounters.sqlite3"_s);
    return queue.inDatabase(prepareSchema) ? queue : KVQDatabaseQueue();
}

} // namespace

const EntityClass &KVQBeaconTriggerEncounter::entityClass() {
    using namespace mapping;
    using Encounter = KVQBeaconTriggerEncounter;
    static const auto description =
        describe<Encounter>("beacon_trigger_encounters",
                            {
                                plain("oid", "oid", &Encounter::oid),
                                plain("beaconTriggerOid", "beacon_trigger_oid", &Encounter::beaconTriggerOid),
                                plain("beaconUUID", "beacon_id_uuid", &Encounter::beaconUUID),
                                plain("beaconMajor", "beacon_id_major", &Encounter::beaconMajor),
                                plain("beaconMinor", "beacon_id_minor", &Encounter::beaconMinor),
                                plain("proximity", "proximity", &Encounter::proximity),
                                databaseDate("encounteredAt", "encountered_at", &Encounter::encounteredAt),
                            },
                            {.dbUniqueFields = QStringList{"oid"}});
    return description;
}

KVQBeaconTriggerEncounters::KVQBeaconTriggerEncounters() {
    notifications().observe(kKVQDidRemoveEvent, m_lifetime, [this](const Notice &notice) {
        const auto event = notice.userInfo.value(u"event"_s).object<Event>();
        if (event && event->oid)
            closeDatabaseQueueForEventOid(*event->oid);
    });
}

KVQDatabaseQueue KVQBeaconTriggerEncounters::databaseQueueForEventOid(const QString &eventOid) {
    const std::scoped_lock lock(m_mutex);
    KVQDatabaseQueue &queue = m_databaseQueues[eventOid];
    if (!queue)
        queue = openEncounterFile(eventOid);
    return queue;
}

void KVQBeaconTriggerEncounters::closeDatabaseQueueForEventOid(const QString &eventOid) {
    const std::scoped_lock lock(m_mutex);
    m_databaseQueues.remove(eventOid);
}

KVQBeaconTriggerEncounter::Ptr
KVQBeaconTriggerEncounters::findBeaconTriggerEncounterForEventOid(const QString &eventOid,
                                                                  const QString &beaconTriggerOid) {
    return Encounter::findFirstInDatabaseQueue(databaseQueueForEventOid(eventOid),
                                               {{"beaconTriggerOid", beaconTriggerOid}});
}

KVQBeaconTriggerEncounter::Ptr
KVQBeaconTriggerEncounters::findBeaconTriggerEncounterForEventOid(const QString &eventOid, int major, int minor) {
    return Encounter::findFirstInDatabaseQueue(databaseQueueForEventOid(eventOid),
                                               {{"beaconMajor", major}, {"beaconMinor", minor}});
}

KVQBeaconTriggerEncounter::Ptr KVQBeaconTriggerEncounters::beaconTriggerEncounterForEventOid(const QString &eventOid,
                                                                                             int major, int minor) {
    const auto encounter = std::make_shared<Encounter>();
    encounter->oid = KVQOidGenerator::generateOidString();
    encounter->beaconMajor = major;
    encounter->beaconMinor = minor;
    saveBeaconTriggerEncounter(*encounter, eventOid);
    return encounter;
}

bool KVQBeaconTriggerEncounters::saveBeaconTriggerEncounter(Encounter &encounter, const QString &eventOid) {
    MaybeError error;
    const bool isSaved = encounter.saveInDatabaseQueue(databaseQueueForEventOid(eventOid), &error);
    if (!isSaved && error)
        logError("Unable to save beacon trigger encounter: %@", *error);
    return isSaved;
}

} // namespace qh
