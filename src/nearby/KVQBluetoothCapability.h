#pragma once

#include "platform/Dispatch.h"
#include "platform/Owner.h"
#include "platform/Text.h"
#include "platform/bluetooth/BluetoothRadio.h"

#include <atomic>

namespace qh {

/// Posted after every reading of the Bluetooth state, with no user info, on the capability's queue.
inline const QString kCBCentralManagerDidChangeStateNotification = u"kCBCentralManagerDidChangeStateNotification"_s;

/// Whether this device has Bluetooth Low Energy, and whether it is on. Each reading asks a short-lived radio, again
/// whenever the application becomes active. Both answers are false until the first reading.
class KVQBluetoothCapability {
public:
    using Completion = std::function<void(KVQBluetoothCapability &)>;

    static KVQBluetoothCapability &sharedInstance();
    /// Replaces the singleton; null makes a new one on next use.
    static void setSharedInstance(std::shared_ptr<KVQBluetoothCapability> capability);

    KVQBluetoothCapability();

    /// Reads the state, then calls the completion once, on the capability's queue. A completion not yet called is
    /// replaced.
    void initializeCompletion(Completion completion) { read(std::move(completion), false); }
    void refreshState(Completion completion) { read(std::move(completion), false); }
    /// The same, letting the system offer to switch Bluetooth on, or say that there is none.
    void enableBluetoothCompletion(Completion completion) { read(std::move(completion), true); }

    bool isBluetoothEnabled() const { return m_bluetoothEnabled; }
    bool isBluetoothSupported() const { return m_bluetoothSupported; }

private:
    void read(Completion completion, bool offerToPowerOn);
    void didRead(RadioState state);

    SerialQueue m_queue{u"com.lanternfield.bluetooth-capability"_s};
    std::atomic<bool> m_bluetoothEnabled = false;
    std::atomic<bool> m_bluetoothSupported = false;
    /// Touched on the main thread, where radios live.
    std::unique_ptr<BluetoothRadio> m_centralManager;
    std::mutex m_mutex;
    Completion m_initializationCompletion;
    Lifetime m_lifetime;
};

} // namespace qh
