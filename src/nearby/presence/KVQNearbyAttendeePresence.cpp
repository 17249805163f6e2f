/*
 * Turns batches of Bluetooth devices into sightings of attendees and keeps them in a SQLite file
 * that tells who was near, when and how strongly. A batch enters through
 * updateWithPresenceObjects, is reduced to one dictionary per attendee and event, is written by
 * persistObjects in one transaction, and is then announced on the main queue. The whole batch
 * shares one timestamp, stored as last update, last seen and encounter time, and the query for the
 * latest batch relies on these being equal. The reading and writing methods get the file from
 * store(), which opens it on demand.
 */
#include "nearby/presence/KVQNearbyAttendeePresence.h"

#include "database/stores/ObjectStore.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "nearby/presence/PresenceProfile.h"
#include "platform/Home.h"
#include "platform/LogComponent.h"

#include <QRegularExpression>

namespace qh {
namespace {

// Stands for "no proximity" in results read back from the store, whereas dictionaryWithAttendeeOid
// puts 0 for a missing value.
constexpr float kNoProximity = 127;
constexpr qint64 kDistantPast = -62135596800000; // 0001-01-01

// Runs at every opening, so each statement has to tolerate tables that already exist. The
// encounters' attendee column holds a nearby_attendees id without a foreign key, so code that
// deletes an attendee must delete its encounters itself.
const QString kSchema = uR"(
    create table if not exists nearby_attendees (
        id integer primary key,
        attendee_oid text not null,
        event_oid text not null,
        first_seen integer not null,
        last_seen integer not null);
    create index if not exists nearby_attendees_oids on nearby_attendees (attendee_oid, event_oid);
    create table if not exists nearby_attendee_encounters (
        id integer primary key,
        attendee integer not null,
        proximity real,
        timestamp integer not null);
    create index if not exists nearby_attendee_encounters_attendee on nearby_attendee_encounters (attendee, timestamp);
    create index if not exists nearby_attendee_encounters_timestamp on nearby_attendee_encounters (timestamp);
    create table if not exists nearby_attendee_presence (id integer primary key, last_update integer not null);
)"_s;

/// An oid as the services make them: letters and digits only, of the length that the profile gives it.
std::optional<QString> oidOf(const Value &bytes, int length) {
    // \A and \z tie the match to the whole text; a plain $ would also accept a line break at the
    // end.
    static const QRegularExpression alphabet(uR"(\A[A-Za-z0-9]+\z)"_s);
    const std::optional<QByteArray> data = bytes.asBytes();
    // The length is checked on the raw bytes, before any conversion. A value that holds no bytes
    // ends here too.
    if (!data || data->size() != length)
        return std::nullopt;
    // Latin-1 maps each byte to one character, so the text keeps the checked length, and any byte
    // outside ASCII then fails the alphabet.
    const QString text = QString::fromLatin1(*data);
    return alphabet.match(text).hasMatch() ? std::optional(text) : std::nullopt;
}

/// A passer-by: seen over three whole hours or more, but fewer than three times.
bool shouldDeleteNearbyAttendee(qint64 firstSeen, qint64 lastSeen, qint64 encounters) {
    // The division drops the fraction: 2 h 59 min gives 2 and the record stays, while 3 h 30 min
    // gives 3 and it goes if it has one or two encounters. A third encounter keeps it for good.
    return (lastSeen - firstSeen) / 3600000 >= 3 && encounters < 3;
}

qint64 millisecondsOf(const QDateTime &date) {
    return date.toMSecsSinceEpoch();
}

/// The attendee's record as readers see it, with the proximity of its latest encounter.
Value::Object presenceOf(KVQDatabase &db, qint64 attendee) {
    // The inner select takes the encounter whose timestamp equals last_seen, which persistObjects
    // writes with the same value; the highest id decides if several share it.
    auto rows =
        db.executeQuery(u"select a.attendee_oid, a.event_oid, (select e.proximity from nearby_attendee_encounters e "
                        "where e.attendee = a.id and e.timestamp = a.last_seen order by e.id desc limit 1) "
                        "from nearby_attendees a where a.id = :id"_s,
                        {{u"id"_s, attendee}});
    // An id without a record gives an empty dictionary, from which the accessors below read empty
    // oids and proximity 0.
    if (!rows.next())
        return {};
    return dictionaryWithAttendeeOid(rows.value(0).asText(), rows.value(1).asText(),
                                     rows.value(2).asReal().value_or(kNoProximity));
}

} // namespace

