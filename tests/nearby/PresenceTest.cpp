/*
 * Tests run Bluetooth engines over a simulated room of loopback radios and a fake clock, so that
 * minutes of scanning pass at once. An engine broadcasts an attendee oid and an event oid, scans
 * for the same service, and hands the devices of each interval to its delegate. That delegate is
 * either a recorder or the presence store, which writes the batch to a database file and then
 * posts a notice. Results arrive asynchronously, so the tests advance the clock first, then drain
 * the main queue or wait for a count. The last tests drive the shared service that ties engine,
 * store and current event together.
 */
#include "nearby/presence/KVQNearbyAttendeePresence.h"
#include "nearby/presence/KVQSmartNetworkingService.h"

#include "model/event/KVQSettingsHelper.h"
#include "platform/ApplicationState.h"
#include "support/model/TestEvent.h"
#include "support/nearby/BluetoothRoom.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// User oids here are 24 hexadecimal characters and the event oid is 10. The tests below cut or
// extend these strings to get lengths that must be refused, so a replacement has to keep the same
// lengths.
const QString kAnnOid = u"5f1a9c3e7b2d4e6f8a0b1c2d"_s;
const QString kBobOid = u"5f1a9c3e7b2d4e6f8a0b1c3e"_s;
const QString kCarlOid = u"5f1a9c3e7b2d4e6f8a0b1c4f"_s;
const QString kEventOid = u"mq7rkd2vxp"_s;

// Both oids go out as UTF-8 bytes, not as text: the engine aborts a broadcast whose characteristic
// value is text, as the profile test below shows.
Value::Object payload(const QString &userOid, const QString &eventOid) {
    return {{kBTDeviceNameKey, u"phone"_s},
            {kBTDeviceServicesKey,
             Value::Object{{kSmartNetworkingBroadcastUUIDString,
                            Value::Object{{kSmartNetworkingBroadcastAttendeeUUIDString, userOid.toUtf8()},
                                          {kSmartNetworkingBroadcastEventUUIDString, eventOid.toUtf8()}}}}}};
}

// Here the service maps to a list of the characteristics to read, whereas a payload maps it to an
// object of characteristic values.
const Value::Object kScanMap{
    {kSmartNetworkingBroadcastUUIDString,
     Value::Array{kSmartNetworkingBroadcastAttendeeUUIDString, kSmartNetworkingBroadcastEventUUIDString}}};

/// A device dictionary as the engine reports one.
Value device(const QByteArray &userOid, const QByteArray &eventOid, double rssi) {
    // The oids are taken as raw bytes so that a test can pass values that are not valid UTF-8 or
    // have the wrong length. The device has no name and no proximity key, just what the store
    // tests need.
    return Value::Object{
        {kBTDeviceRSSIKey, rssi},
        {kBTDeviceServicesKey, Value::Object{{kSmartNetworkingBroadcastUUIDString,
                                              Value::Object{{kSmartNetworkingBroadcastAttendeeUUIDString, userOid},
                                                            {kSmartNetworkingBroadcastEventUUIDString, eventOid}}}}}};
}

// Keeps each interval's devices as one entry, empty intervals included, so the number of entries
// is the number of intervals that ended. The mutex lets a test poll while an engine reports from
// another thread.
struct RecordingDelegate final : KVQBluetoothManagerDelegate {
    void bluetoothManager(KVQBluetoothManager &, const Value::Array &devices) override {
        const std::scoped_lock lock(mutex);
        intervals.append(devices);
    }
    // Returns a copy made under the lock, so the caller can go on reading it while further
    // intervals are appended.
    QList<Value::Array> reports() {
        const std::scoped_lock lock(mutex);
        return intervals;
    }
    std::mutex mutex;
    QList<Value::Array> intervals;
};

// Puts each presence into one text, such as an oid followed by "@-60", so that a single comparison
// checks who was met, at what signal and in what order.
QStringList attendeesOf(const Value::Array &presences) {
    QStringList oids;
    for (const Value &presence : presences)
        oids.append(nearbyAttendeeOid(*presence.asObject()) + u"@"_s +
                    QString::number(nearbyAttendeeProximity(*presence.asObject())));
    return oids;
}

