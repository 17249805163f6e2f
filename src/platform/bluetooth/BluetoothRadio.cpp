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
    // Answers inside the call itself, so the listener has to be set beforehand. Until the first
    // request the state reads `Unknown`.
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

QtMessageHandler formerHandler = nullptr;

/// Qt says on the console, at every start, that this machine has no Bluetooth service or adapter. That is said once in
/// this log instead; every other message goes where it went.
void sayNoAdapterOnce(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    static const QStringList notices = {u"Cannot find a compatible running Bluez"_s,
                                        u"Cannot open Bluetooth Management socket"_s, u"Cannot find Bluez 5 adapter"_s};
    const bool isNotice =
        type == QtWarningMsg &&
        std::any_of(notices.begin(), notices.end(), [&](const QString &notice) { return message.startsWith(notice); });
    if (!isNotice) {
        if (formerHandler)
            formerHandler(type, context, message);
        return;
    }
    // The notices share one flag: if a start brings two of them, the first is logged and the
    // second is dropped. `call_once` keeps this true when messages come from several threads.
    static std::once_flag said;
    std::call_once(said, [&] { logInfo("Bluetooth is unavailable here: %@", message); });
}

Factory loadFactory() {
    // Installed before `resolve` loads the plugin, so that notices given during loading are caught
    // too.
    formerHandler = qInstallMessageHandler(&sayNoAdapterOnce);
    // The path starts from the program's own folder, so the application object must exist before
    // the first `create`. `QLibrary` adds the platform's prefix and suffix to the name. Its
    // destructor does not unload the library, so the function stays valid after this local is
    // gone.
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
