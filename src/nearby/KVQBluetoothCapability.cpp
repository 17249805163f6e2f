#include "nearby/KVQBluetoothCapability.h"

#include "platform/ApplicationState.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/bluetooth/Radios.h"

namespace qh {
namespace {

std::mutex instanceMutex;
std::shared_ptr<KVQBluetoothCapability> instance;

} // namespace

KVQBluetoothCapability &KVQBluetoothCapability::sharedInstance() {
    const std::scoped_lock lock(instanceMutex);
    if (!instance)
        instance = std::make_shared<KVQBluetoothCapability>();
    return *instance;
}

void KVQBluetoothCapability::setSharedInstance(std::shared_ptr<KVQBluetoothCapability> capability) {
    const std::scoped_lock lock(instanceMutex);
    instance = std::move(capability);
}

KVQBluetoothCapability::KVQBluetoothCapability() {
    notifications().observe(kApplicationDidBecomeActive, m_lifetime, [this](const Notice &) { refreshState({}); });
}

void KVQBluetoothCapability::read(Completion completion, bool offerToPowerOn) {
    {
        const std::scoped_lock lock(m_mutex);
        m_initializationCompletion = std::move(completion);
    }
    // Radios live on the main thread; a reading may answer inside the request.
    LFPerformOnMainThread(guarded(m_lifetime, [this, offerToPowerOn] {
        m_centralManager = port<BluetoothRadios>().makeRadio();
        BluetoothRadio *radio = m_centralManager.get();
        radio->setListener({.stateChanged = [this, radio, offerToPowerOn](RadioState state) {
            if (m_centralManager.get() != radio)
                return;
            // A phone's system offers to switch Bluetooth on; here the system may have none to offer.
            if (offerToPowerOn && (state == RadioState::PoweredOff || state == RadioState::Unsupported))
                port<BluetoothPowerAlert>().showPowerAlert(state);
            mainQueue().async(m_lifetime, [this, radio] {
                if (m_centralManager.get() == radio)
                    m_centralManager.reset();
            });
            m_queue.async(m_lifetime, [this, state] { didRead(state); });
        }});
        radio->requestState(offerToPowerOn);
    }));
}

void KVQBluetoothCapability::didRead(RadioState state) {
    m_bluetoothEnabled = state == RadioState::PoweredOn;
    m_bluetoothSupported = state != RadioState::Unsupported;
    Completion completion;
    {
        const std::scoped_lock lock(m_mutex);
        completion = std::exchange(m_initializationCompletion, {});
    }
    if (completion)
        completion(*this);
    notifications().post(kCBCentralManagerDidChangeStateNotification);
}

} // namespace qh