TEST(Presence, TwoPhonesFindEachOtherWithinTwoIntervalsThoughAThirdNeverAnswersItsReads) {
    FakeClock clock;
    BluetoothRoom room;
    auto annRadio = room.air->makeRadio();
    auto carlRadio = room.air->makeRadio(); // heard first by Ann
    auto bobRadio = room.air->makeRadio();
    carlRadio->setAnswersReads(false);
    // The signal is set per direction, sender first: Ann receives Bob at -48 while Bob receives
    // Ann at -71. The differing numbers show below that each side reports what it received itself.
    room.air->setSignal(*bobRadio, *annRadio, -48);
    room.air->setSignal(*annRadio, *bobRadio, -71);
    // The radio is moved into its engine further down, which leaves carlRadio empty. This
    // reference still reaches the radio, as the engine then owns it, and is valid as long as the
    // engine lives.
    LoopbackRadio &carlHandle = *carlRadio;

    const auto annStore = std::make_shared<KVQNearbyAttendeePresence>();
    const auto bobHears = std::make_shared<RecordingDelegate>();
    const LogRecorder log;
    KVQBluetoothManager ann(std::move(annRadio));
    KVQBluetoothManager carl(std::move(carlRadio));
    KVQBluetoothManager bob(std::move(bobRadio));
    ann.setDelegate(annStore);
    bob.setDelegate(bobHears);
    for (const auto &[engine, oid] : {std::pair(&ann, kAnnOid), std::pair(&carl, kCarlOid), std::pair(&bob, kBobOid)}) {
        ASSERT_TRUE(engine->broadcastWithPeripheralPayload(payload(oid, kEventOid)));
        ASSERT_TRUE(engine->scanForPeripheralsMatching(kScanMap));
    }
    // Publishing the service and starting to advertise go through the main queue, so neither can
    // be checked before it has been drained.
    drainMainQueue();
    ASSERT_TRUE(carlHandle.isAdvertising());
    EXPECT_TRUE(log.contains("didAddService")) << "each phone publishes its service";

    // Made before the clock first moves, so that its count starts at zero and equals the number of
    // batches Ann's store has announced.
    const NoticeRecorder stored({kKVQPresenceDidReceiveUpdatesNotification});
    // Each interval's batch is stored before the next one ends, as it is between intervals seconds apart: two
    // batches handed over at once may be stored in either order, the earlier one last.
    for (qsizetype interval = 1; interval <= 2; ++interval) {
        clock.advance(ann.foregroundScanInterval());
        ASSERT_TRUE(waitUntil([&] { return stored.count() == interval && bobHears->reports().size() == interval; }));
    }

    // Carl is in the same event and is heard first, but his reads stay unanswered, so no oid is
    // known for him. Bob must still be read within the two intervals, and be the one entry.
    ASSERT_EQ(attendeesOf(annStore->mostRecentPresenceObjects()), QStringList{kBobOid + u"@-48"_s});
    EXPECT_EQ(nearbyAttendeeEventOid(*annStore->mostRecentPresenceObjects().value(0).asObject()), kEventOid);
    // The last report is the one to check, since Bob may have needed the second interval to get
    // past Carl's silent phone.
    const Value::Array bobFound = bobHears->reports().last();
    ASSERT_EQ(bobFound.size(), 1);
    EXPECT_EQ(bobFound[0][kBTDeviceRSSIKey].asReal(), -71);
    // The engine adds a proximity class of its own beside the raw signal: -71 falls in class 2.
    EXPECT_EQ(bobFound[0][kBTDeviceProximityKey].asInteger(), 2);
    EXPECT_EQ(bobFound[0][kBTDeviceServicesKey][kSmartNetworkingBroadcastUUIDString]
                      [kSmartNetworkingBroadcastAttendeeUUIDString]
                          .asBytes(),
              kAnnOid.toUtf8());
}