Value::Object dictionaryWithAttendeeOid(const MaybeText &attendeeOid, const MaybeText &eventOid,
                                        std::optional<double> proximity) {
    return {{u"attendeeOid"_s, lf_coalesceString(attendeeOid)},
            {u"eventOid"_s, lf_coalesceString(eventOid)},
            {u"proximity"_s, proximity.value_or(0)}};
}

QString nearbyAttendeeOid(const Value::Object &presence) {
    return lf_coalesceString(presence.value(u"attendeeOid"_s).asText());
}

QString nearbyAttendeeEventOid(const Value::Object &presence) {
    return lf_coalesceString(presence.value(u"eventOid"_s).asText());
}

double nearbyAttendeeProximity(const Value::Object &presence) {
    return presence.value(u"proximity"_s).asReal().value_or(0);
}

// Opens the file early, but a failure here is not final, since each later use calls store() again.
KVQNearbyAttendeePresence::KVQNearbyAttendeePresence() {
    store();
}

KVQDatabaseQueue KVQNearbyAttendeePresence::store() {
    // Held during the whole opening, so that two threads cannot both open and prepare the file.
    const std::scoped_lock lock(m_storeMutex);
    if (m_store)
        return m_store;
    // Kept in a local until the schema has run; m_store stays empty after a failure, and the next
    // call tries again.
    KVQDatabaseQueue opened = KVQDatabaseQueue::databaseQueueWithPath(persistentStoreURL());
    if (!opened || !opened.inDatabase([](KVQDatabase &db) { return db.executeStatements(kSchema); })) {
        logError("Failed to create Persistent Store Coordinator");
        return {};
    }
    // The queue is passed as an argument because calling store() from there would lock
    // m_storeMutex a second time. A failure is reported inside and does not keep the store from
    // being used.
    prepareNearbyAttendeePresenceObject(opened);
    m_store = opened;
    return m_store;
}

// Gives a plain file path, not a URL with a scheme.
QString KVQNearbyAttendeePresence::persistentStoreURL() {
    return Home::documentsFolder() + u"/NearbyAttendees.sqlite"_s;
}

// Brings the table to exactly one row. persistObjects only updates that row and never inserts it,
// so with an empty table the time of a batch would be lost.
bool KVQNearbyAttendeePresence::prepareNearbyAttendeePresenceObject(const KVQDatabaseQueue &store) {
    return store.inDatabase([](KVQDatabase &db) {
        const qint64 count = db.valueForQuery(u"select count(*) from nearby_attendee_presence"_s).toInteger();
        bool saved = true;
        // The lowest id survives: of rows 4, 7 and 9, row 4 stays. It is also the row that
        // lastUpdate reads.
        if (count > 1) {
            logInfo("Culling extra NearbyAttendeePresence objects. This is unusual, but not completely abnormal.");
            saved = db.executeUpdate(
                u"delete from nearby_attendee_presence where id <> (select min(id) from nearby_attendee_presence)"_s);
        } else if (count == 0) {
            // A new file starts at the distant past, which lies before any real encounter, so the
            // latest batch is empty until one is stored.
            saved = db.executeUpdate(u"insert into nearby_attendee_presence (last_update) values (:date)"_s,
                                     {{u"date"_s, kDistantPast}});
        }
        if (!saved)
            KVQCoreDataErrorReporting(u"prepareNearbyAttendeePresenceObject"_s, db.lastError());
        return saved;
    });
}

