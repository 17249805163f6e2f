#pragma once

#include "nearby/KVQBluetoothCapability.h"
#include "nearby/beacons/KVQBeaconManager.h"
#include "nearby/presence/KVQSmartNetworkingService.h"
#include "nearby/presence/PresenceProfile.h"
#include "platform/Port.h"

namespace qh::test {

/// A room whose phones all share one loopback air, powered on, in which the beacons are the ones that a test
/// sights. Every user of Bluetooth gets a radio of it, and the capability has read its state once.
class BluetoothRoom {
public:
    explicit BluetoothRoom(RadioState state = RadioState::PoweredOn);

    /// Sets the air's state and lets the capability read it.
    void setState(RadioState state);

    std::shared_ptr<LoopbackAir> air = LoopbackAir::create({presenceProfile()});
    std::shared_ptr<ScriptedBeaconKit> beacons = std::make_shared<ScriptedBeaconKit>();
};

/// Switches smart networking on, as this build never does, for the test that installs it.
struct SmartNetworkingSwitchedOn : SmartNetworkingSwitch {
    bool isOn() override { return true; }
};

} // namespace qh::test
