/*
 * Follows beacons from a measured distance to a class of proximity, then to the callbacks of a
 * region, and at last to the ranging that the shared manager starts. A fake clock moves the
 * region's time, and a BluetoothRoom plays the radio and the location permission. The manager
 * works on a queue of its own, so tests call sync and then drain the main queue before they look
 * at the result.
 */
#include "nearby/beacons/KVQBeaconManager.h"

#include "foundation/KVQOneTimeAction.h"
#include "support/nearby/BluetoothRoom.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const QUuid kUuid("B9407F30-F5F8-466E-AFF9-25556B57FE6D");

// Each limit belongs to the nearer class: 3.0 m is still moderate and 7.0 m still far, while 7.1 m
// is unknown. A negative distance is unknown, and so is any distance when the platform itself
// gives proximity 0, as with the 2.0 m of the last case.
TEST(BeaconRanging, ADistanceGivesItsClass) {
    const struct {
        double metres;
        int platformProximity;
        const char *proximity;
    } cases[] = {{1.0, 1, "near"},    {3.0, 2, "moderate"}, {7.0, 3, "far"},
                 {7.1, 3, "unknown"}, {-1, 3, "unknown"},   {2.0, 0, "unknown"}};
    for (const auto &[metres, platformProximity, proximity] : cases) {
        const RangedBeacon beacon{kUuid, 1, 2, platformProximity, metres};
        EXPECT_EQ(KVQBeaconProximityWrapper::beaconProximityWrapperWithBeacon(beacon).proximityString(), proximity)
            << metres << " m";
    }
    KVQBeaconProximityWrapper wrapper;
    // The classes go from 0 to 3; a number outside them becomes 0, unknown.
    wrapper.setBeaconProximity(9);
    EXPECT_EQ(wrapper.beaconProximity(), 0u);
    EXPECT_EQ(wrapper.proximityString(), "unknown");
}

TEST(BeaconRanging, ABeaconEntersChangesAndLeavesAfterAMinuteUnheard) {
    FakeClock clock;
    KVQBeaconRegion region;
    QStringList calls;
    const auto record = [&](const char *what) {
        // Takes the word by value, because the parameter of the outer lambda is gone when the
        // region calls back.
        return [&calls, what](KVQBeaconRegion &, const KVQBeaconPtr &beacon) {
            calls.append(u"%1 %2/%3"_s.arg(what).arg(beacon->major).arg(beacon->minor));
        };
    };
    region.beaconDidEnterRangeNotificationBlock = record("enter");
    region.beaconDidChangeRangeNotificationBlock = record("change");
    region.beaconDidExitRangeNotificationBlock = record("exit");

    region.beaconDidRange(ScriptedBeaconKit::beaconAt(kUuid, 1, 1, 2.0));
    region.beaconDidRange(ScriptedBeaconKit::beaconAt(kUuid, 1, 1, 2.5));
    region.beaconDidRange(ScriptedBeaconKit::beaconAt(kUuid, 1, 2, 0.5));
    // Three sightings give four calls. A new beacon enters and changes at once; going from 2.0 m
    // to 2.5 m stays within moderate and is not told.
    EXPECT_EQ(calls, (QStringList{"enter 1/1", "change 1/1", "enter 1/2", "change 1/2"}));

    calls.clear();
    clock.advance(59s);
    // Hearing 1/2 again restarts its minute, and going from 0.5 m to 5.0 m changes its class.
    // Beacon 1/1 is not heard and goes on ageing.
    region.beaconDidRange(ScriptedBeaconKit::beaconAt(kUuid, 1, 2, 5.0));
    region.timeoutBeacons();
    EXPECT_EQ(calls, QStringList{"change 1/2"}) << "59 s unheard is still in range";
    // Now 1/1 has been unheard for 61 s and leaves, while 1/2 was heard 2 s ago and stays.
    clock.advance(2s);
    region.timeoutBeacons();
    EXPECT_EQ(calls, (QStringList{"change 1/2", "exit 1/1"}));

    calls.clear();
    // Leaving the region drops the beacons that are left without waiting for their minute.
    region.didExitRange();
    EXPECT_EQ(calls, QStringList{"exit 1/2"});
    EXPECT_TRUE(region.beacons.isEmpty());
    region.beaconDidRange(ScriptedBeaconKit::beaconAt(kUuid, 1, 2, 5.0));
    EXPECT_EQ(calls.last(), "change 1/2");
    // Index 0 still holds the exit from above, so the return begins at index 1.
    EXPECT_EQ(calls.value(1), "enter 1/2") << "a beacon that comes back is new again";
}

TEST(BeaconRanging, RangesOnlyWithBluetoothOnAndLocationAlwaysAllowed) {
    BluetoothRoom room(RadioState::PoweredOff);
    KVQBeaconManager &manager = KVQBeaconManager::sharedInstance();
    auto region = std::make_shared<KVQBeaconRegion>();
    region->identifier = uuidString(kUuid);
    region->proximityUUID = kUuid;

    room.beacons->setAuthorizationStatus(LocationAuthorization::WhenInUse);
    manager.startScanningForBeaconRegion(region);
    // Waits for the manager's queue first; what that work posts to the main queue is then run by
    // the drain.
    manager.sync([] {});
    drainMainQueue();
    EXPECT_FALSE(KVQOneTimeAction::testKey(kOneTimeActionKeyEnableBluetoothPromptShown, false))
        << "Bluetooth off asks once to switch it on";

    room.setState(RadioState::PoweredOn);
    manager.sync([] {});
    drainMainQueue();
    EXPECT_TRUE(room.beacons->rangedRegions().isEmpty()) << "not while location is allowed only in use";

    room.beacons->setAuthorizationStatus(LocationAuthorization::NotDetermined);
    // The change of permission arrives on the main queue, so here a drain has to come before the
    // sync as well.
    drainMainQueue();
    manager.sync([] {});
    drainMainQueue();
    EXPECT_TRUE(room.beacons->wasAskedForAuthorization());
    room.beacons->setAuthorizationStatus(LocationAuthorization::Always);
    ASSERT_TRUE(waitUntil([&] { return !room.beacons->rangedRegions().isEmpty(); }));
}

TEST(BluetoothCapability, KnowsNothingBeforeItsFirstReadingAndAnnouncesEveryOne) {
    BluetoothRoom room;
    const auto capability = std::make_shared<KVQBluetoothCapability>();
    // Installed before any state is set, so that the test sees the capability without a reading,
    // when both answers are false.
    KVQBluetoothCapability::setSharedInstance(capability);
    EXPECT_FALSE(capability->isBluetoothSupported());
    EXPECT_FALSE(capability->isBluetoothEnabled());

    const NoticeRecorder readings({kCBCentralManagerDidChangeStateNotification});
    // Switched off or not permitted still counts as supported, only not enabled. The last state is
    // repeated on purpose: it changes nothing but must be announced too, which makes five notices.
    const struct {
        RadioState state;
        bool supported, enabled;
    } cases[] = {{RadioState::PoweredOff, true, false},
                 {RadioState::Unauthorized, true, false},
                 {RadioState::Unsupported, false, false},
                 {RadioState::PoweredOn, true, true},
                 {RadioState::PoweredOn, true, true}};
    for (const auto &[state, supported, enabled] : cases) {
        room.setState(state);
        EXPECT_EQ(capability->isBluetoothSupported(), supported) << int(state);
        EXPECT_EQ(capability->isBluetoothEnabled(), enabled) << int(state);
    }
    EXPECT_TRUE(waitUntil([&] { return readings.count() == qsizetype(std::size(cases)); }));
}

} // namespace
} // namespace qh::test