void KVQNearbyAttendeePresence::updateWithPresenceObjects(const Value::Array &devices) {
    // Taken before waiting for the queue, so the batch carries the time it arrived and not the
    // time its turn came.
    const QDateTime timestamp = Clock::now();
    // The caller waits until the batch is written; batches are handled one after the other.
    m_presenceQueue.sync([&] {
        QMap<QString, Value::Object> kept;
        // QMap sorts by key, so this list keeps the order in which the pairs were first met.
        QStringList order;
        for (const Value &device : devices) {
            // A device without the service, or with a value of another type, becomes an empty
            // object here and is dropped by the oid check below.
            const Value::Object services = device[kBTDeviceServicesKey].asObject().value_or(Value::Object());
            const Value::Object values =
                services.value(kSmartNetworkingBroadcastUUIDString).asObject().value_or(Value::Object());
            const auto userOid =
                oidOf(values.value(kSmartNetworkingBroadcastAttendeeUUIDString), kPresenceUserOidLength);
            const auto eventOid =
                oidOf(values.value(kSmartNetworkingBroadcastEventUUIDString), kPresenceEventOidLength);
            if (!userOid || !eventOid)
                continue;
            // The plus sign cannot occur in an oid that passed oidOf, so two different pairs never
            // share a key.
            const QString key = *userOid + u"+"_s + *eventOid;
            // A strength that is no finite number is none.
            const std::optional<double> rssi = outside::real(device[kBTDeviceRSSIKey]);
            const auto known = kept.constFind(key);
            // Keeps the strongest signal, and the first one on a tie. With -70, -55 and -80 for
            // one pair, -55 replaces -70 because -70 >= -55 is false, and -80 is skipped.
            if (known != kept.constEnd() && nearbyAttendeeProximity(*known) >= rssi.value_or(0))
                continue;
            logInfo("Discovered: Attendee oid=\"%@\", Event oid=\"%@\", RSSI:%@", *userOid, *eventOid,
                    device[kBTDeviceRSSIKey]);
            // A stronger signal replaces the dictionary under its key but leaves the pair at its
            // first place in the order.
            if (known == kept.constEnd())
                order.append(key);
            kept.insert(key, dictionaryWithAttendeeOid(userOid, eventOid, rssi));
        }
        QList<Value::Object> batch;
        for (const QString &key : order)
            batch.append(kept.value(key));
        // Runs before the announcement is queued, so that a receiver who queries the store can
        // find the new batch. An empty batch is passed on as well and still moves the last update.
        persistObjects(batch, timestamp);

        Value::Array added(batch.begin(), batch.end());
        mainQueue().async([this, added] {
            logInfo("Sending internal notification \"%@\" with %@ objects: %@",
                    kKVQPresenceDidReceiveUpdatesNotification, added.size(), Value(added));
            notifications().post(kKVQPresenceDidReceiveUpdatesNotification, {{kPresenceAddedItemsKey, added}}, this);
        });
    });
}