TEST(Presence, InTheBackgroundOnlyAnAdvertisementEndsAnIntervalAndTheErrorsOnTheWayAreCounted) {
    FakeClock clock;
    BluetoothRoom room;
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    auto annRadio = room.air->makeRadio();
    auto bobRadio = room.air->makeRadio();
    // Without answers Ann's read of Bob stays pending, so the radio can be switched off in the
    // middle of it. That cuts the connection and yields the error counted below.
    bobRadio->setAnswersReads(false);
    const auto annHears = std::make_shared<RecordingDelegate>();
    KVQBluetoothManager ann(std::move(annRadio));
    KVQBluetoothManager bob(std::move(bobRadio));
    ann.setDelegate(annHears);
    ann.broadcastWithPeripheralPayload(payload(kAnnOid, kEventOid));
    bob.broadcastWithPeripheralPayload(payload(kBobOid, kEventOid));
    ann.scanForPeripheralsMatching(kScanMap);
    clock.advance(1s);
    room.air->setState(RadioState::PoweredOff); // while Ann waits for Bob's values
    drainMainQueue();

    // The first report comes from this change of state and not from the clock: one second has
    // passed, far less than a scan interval.
    setApplicationState(ApplicationState::Background);
    ASSERT_TRUE(waitUntil([&] { return annHears->reports().size() == 1; })) << "going away ends the interval";
    // The error met during the interval is sent as a metric with its count, here one
    // disconnection.
    const Value errors = telemetry.lastMetric(u"error_metric"_s);
    EXPECT_EQ(errors["type"], "bluetooth");
    EXPECT_EQ(errors["code"], "CBErrorPeripheralDisconnected");
    EXPECT_EQ(errors["count"], 1);
    // The radio is off for these 20 seconds, so no advertisement can arrive. The second report has
    // to wait until the power is back and Bob is heard again.
    clock.advance(20s);
    room.air->setState(RadioState::PoweredOn);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return annHears->reports().size() == 2; }))
        << "the first advertisement after the background interval ends it";
    // Waiting for a count of two would miss a third report that is still queued. Draining first
    // makes the check below cover that as well.
    drainMainQueue();
    EXPECT_EQ(annHears->reports().size(), 2);
}

TEST(Presence, TheAirRefusesAnAdvertisementThatBreaksTheProfile) {
    BluetoothRoom room;
    // Each case breaks one rule and keeps the rest valid, so a refusal can be put down to that
    // rule. The terminated value, for example, is a correct oid with a zero character added, 25
    // characters in all.
    const struct {
        const char *what;
        Value::Object payload;
    } cases[] = {
        {"a user oid of 23 characters", payload(kAnnOid.left(23), kEventOid)},
        {"an event oid of 11 characters", payload(kAnnOid, kEventOid + u"x"_s)},
        {"a terminated value", payload(kAnnOid + QChar(0), kEventOid)},
        {"a missing characteristic",
         {{kBTDeviceNameKey, u"phone"_s},
          {kBTDeviceServicesKey,
           Value::Object{{kSmartNetworkingBroadcastUUIDString,
                          Value::Object{{kSmartNetworkingBroadcastEventUUIDString, kEventOid.toUtf8()}}}}}}},
    };
    // Each case gets a fresh radio and engine, so an advertisement left from an earlier case
    // cannot affect the result. The handle is taken before the move, as the engine owns the radio
    // afterwards.
    for (const auto &[what, broken] : cases) {
        auto radio = room.air->makeRadio();
        LoopbackRadio &handle = *radio;
        KVQBluetoothManager engine(std::move(radio));
        engine.broadcastWithPeripheralPayload(broken);
        drainMainQueue();
        EXPECT_FALSE(handle.isAdvertising()) << what;
    }
    // Started after the cases above, so the abort message found below must come from the payload
    // that holds text instead of bytes.
    const LogRecorder log;
    auto radio = room.air->makeRadio();
    LoopbackRadio &handle = *radio;
    KVQBluetoothManager engine(std::move(radio));
    Value::Object notData = payload(kAnnOid, kEventOid);
    notData[kBTDeviceServicesKey] = Value::Object{
        {kSmartNetworkingBroadcastUUIDString, Value::Object{{kSmartNetworkingBroadcastAttendeeUUIDString, kAnnOid}}}};
    engine.broadcastWithPeripheralPayload(notData);
    drainMainQueue();
    EXPECT_FALSE(handle.isAdvertising());
    EXPECT_TRUE(log.contains("Aborting Bluetooth Broadcast"));

    // A scan is refused at once through the return value, both for a key that is no UUID and for a
    // service whose characteristics are not a list. Neither attempt may leave the engine scanning.
    EXPECT_FALSE(engine.scanForPeripheralsMatching({{u"not a uuid"_s, Value::Array{}}}));
    EXPECT_FALSE(engine.scanForPeripheralsMatching({{kSmartNetworkingBroadcastUUIDString, 5}}));
    EXPECT_FALSE(engine.isScanning());
}

class PresenceStore : public testing::Test {
protected:
    // Declared before the store, because members are built in order: the store must already see
    // the fixed time when it is made.
    FakeClock clock{instant("2016-05-02T09:00:00Z")};
    KVQNearbyAttendeePresence store;
};

