#pragma once

#include "database/KVQDatabaseQueue.h"
#include "nearby/presence/KVQBluetoothManager.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"

namespace qh {

/// Posted on the main thread after each batch of sightings was stored, by the store as sender, with the batch's
/// presence dictionaries under `kPresenceAddedItemsKey`, also when there are none.
inline const QString kKVQPresenceDidReceiveUpdatesNotification = u"KVQPresenceDidReceiveUpdatesNotification"_s;
inline const QString kPresenceAddedItemsKey = u"Added Items"_s;

/// A presence dictionary: "attendeeOid", "eventOid" and "proximity", the strongest signal in dBm. Missing oids are
/// empty, and a missing proximity 0.
Value::Object dictionaryWithAttendeeOid(const MaybeText &attendeeOid, const MaybeText &eventOid,
                                        std::optional<double> proximity);
QString nearbyAttendeeOid(const Value::Object &presence);
QString nearbyAttendeeEventOid(const Value::Object &presence);
double nearbyAttendeeProximity(const Value::Object &presence);

/// What the nearby list sees of the attendees near the user.
struct KVQPresence {
    virtual ~KVQPresence() = default;
    /// Keeps the devices that name an attendee and an event, the strongest signal of each, and announces them.
    virtual void updateWithPresenceObjects(const Value::Array &devices) = 0;
    /// One for each attendee and event ever stored.
    virtual Value::Array presenceObjects() = 0;
    /// Those of the last batch.
    virtual Value::Array mostRecentPresenceObjects() = 0;
    /// One for each encounter in the span, both ends included; nothing when `from` is later than `to`.
    virtual std::optional<Value::Array> presenceObjectsBetweenDate(const QDateTime &from, const QDateTime &to) = 0;
    /// The distant past before the first batch.
    virtual QDateTime lastUpdate() = 0;
    /// Calls the observer on the main thread after each batch of this store, until the receiver unregisters or ends.
    virtual void registerUpdatesNotificationReceiver(const QObject *receiver,
                                                     NotificationCenter::Observer observer) = 0;
    /// Ends the receiver's observation; none does nothing.
    virtual void unregisterUpdatesNotificationReceiver(const QObject *receiver) = 0;
};

/// Keeps which attendees were near, and when, in "NearbyAttendees.sqlite" of the documents folder: per attendee and
/// event one record with an encounter for each batch that held it. Only oids of letters and digits of the right
/// lengths are taken, and they go into the file as bound parameters. Thread-safe, but it waits for the file: keep it
/// off the main thread.
class KVQNearbyAttendeePresence final : public KVQPresence, public KVQBluetoothManagerDelegate {
public:
    KVQNearbyAttendeePresence();

    static QString persistentStoreURL();

    void updateWithPresenceObjects(const Value::Array &devices) override;
    Value::Array presenceObjects() override;
    Value::Array mostRecentPresenceObjects() override;
    std::optional<Value::Array> presenceObjectsBetweenDate(const QDateTime &from, const QDateTime &to) override;
    QDateTime lastUpdate() override;
    void registerUpdatesNotificationReceiver(const QObject *receiver, NotificationCenter::Observer observer) override;
    void unregisterUpdatesNotificationReceiver(const QObject *receiver) override;

    /// The signals of the attendee's encounters in the event: the weakest, the strongest and their average, in dBm,
    /// and 127 when there are none.
    float minimumProximityForAttendee(const QString &attendeeOid, const QString &eventOid);
    float maximumProximityForAttendee(const QString &attendeeOid, const QString &eventOid);
    float averageProximityForAttendee(const QString &attendeeOid, const QString &eventOid);
    /// The number of the attendee's encounters in the event; 0 also when they cannot be counted.
    qint64 countOfItemsForAttendee(const QString &attendeeOid, const QString &eventOid);

    void bluetoothManager(KVQBluetoothManager &, const Value::Array &devices) override {
        updateWithPresenceObjects(devices);
    }

private:
    /// The file, opened anew at each use until it could be.
    KVQDatabaseQueue store();
    bool prepareNearbyAttendeePresenceObject(const KVQDatabaseQueue &store);
    void persistObjects(const QList<Value::Object> &presences, const QDateTime &timestamp);
    /// The result of one aggregate of the attendee's encounters, such as "min(e.proximity)".
    Value aggregateOfEncounters(const QString &aggregate, const QString &attendeeOid, const QString &eventOid);

    std::mutex m_storeMutex;
    KVQDatabaseQueue m_store;
    SerialQueue m_presenceQueue{u"attendee presence queue"_s};
    std::mutex m_receiversMutex;
    std::map<const QObject *, Connection> m_receivers;
};

} // namespace qh