void KVQNearbyAttendeePresence::persistObjects(const QList<Value::Object> &presences, const QDateTime &timestamp) {
    logComponent(LogComponent::Bluetooth, "BT:Persisting %d objects: %@", presences.size(),
                 Value(Value::Array(presences.begin(), presences.end())));
    // One value serves all rows of the batch. mostRecentPresenceObjects looks for encounters at
    // exactly the last update, so reading the clock again for each row would make it miss some.
    const qint64 now = millisecondsOf(timestamp);
    MaybeError failure;
    const bool saved = store().inTransaction([&](KVQDatabase &db, bool &rollback) {
        // From here on, the first failing statement sets rollback, and the || chains then skip all
        // later ones. The whole batch is undone together, including this new time.
        rollback = !db.executeUpdate(u"update nearby_attendee_presence set last_update = :now"_s, {{u"now"_s, now}});
        for (const Value::Object &presence : presences) {
            if (rollback)
                break;
            const Value::Object oids{{u"attendee"_s, nearbyAttendeeOid(presence)},
                                     {u"event"_s, nearbyAttendeeEventOid(presence)}};
            // The ids are gathered first, so the query is finished before its table is changed.
            QList<qint64> records;
            for (auto rows = db.executeQuery(u"select id from nearby_attendees where attendee_oid = :attendee and "
                                             "event_oid = :event order by id"_s,
                                             oids);
                 rows.next();)
                records.append(rows.value(0).toInteger());
            // The oldest record is the one kept: with ids 3, 8 and 12, record is 3, and 8 and 12
            // are deleted with their encounters. -1 means that the pair is new.
            qint64 record = records.value(0, -1);
            for (const qint64 duplicate : records.mid(1))
                rollback = rollback ||
                           !db.executeUpdate(u"delete from nearby_attendee_encounters where attendee = :id"_s,
                                             {{u"id"_s, duplicate}}) ||
                           !db.executeUpdate(u"delete from nearby_attendees where id = :id"_s, {{u"id"_s, duplicate}});
            if (record < 0) {
                Value::Object row = oids;
                row.insert(u"now"_s, now);
                rollback =
                    rollback || !db.executeUpdate(u"insert into nearby_attendees (attendee_oid, event_oid, first_seen, "
                                                  "last_seen) values (:attendee, :event, :now, :now)"_s,
                                                  row);
                // Must be read before the encounter is inserted, as that insert would change the
                // last row id. If the insert above failed, the value goes unused, because rollback
                // stops the chain below.
                record = db.lastInsertRowId();
            }
            // A known attendee keeps its first_seen and only last_seen moves, so the span between
            // them grows with each batch that holds it.
            rollback = rollback ||
                       !db.executeUpdate(u"update nearby_attendees set last_seen = :now where id = :id"_s,
                                         {{u"now"_s, now}, {u"id"_s, record}}) ||
                       !db.executeUpdate(
                           u"insert into nearby_attendee_encounters (attendee, proximity, timestamp) "
                           "values (:id, :proximity, :now)"_s,
                           {{u"id"_s, record}, {u"proximity"_s, nearbyAttendeeProximity(presence)}, {u"now"_s, now}});
        }
        // Taken before another statement runs, which would clear it.
        if (rollback) {
            failure = db.lastError();
            // Leaves with rollback set, so the cull below does not run on a failed batch.
            return;
        }
        // Culls passers-by. Attendees of the current batch have last_seen equal to now and are
        // left out by the strict comparison. Ids are collected first, as above, and deleted
        // afterwards.
        QList<qint64> culled;
        for (auto rows = db.executeQuery(u"select a.id, a.first_seen, a.last_seen, (select count(*) from "
                                         "nearby_attendee_encounters e where e.attendee = a.id) from "
                                         "nearby_attendees a where a.last_seen < :now"_s,
                                         {{u"now"_s, now}});
             rows.next();) {
            if (shouldDeleteNearbyAttendee(rows.value(1).toInteger(), rows.value(2).toInteger(),
                                           rows.value(3).toInteger()))
                culled.append(rows.value(0).toInteger());
        }
        for (const qint64 id : culled)
            rollback =
                rollback ||
                !db.executeUpdate(u"delete from nearby_attendee_encounters where attendee = :id"_s, {{u"id"_s, id}}) ||
                !db.executeUpdate(u"delete from nearby_attendees where id = :id"_s, {{u"id"_s, id}});
        if (rollback)
            failure = db.lastError();
    });
    // Failure is only logged, and the caller is not told. The fallback text covers a transaction
    // that failed without an error from a statement.
    if (!saved)
        logError("%@ returned Core Data error: %@", u"persistObjects:withTimestamp:"_s,
                 failure ? failure->description() : u"the transaction did not complete"_s);
}

Value::Array KVQNearbyAttendeePresence::presenceObjects() {
    return store().inDatabase([](KVQDatabase &db) {
        // Reads all ids before presenceOf runs its own queries, so no outer query is open
        // meanwhile.
        QList<qint64> ids;
        for (auto rows = db.executeQuery(u"select id from nearby_attendees order by id"_s); rows.next();)
            ids.append(rows.value(0).toInteger());
        Value::Array presences;
        for (const qint64 id : ids)
            presences.append(presenceOf(db, id));
        return presences;
    });
}

// Works as a span of no length: both ends are the last update, and the encounters of that batch
// carry exactly this time.
Value::Array KVQNearbyAttendeePresence::mostRecentPresenceObjects() {
    const QDateTime last = lastUpdate();
    return presenceObjectsBetweenDate(last, last).value_or(Value::Array());
}

