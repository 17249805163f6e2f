#pragma once

#include "platform/bluetooth/BluetoothRadio.h"

namespace qh {

/// Port: where the radios come from, one for each user, as a phone gives each its own manager. The default has no
/// Bluetooth; the app installs the machine's, and tests a loopback air.
struct BluetoothRadios {
    virtual ~BluetoothRadios() = default;
    virtual std::unique_ptr<BluetoothRadio> makeRadio() { return BluetoothRadio::none(); }
};

} // namespace qh