TEST_F(PresenceStore, KeepsOnlyWellFormedOidsAndTheStrongestSignalOfEach) {
    // Before the first batch the last update is the first day of year 1, so a time is always there
    // to compare with.
    EXPECT_EQ(store.lastUpdate(), QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_TRUE(store.mostRecentPresenceObjects().isEmpty());
    const QByteArray ann = kAnnOid.toUtf8(), event = kEventOid.toUtf8();
    // The first two share user and event and merge into the stronger, -60. The third is another
    // event and gets its own record. The others are refused: a user oid of 23 or 25 characters, an
    // event oid of 9, and three user oids of exactly 24 bytes whose content is wrong, which a
    // check of length alone would let through.
    store.updateWithPresenceObjects({
        device(ann, event, -75),
        device(ann, event, -60),
        device(ann, "zq4bw8ncy3", -80),
        device(ann.left(23), event, -50),
        device(ann + "x", event, -50),
        device(ann, event.left(9), -50),
        device("5f1a9c3e7b2d'; drop --xx", event, -50),
        device("5f1a9c3e7b2d4e6f8a0b1c\xc3\xa9", event, -50),
        device("5f1a9c3e7b2d4e6f8a0b1\xff\xfe\xfd", event, -50),
    });
    EXPECT_EQ(attendeesOf(store.mostRecentPresenceObjects()), (QStringList{kAnnOid + u"@-60"_s, kAnnOid + u"@-80"_s}));
    EXPECT_EQ(store.presenceObjects().size(), 2) << "one record for each event";
}

TEST_F(PresenceStore, AnEmptyBatchStillMovesTheLastUpdateAndIsAnnounced) {
    const NoticeRecorder notices({kKVQPresenceDidReceiveUpdatesNotification});
    store.updateWithPresenceObjects({device(kAnnOid.toUtf8(), kEventOid.toUtf8(), -60)});
    clock.advance(60s);
    // Nobody is met a minute later. The most recent presences are those of the last batch, so the
    // list becomes empty although the earlier record was stored.
    store.updateWithPresenceObjects({});
    EXPECT_EQ(store.lastUpdate(), Clock::now());
    EXPECT_TRUE(store.mostRecentPresenceObjects().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return notices.count() == 2; }));
    EXPECT_EQ(notices.notices()[1].userInfo.value(kPresenceAddedItemsKey).asArray(), Value::Array());
    EXPECT_EQ(notices.notices()[1].sender, &store);
}

TEST_F(PresenceStore, PassersByOfThreeHoursWithFewerThanThreeSightingsAreForgotten) {
    const QByteArray event = kEventOid.toUtf8();
    const QByteArray passerBy = kAnnOid.toUtf8(), regular = kBobOid.toUtf8(), recent = kCarlOid.toUtf8();
    // Ann is sighted at 09:00 and 12:30, Bob at 09:00, 10:00 and 12:30, Carl at 10:30 and 11:30.
    // At 13:30 Ann is dropped with two sightings, and Bob stays with three. Carl also has two but
    // stays, though he was last seen before Ann, so the time of the last sighting is not what
    // decides.
    store.updateWithPresenceObjects({device(passerBy, event, -70), device(regular, event, -70)});
    clock.advance(1h);
    store.updateWithPresenceObjects({device(regular, event, -70)});
    clock.advance(0.5h);
    store.updateWithPresenceObjects({device(recent, event, -70)});
    clock.advance(1h);
    store.updateWithPresenceObjects({device(recent, event, -70)}); // 11:30
    clock.advance(1h);
    store.updateWithPresenceObjects({device(passerBy, event, -70), device(regular, event, -70)}); // 12:30
    clock.advance(1h);
    // An empty batch is enough to bring the records up to date at 13:30, without adding a sighting
    // that would change the counts.
    store.updateWithPresenceObjects({});

    QStringList remaining;
    for (const Value &presence : store.presenceObjects())
        remaining.append(nearbyAttendeeOid(*presence.asObject()));
    EXPECT_EQ(remaining, (QStringList{kBobOid, kCarlOid}));
}

