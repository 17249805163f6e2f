#pragma once

#include "platform/bluetooth/BluetoothRadio.h"

namespace qh {

/// Port: where the radios come from, one for each user, as a phone gives each its own manager. The default has no
/// Bluetooth; the app installs the machine's, and tests a loopback air.
struct BluetoothRadios {
    virtual ~BluetoothRadios() = default;
    virtual std::unique_ptr<BluetoothRadio> makeRadio() { return BluetoothRadio::none(); }
};

/// Port: the system's word when a reading that may offer to switch Bluetooth on finds it off, or finds none. Called
/// on the main thread. The default says nothing.
struct BluetoothPowerAlert {
    virtual ~BluetoothPowerAlert() = default;
    /// `state` is `PoweredOff` or `Unsupported`.
    virtual void showPowerAlert(RadioState) {}
};

} // namespace qh
