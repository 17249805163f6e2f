/*
 * Checks a store that keeps beacon encounters in one SQLite file for each event, inside that
 * event's folder. The tests write and look up through the store, then read the same file with
 * plain SQL or as raw bytes. A file is checked for its version when it is opened, so the version
 * test has to make the store open it again.
 */
#include "model/places/KVQBeaconTriggerEncounters.h"

#include "database/DatabasePaths.h"
#include "model/event/Event.h"
#include "platform/NotificationCenter.h"
#include "support/model/TestEvent.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

struct BeaconEncounters : testing::Test, test::TestEvent {
    KVQDatabaseQueue file() { return store.databaseQueueForEventOid(oid); }

    KVQBeaconTriggerEncounters store;
};

TEST_F(BeaconEncounters, AnEncounterIsKeptOnceInAPlainFileOfItsEvent) {
    EXPECT_FALSE(store.findBeaconTriggerEncounterForEventOid(oid, "trigger"));
    // This call already stores a new encounter, as the version test below relies on. Saving after
    // the trigger oid is set therefore updates that row, and the table holds a single oid.
    const auto encounter = store.beaconTriggerEncounterForEventOid(oid, 7, 9);
    encounter->beaconTriggerOid = "trigger";
    EXPECT_TRUE(store.saveBeaconTriggerEncounter(*encounter, oid));

    EXPECT_EQ(test::column(file(), "select oid from beacon_trigger_encounters"), QStringList{*encounter->oid});
    EXPECT_EQ(store.findBeaconTriggerEncounterForEventOid(oid, "trigger")->beaconMinor, 9);
    EXPECT_TRUE(store.findBeaconTriggerEncounterForEventOid(oid, 7, 9));
    // The pair is ordered: 7 and 9 swapped is another beacon.
    EXPECT_FALSE(store.findBeaconTriggerEncounterForEventOid(oid, 9, 7));

    QFile raw(*DatabasePaths::eventDirectory(oid) + "/beacon_trigger_encounters.sqlite3");
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // An SQLite file begins with this text only when it isn't encrypted.
    EXPECT_EQ(raw.read(15), "SQLite format 3");
}

TEST_F(BeaconEncounters, OnlyAFileOfVersionOneIsEmptiedWhenOpenedAgain) {
    for (const int version : {2, 1}) {
        store.beaconTriggerEncounterForEventOid(oid, 7, 9);
        test::execute(file(), u"pragma user_version = %1"_s.arg(version));
        // The notice makes the store let go of the open file, so the next lookup opens it anew and
        // sees the version just set. Version 2 keeps its row; version 1 loses it and is raised to
        // 2.
        notifications().post(kKVQDidRemoveEvent, {{"event", Event::selectedEvent()}});

        EXPECT_EQ(bool(store.findBeaconTriggerEncounterForEventOid(oid, 7, 9)), version == 2);
        EXPECT_EQ(test::column(file(), "pragma user_version"), QStringList{"2"});
    }
}

TEST_F(BeaconEncounters, AnEventWithoutAFolderKeepsNothing) {
    // As paths, the last two would lead to folders that exist, the parent and the base itself, yet
    // they are no events. An encounter is still handed out, but saving it fails.
    for (const char *eventOid : {"notInstalled", "..", ""}) {
        const auto encounter = store.beaconTriggerEncounterForEventOid(eventOid, 7, 9);
        EXPECT_FALSE(store.saveBeaconTriggerEncounter(*encounter, eventOid)) << eventOid;
    }
}

} // namespace
} // namespace qh