TEST_F(PresenceStore, CountsAnAttendeesEncountersInAnEventWithTheirWeakestStrongestAndAverageSignal) {
    const QByteArray ann = kAnnOid.toUtf8(), event = kEventOid.toUtf8();
    // The second device is the same attendee in another event, at -40. Were the events mixed, the
    // maximum would be -40, the count 6 and the average -55 instead of -60, 3 and -70.
    for (const double rssi : {-80.0, -60.0, -70.0}) {
        store.updateWithPresenceObjects({device(ann, event, rssi), device(ann, "zq4bw8ncy3", -40)});
        clock.advance(60s);
    }
    EXPECT_EQ(store.minimumProximityForAttendee(kAnnOid, kEventOid), -80);
    EXPECT_EQ(store.maximumProximityForAttendee(kAnnOid, kEventOid), -60);
    EXPECT_EQ(store.averageProximityForAttendee(kAnnOid, kEventOid), -70);
    EXPECT_EQ(store.countOfItemsForAttendee(kAnnOid, kEventOid), 3);
    // Nobody met: no signal, which reads as 127, and no encounters.
    EXPECT_EQ(store.minimumProximityForAttendee(kBobOid, kEventOid), 127);
    EXPECT_EQ(store.maximumProximityForAttendee(kBobOid, kEventOid), 127);
    EXPECT_EQ(store.averageProximityForAttendee(kBobOid, kEventOid), 127);
    EXPECT_EQ(store.countOfItemsForAttendee(kBobOid, kEventOid), 0);
}

TEST_F(PresenceStore, ARegisteredReceiverHearsThisStoresBatchesUntilItUnregisters) {
    KVQNearbyAttendeePresence other;
    const QObject receiver;
    int heard = 0;
    store.registerUpdatesNotificationReceiver(&receiver, [&](const Notice &) { ++heard; });
    // The other store announces first, so a receiver that did not tell senders apart would count
    // two. The drain after the wait gives such an extra notice time to arrive.
    other.updateWithPresenceObjects({});
    store.updateWithPresenceObjects({});
    ASSERT_TRUE(waitUntil([&] { return heard == 1; }));
    drainMainQueue();
    EXPECT_EQ(heard, 1) << "it heard another store";

    store.unregisterUpdatesNotificationReceiver(&receiver);
    store.unregisterUpdatesNotificationReceiver(nullptr);
    store.updateWithPresenceObjects({});
    drainMainQueue();
    EXPECT_EQ(heard, 1);
}

// A file that cannot be opened when the store is made, such as one whose place is taken, is tried again at each use.
// A batch that the file refuses is left out whole, and the log names the call and the file's own error.
TEST_F(PresenceStore, ABatchThatTheFileRefusesIsLeftOutWholeAndLogged) {
    const QByteArray event = kEventOid.toUtf8();
    store.updateWithPresenceObjects({device(kAnnOid.toUtf8(), event, -60)});
    // The trigger is added through a separate queue on the store's own file, after Ann's record
    // exists. From here on an insert of a new attendee aborts with the given text, which must then
    // turn up in the log.
    ASSERT_TRUE(KVQDatabaseQueue::databaseQueueWithPath(KVQNearbyAttendeePresence::persistentStoreURL())
                    .inDatabase([](KVQDatabase &db) {
                        return db.executeStatements(u"create trigger refuse before insert on nearby_attendees begin "
                                                    "select raise(abort, 'the disk is full'); end"_s);
                    }));
    clock.advance(60s);
    const LogRecorder log;
    // Ann is already known, while Bob needs a new row and hits the trigger. One record and the old
    // update time must remain, so the failure undoes the whole batch.
    store.updateWithPresenceObjects({device(kAnnOid.toUtf8(), event, -50), device(kBobOid.toUtf8(), event, -70)});
    EXPECT_TRUE(log.contains("persistObjects:withTimestamp: returned Core Data error: "));
    EXPECT_TRUE(log.contains("the disk is full")) << log.text().toStdString();
    EXPECT_EQ(store.presenceObjects().size(), 1);
    EXPECT_EQ(store.lastUpdate(), Clock::now().addSecs(-60));
}

// A file that refuses the store's own record says so as the store opens it.
TEST(PresenceStoreFile, ThatRefusesItsRecordIsReported) {
    const QString path = KVQNearbyAttendeePresence::persistentStoreURL();
    // The file must go first, since creating a table that already exists would fail. The table and
    // its trigger are then in place before the store opens the file.
    QFile::remove(path);
    ASSERT_TRUE(KVQDatabaseQueue::databaseQueueWithPath(path).inDatabase([](KVQDatabase &db) {
        return db.executeStatements(
            u"create table nearby_attendee_presence (id integer primary key, last_update integer not null);"
            "create trigger refuse before insert on nearby_attendee_presence begin "
            "select raise(abort, 'the disk is full'); end"_s);
    }));
    const LogRecorder log;
    // Making the store is all it takes: its constructor tries to insert its record and logs the
    // refusal.
    const KVQNearbyAttendeePresence store;
    EXPECT_TRUE(log.contains("prepareNearbyAttendeePresenceObject returned Core Data error: "))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains("the disk is full"));
}

