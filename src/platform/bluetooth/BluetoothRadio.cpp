#include "platform/bluetooth/BluetoothRadio.h"

#include "platform/Log.h"

#include <QCoreApplication>
#include <QLibrary>

namespace qh {
namespace {

using Factory = BluetoothRadio *(*)();

/// A machine without Bluetooth, or without the plugin.
class NoRadio final : public BluetoothRadio {
public:
    void setListener(Listener listener) override { m_listener = std::move(listener); }
    RadioState state() const override { return m_state; }
    void requestState(bool) override {
        m_state = RadioState::Unsupported;
        if (m_listener.stateChanged)
            m_listener.stateChanged(m_state);
    }
    void startAdvertising(const QString &, const QList<GattService> &) override {}
    void stopAdvertising() override {}
    void startScan(const QList<QUuid> &) override {}
    void stopScan() override {}
    void startBeaconScan() override {}
    void stopBeaconScan() override {}
    void connectPeer(const QString &) override {}
    void cancelConnection(const QString &) override {}
    PeerState peerState(const QString &) const override { return PeerState::Disconnected; }
    void discoverServices(const QString &, const QList<QUuid> &) override {}
    void discoverCharacteristics(const QString &, const QUuid &, const QList<QUuid> &) override {}
    void readValue(const QString &, const QUuid &, const QUuid &) override {}

private:
    Listener m_listener;
    RadioState m_state = RadioState::Unknown;
};

Factory loadFactory() {
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_bluetooth"_s);
    const auto factory = reinterpret_cast<Factory>(plugin.resolve(BluetoothRadio::kEntryPoint));
    if (!factory)
        logError("Could not load the Bluetooth radio: %@", plugin.errorString());
    return factory;
}

} // namespace

std::unique_ptr<BluetoothRadio> BluetoothRadio::create() {
    static const Factory factory = loadFactory();
    if (factory)
        return std::unique_ptr<BluetoothRadio>(factory());
    return none();
}

std::unique_ptr<BluetoothRadio> BluetoothRadio::none() {
    return std::make_unique<NoRadio>();
}

} // namespace qh
