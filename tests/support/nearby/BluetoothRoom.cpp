#include "support/nearby/BluetoothRoom.h"

#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {

BluetoothRoom::BluetoothRoom(RadioState state) {
    installPort<BluetoothRadios, AirRadios>(air);
    KVQBluetoothCapability::setSharedInstance(nullptr);
    KVQBeaconManager::setSharedInstance(std::make_shared<KVQBeaconManager>(beacons));
    setState(state);
}

void BluetoothRoom::setState(RadioState state) {
    air->setState(state);
    // Those who heard of the reading before this did have been told.
    const NoticeRecorder readings({kCBCentralManagerDidChangeStateNotification});
    KVQBluetoothCapability &capability = KVQBluetoothCapability::sharedInstance();
    capability.refreshState({});
    // An earlier reading may still be on its way; this one is in once the answers match the air.
    EXPECT_TRUE(waitUntil([&] {
        return readings.count() >= 1 && capability.isBluetoothEnabled() == (state == RadioState::PoweredOn) &&
               capability.isBluetoothSupported() == (state != RadioState::Unsupported);
    }));
    drainMainQueue();
}

} // namespace qh::test