TEST(PresenceStoreFile, IsOpenedAtTheNextBatchWhenItCouldNotBeAtFirst) {
    const FakeClock clock{instant("2016-05-02T09:00:00Z")};
    const QString path = KVQNearbyAttendeePresence::persistentStoreURL();
    QFile::remove(path);
    // A directory at the path of the file keeps the database from being opened there.
    ASSERT_TRUE(QDir().mkpath(path));
    const LogRecorder log;
    KVQNearbyAttendeePresence store;
    EXPECT_TRUE(log.contains("Failed to create Persistent Store Coordinator"));

    ASSERT_TRUE(QDir(path).removeRecursively());
    // The same store object must recover by itself: this batch opens the file and is stored, not
    // just the ones after it.
    store.updateWithPresenceObjects({device(kAnnOid.toUtf8(), kEventOid.toUtf8(), -60)});
    EXPECT_EQ(attendeesOf(store.mostRecentPresenceObjects()), QStringList{kAnnOid + u"@-60"_s});
    EXPECT_TRUE(QFileInfo(path).isFile());
}

class SmartNetworking : public testing::Test {
protected:
    // Runs after the members are built, so the clock, the room and the event exist before Ann
    // signs in.
    SmartNetworking() { test.signIn({{"oid", kAnnOid}}); }

    FakeClock clock{instant("2016-05-02T17:00:00Z")};
    BluetoothRoom room;
    TestEvent test{{{"oid", kEventOid}, {"features", "proximity"}}};
};

TEST_F(SmartNetworking, StaysDormantWhileItsSwitchIsOff) {
    KVQSmartNetworkingService &service = KVQSmartNetworkingService::sharedInstance();
    // No switch is installed here, so the default one applies and is off. The refresh must then
    // neither start the service nor create a store, even with a signed-in attendee and an event
    // that has the feature.
    EXPECT_FALSE(KVQSmartNetworkingService::smartNetworkingEnabledForApp());
    service.refreshServiceState();
    EXPECT_EQ(service.status(), KVQSmartNetworkingService::Stopped);
    EXPECT_FALSE(service.presence());
}

TEST_F(SmartNetworking, BroadcastsTheAttendeeOfTheEventUnderWayAndRemembersIt) {
    // Has to come before the refresh, which is where the service decides whether to run.
    installPort<SmartNetworkingSwitch, SmartNetworkingSwitchedOn>();
    KVQSmartNetworkingService &service = KVQSmartNetworkingService::sharedInstance();
    service.refreshServiceState();
    ASSERT_EQ(service.status(), KVQSmartNetworkingService::Running);
    ASSERT_TRUE(service.presence());
    EXPECT_EQ(service.bluetoothManager()->foregroundScanInterval(), 300s);
    EXPECT_EQ(service.bluetoothManager()->backgroundScanInterval(), 900s);
    EXPECT_EQ(KVQSettingsHelper::settingValueForName(u"lastSmartNetworkingEventBroadcasted"_s, SettingsType::App),
              kEventOid);

    auto listener = room.air->makeRadio();
    LoopbackRadio &handle = *listener;
    QStringList heard;
    handle.setListener({.advertisement = [&](const Advertisement &advertisement) {
        heard.append(uuidString(advertisement.services.value(0)));
    }});
    // The scan names no service, so the UUID recorded below is taken from the advertisement
    // itself. A second of clock time lets one arrive.
    handle.startScan({});
    clock.advance(1s);
    EXPECT_EQ(heard.value(0), kSmartNetworkingBroadcastUUIDString);

    // Scan mode 1 shortens the foreground interval from 300 to 15 seconds on the running engine,
    // with no refresh needed.
    service.setScanMode(1);
    EXPECT_EQ(service.bluetoothManager()->foregroundScanInterval(), 15s);
    // Three days later the event is over, but the service notices at the next refresh, not when
    // the clock moves.
    clock.setNow(instant("2016-05-05T17:00:00Z"));
    service.refreshServiceState();
    EXPECT_EQ(service.status(), KVQSmartNetworkingService::Stopped) << "the event is over";
    EXPECT_TRUE(service.presence()) << "whom it saw outlives the stop";
}

} // namespace
} // namespace qh::test