std::optional<Value::Array> KVQNearbyAttendeePresence::presenceObjectsBetweenDate(const QDateTime &from,
                                                                                  const QDateTime &to) {
    // Equal dates pass, which mostRecentPresenceObjects needs.
    if (!from.isValid() || !to.isValid() || from > to)
        return std::nullopt;
    return store().inDatabase([&](KVQDatabase &db) {
        QList<qint64> attendees;
        for (auto rows = db.executeQuery(u"select attendee from nearby_attendee_encounters where timestamp between "
                                         ":from and :to order by timestamp, id"_s,
                                         {{u"from"_s, millisecondsOf(from)}, {u"to"_s, millisecondsOf(to)}});
             rows.next();)
            attendees.append(rows.value(0).toInteger());
        Value::Array presences;
        // An attendee met twice in the span appears twice. The span only selects the encounters;
        // the proximity comes from presenceOf and is that of the attendee's latest one.
        for (const qint64 attendee : attendees)
            presences.append(presenceOf(db, attendee));
        return presences;
    });
}

QDateTime KVQNearbyAttendeePresence::lastUpdate() {
    const KVQDatabaseQueue queue = store();
    // A file that cannot be opened reads like one that has had no batch yet.
    const qint64 last = !queue ? kDistantPast : queue.inDatabase([](KVQDatabase &db) {
        const Value value = db.valueForQuery(u"select last_update from nearby_attendee_presence order by id limit 1"_s);
        return value.isNull() ? kDistantPast : value.toInteger();
    });
    return QDateTime::fromMSecsSinceEpoch(last, QTimeZone::utc());
}

void KVQNearbyAttendeePresence::registerUpdatesNotificationReceiver(const QObject *receiver,
                                                                    NotificationCenter::Observer observer) {
    if (!receiver || !observer)
        return;
    const std::scoped_lock lock(m_receiversMutex);
    // One observation per receiver: registering again ends the former one, so a receiver is not
    // called twice for a batch.
    if (const auto known = m_receivers.find(receiver); known != m_receivers.end())
        known->second.disconnect();
    m_receivers[receiver] =
        notifications().observeFrom(this, kKVQPresenceDidReceiveUpdatesNotification, receiver, std::move(observer));
}

void KVQNearbyAttendeePresence::unregisterUpdatesNotificationReceiver(const QObject *receiver) {
    const std::scoped_lock lock(m_receiversMutex);
    if (const auto known = m_receivers.find(receiver); known != m_receivers.end()) {
        known->second.disconnect();
        m_receivers.erase(known);
    }
}

// Without matching encounters SQL gives null for min, max and avg, but 0 for count(*). The callers
// turn that null into kNoProximity.
Value KVQNearbyAttendeePresence::aggregateOfEncounters(const QString &aggregate, const QString &attendeeOid,
                                                       const QString &eventOid) {
    // The aggregate is one of this file's own texts; the oids go in as parameters.
    return store().inDatabase([&](KVQDatabase &db) {
        // An expression cannot be bound as a parameter, so arg() puts it in place of %1 before the
        // oids are bound.
        return db.valueForQuery(
            u"select %1 from nearby_attendee_encounters e join nearby_attendees a on "
            "e.attendee = a.id where a.attendee_oid = :attendee and a.event_oid = :event"_s.arg(aggregate),
            {{u"attendee"_s, attendeeOid}, {u"event"_s, eventOid}});
    });
}

// In dBm the lowest number is the weakest signal: for -80, -60 and -70 this gives -80, the maximum
// -60 and the average -70.
float KVQNearbyAttendeePresence::minimumProximityForAttendee(const QString &attendeeOid, const QString &eventOid) {
    return float(aggregateOfEncounters(u"min(e.proximity)"_s, attendeeOid, eventOid).asReal().value_or(kNoProximity));
}

float KVQNearbyAttendeePresence::maximumProximityForAttendee(const QString &attendeeOid, const QString &eventOid) {
    return float(aggregateOfEncounters(u"max(e.proximity)"_s, attendeeOid, eventOid).asReal().value_or(kNoProximity));
}

float KVQNearbyAttendeePresence::averageProximityForAttendee(const QString &attendeeOid, const QString &eventOid) {
    return float(aggregateOfEncounters(u"avg(e.proximity)"_s, attendeeOid, eventOid).asReal().value_or(kNoProximity));
}

qint64 KVQNearbyAttendeePresence::countOfItemsForAttendee(const QString &attendeeOid, const QString &eventOid) {
    return aggregateOfEncounters(u"count(*)"_s, attendeeOid, eventOid).asInteger().value_or(0);
}

} // namespace qh
