// The machine's Bluetooth Low Energy radio over Qt Bluetooth.

#include "platform/bluetooth/BluetoothRadio.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QLowEnergyAdvertisingData>
#include <QLowEnergyAdvertisingParameters>
#include <QLowEnergyCharacteristicData>
#include <QLowEnergyController>
#include <QLowEnergyServiceData>
#include <QPointer>
#include <QtEndian>

#include <map>

using namespace Qt::StringLiterals;

namespace qh {
namespace {

/// The company identifier and frame type of the phone platforms' beacon frame.
constexpr quint16 kBeaconCompany = 0x004C;
constexpr char kBeaconType = 0x02;
// Counts the bytes after the type and length bytes: 16 of UUID, 2 of major, 2 of minor and 1 of
// power make 21, or 0x15.
constexpr char kBeaconLength = 0x15;

// The code travels as its plain integer value, so the numbers behind `RadioErrorCode` are part of
// what a listener sees.
RadioError errorOf(RadioErrorCode code, const QString &description) {
    return {QString::fromUtf16(kBluetoothErrorDomain), int(code), description};
}

// Folds Qt's controller errors into the few codes that listeners tell apart. Errors without a case
// of their own, such as `NetworkError`, become `Unknown`, and the description is then the only
// clue to the cause.
RadioError errorOf(QLowEnergyController::Error error, const QString &description) {
    switch (error) {
    case QLowEnergyController::ConnectionError:
    case QLowEnergyController::UnknownRemoteDeviceError:
        return errorOf(RadioErrorCode::ConnectionFailed, description);
    case QLowEnergyController::RemoteHostClosedError:
        return errorOf(RadioErrorCode::PeripheralDisconnected, description);
    case QLowEnergyController::AdvertisingError:
        return errorOf(RadioErrorCode::AlreadyAdvertising, description);
    default:
        return errorOf(RadioErrorCode::Unknown, description);
    }
}

/// The beacon in a device's advertisement, if it carries the beacon frame.
std::optional<BeaconAdvertisement> beaconOf(const QBluetoothDeviceInfo &device) {
    // Qt returns the payload without the company identifier, so index 0 is the frame type. A
    // device without data for this company gives an empty array, which the size test below turns
    // away.
    const QByteArray data = device.manufacturerData(kBeaconCompany);
    // The size is tested first because the other tests index into the data. Two header bytes and
    // 21 of content make 23, so the last index read below is 22; longer data is accepted and its
    // tail ignored.
    if (data.size() < 23 || data[0] != kBeaconType || data[1] != kBeaconLength)
        return std::nullopt;
    BeaconAdvertisement beacon;
    beacon.uuid = QUuid::fromRfc4122(data.mid(2, 16));
    // Both numbers are sent high byte first, so the bytes 0x01 0x02 read as 258 whatever the byte
    // order of this machine.
    beacon.major = qFromBigEndian<quint16>(data.constData() + 18);
    beacon.minor = qFromBigEndian<quint16>(data.constData() + 20);
    // The byte is signed: 0xC5 is 197 unsigned, and reads as -59 here.
    beacon.measuredPower = qint8(data[22]);
    beacon.rssi = device.rssi();
    return beacon;
}

// Plays both roles at once: `m_peripheral` advertises our own services, while `m_links` holds a
// controller for each remote peer. A peer is first heard in a scan, then connected, then asked for
// services, then for characteristics, then read; each step needs what the one before it left
// behind. Most results come later, through `m_listener`.
class QtBluetoothRadio final : public BluetoothRadio {
public:
    void setListener(Listener listener) override { m_listener = std::move(listener); }
    // The state last reported, not a fresh reading: it stays `Unknown` until `requestState` has
    // run.
    RadioState state() const override { return m_state; }

    void requestState(bool offerToPowerOn) override {
        // The adapter is first touched here, not in the constructor. Until then `readState`
        // answers `Unsupported`, so `startAdvertising` needs a `requestState` before it.
        if (!m_localDevice) {
            m_localDevice = std::make_unique<QBluetoothLocalDevice>();
            QObject::connect(m_localDevice.get(), &QBluetoothLocalDevice::hostModeStateChanged, &m_context,
                             [this] { report(readState()); });
        }
        const RadioState state = readState();
        // The state was read before this call, so the report below still says `PoweredOff`. A
        // successful switch on is reported afterwards by the `hostModeStateChanged` connection.
        if (state == RadioState::PoweredOff && offerToPowerOn)
            m_localDevice->powerOn();
        report(state);
    }

    void startAdvertising(const QString &localName, const QList<GattService> &services) override {
        // A second start replaces the first: the old services and controller go before new ones
        // are made, and they go even when the adapter then proves to be off.
        stopAdvertising();
        if (readState() != RadioState::PoweredOn) {
            notify(m_listener.advertisingStarted, std::optional(errorOf(RadioErrorCode::Unknown, u"No adapter"_s)));
            return;
        }
        m_peripheral.reset(QLowEnergyController::createPeripheral());
        QLowEnergyAdvertisingData data;
        data.setLocalName(localName);
        QList<QBluetoothUuid> uuids;
        for (const GattService &service : services) {
            QLowEnergyServiceData serviceData;
            serviceData.setType(QLowEnergyServiceData::ServiceTypePrimary);
            serviceData.setUuid(QBluetoothUuid(service.uuid));
            for (const GattCharacteristic &characteristic : service.characteristics) {
                QLowEnergyCharacteristicData characteristicData;
                characteristicData.setUuid(QBluetoothUuid(characteristic.uuid));
                characteristicData.setValue(characteristic.value);
                // Reading is the only property offered, so a peer gets the value stored above and
                // nothing here has to answer a write.
                characteristicData.setProperties(QLowEnergyCharacteristic::Read);
                serviceData.addCharacteristic(characteristicData);
            }
            // Services are added while the controller is still unconnected, hence before
            // advertising starts. A null result means that the service was refused.
            QLowEnergyService *added = m_peripheral->addService(serviceData);
            // The listener hears of each service in the order given, and before any word on the
            // advertising itself. An empty optional stands for success.
            notify(m_listener.serviceAdded, service.uuid,
                   added ? std::optional<RadioError>()
                         : std::optional(errorOf(RadioErrorCode::InvalidParameters, m_peripheral->errorString())));
            m_services.emplace_back(added);
            uuids.append(QBluetoothUuid(service.uuid));
        }
        data.setServices(uuids);
        // Connected before the start below, so that an error raised during that call is heard as
        // well.
        QObject::connect(m_peripheral.get(), &QLowEnergyController::errorOccurred, &m_context,
                         [this](QLowEnergyController::Error error) {
                             notify(m_listener.advertisingStarted,
                                    std::optional(errorOf(error, m_peripheral ? m_peripheral->errorString() : "")));
                         });
        // The same data is given twice: once for the advertisement, and once for the response to a
        // scanning device that asks for more.
        m_peripheral->startAdvertising(QLowEnergyAdvertisingParameters(), data, data);
        // Success is read from the controller's state straight after the start; errors take the
        // path of the handler above.
        if (m_peripheral && m_peripheral->state() == QLowEnergyController::AdvertisingState)
            notify(m_listener.advertisingStarted, std::optional<RadioError>());
    }

    void stopAdvertising() override {
        if (m_peripheral)
            m_peripheral->stopAdvertising();
        // The services go before the controller that made them. With nothing advertised, the whole
        // method has no effect.
        m_services.clear();
        m_peripheral.reset();
    }

    void startScan(const QList<QUuid> &services) override {
        // The filter is applied in `heard`, not by the agent, so a new list takes effect at once
        // even when discovery is already running. An empty list lets every device through.
        m_scanServices = services;
        m_isScanning = true;
        startDiscovery();
    }
    void stopScan() override {
        // Cleared before the call below, which reads the flag. A beacon scan still in progress
        // keeps the shared agent running.
        m_isScanning = false;
        stopDiscoveryIfIdle();
    }
    void startBeaconScan() override {
        m_isScanningBeacons = true;
        startDiscovery();
    }
    void stopBeaconScan() override {
        m_isScanningBeacons = false;
        stopDiscoveryIfIdle();
    }

    void connectPeer(const QString &peer) override {
        // Only a peer that a scan has reported can be connected, because the controller is made
        // from the device information kept by `heard`.
        const auto found = m_devices.find(peer);
        if (found == m_devices.end()) {
            notify(m_listener.connectFailed, peer, errorOf(RadioErrorCode::ConnectionFailed, u"Unknown peer"_s));
            return;
        }
        Link &link = m_links[peer];
        link.controller.reset(QLowEnergyController::createCentral(found->second));
        QLowEnergyController *controller = link.controller.get();
        // `peer` is captured by value, as the signals arrive after this method has returned.
        QObject::connect(controller, &QLowEnergyController::connected, &m_context,
                         [this, peer] { notify(m_listener.connected, peer); });
        QObject::connect(controller, &QLowEnergyController::disconnected, &m_context, [this, peer] {
            m_links.erase(peer);
            notify(m_listener.disconnected, peer, std::optional<RadioError>());
        });
        QObject::connect(controller, &QLowEnergyController::errorOccurred, &m_context,
                         [this, peer, controller](QLowEnergyController::Error error) {
                             const RadioError failure = errorOf(error, controller->errorString());
                             // Tells a lost connection from one that never came about: the first
                             // is reported as `disconnected`, the second as `connectFailed`. It
                             // has to be read before the link is erased, since `peerState` answers
                             // `Disconnected` for a peer without a link.
                             const bool wasConnected = peerState(peer) == PeerState::Connected;
                             m_links.erase(peer);
                             if (wasConnected)
                                 notify(m_listener.disconnected, peer, std::optional(failure));
                             else
                                 notify(m_listener.connectFailed, peer, failure);
                         });
        QObject::connect(controller, &QLowEnergyController::discoveryFinished, &m_context, [this, peer] {
            const auto link = m_links.find(peer);
            if (link == m_links.end())
                return;
            QList<QUuid> found;
            // Discovery covers all services of the peer and is narrowed only here. With A and B on
            // the peer and only A wanted, A is reported; with nothing wanted in particular, both
            // are.
            for (const QBluetoothUuid &uuid : link->second.controller->services())
                if (link->second.wanted.isEmpty() || link->second.wanted.contains(QUuid(uuid)))
                    found.append(QUuid(uuid));
            notify(m_listener.servicesDiscovered, peer, found, std::optional<RadioError>());
        });
        controller->connectToDevice();
    }

    // Only asks for the disconnection. The link stays in `m_links` until the controller's own
    // signal removes it and tells the listener; for a peer without a link nothing is reported.
    void cancelConnection(const QString &peer) override {
        const auto link = m_links.find(peer);
        if (link != m_links.end() && link->second.controller)
            link->second.controller->disconnectFromDevice();
    }

    PeerState peerState(const QString &peer) const override {
        const auto link = m_links.find(peer);
        if (link == m_links.end() || !link->second.controller)
            return PeerState::Disconnected;
        // A link that is discovering services, or has done so, still counts as connected. States
        // without a case, such as closing, count as disconnected.
        switch (link->second.controller->state()) {
        case QLowEnergyController::ConnectedState:
        case QLowEnergyController::DiscoveringState:
        case QLowEnergyController::DiscoveredState:
            return PeerState::Connected;
        case QLowEnergyController::ConnectingState:
            return PeerState::Connecting;
        default:
            return PeerState::Disconnected;
        }
    }

    void discoverServices(const QString &peer, const QList<QUuid> &services) override {
        const auto link = m_links.find(peer);
        if (link == m_links.end())
            return;
        // Stored before discovery starts, because the `discoveryFinished` handler reads it. A
        // second call before the result arrives changes the filter for that result too.
        link->second.wanted = services;
        link->second.controller->discoverServices();
    }

    void discoverCharacteristics(const QString &peer, const QUuid &service, const QList<QUuid> &wanted) override {
        const auto link = m_links.find(peer);
        if (link == m_links.end())
            return;
        // Qt knows a service only after discovery has found it, so `discoverServices` must have
        // finished for this peer; otherwise the result is null and the listener gets
        // `InvalidHandle`.
        QLowEnergyService *object = link->second.controller->createServiceObject(QBluetoothUuid(service));
        if (!object) {
            notify(m_listener.characteristicsDiscovered, peer, service, QList<QUuid>(),
                   std::optional(errorOf(RadioErrorCode::InvalidHandle, u"No such service"_s)));
            return;
        }
        // The link takes ownership, and `readValue` finds the object here later. Asking again for
        // the same service destroys the earlier object, and its connections with it.
        link->second.services[service].reset(object);
        QObject::connect(object, &QLowEnergyService::stateChanged, &m_context,
                         [this, peer, service, wanted, object](QLowEnergyService::ServiceState state) {
                             // The state also changes when the discovery of details begins. The
                             // characteristics are complete only in this last state.
                             if (state != QLowEnergyService::RemoteServiceDiscovered)
                                 return;
                             QList<QUuid> found;
                             for (const QLowEnergyCharacteristic &characteristic : object->characteristics())
                                 if (wanted.isEmpty() || wanted.contains(QUuid(characteristic.uuid())))
                                     found.append(QUuid(characteristic.uuid()));
                             notify(m_listener.characteristicsDiscovered, peer, service, found,
                                    std::optional<RadioError>());
                         });
        // Answers the requests made by `readValue`; values that Qt picks up while discovering
        // details do not raise this signal.
        QObject::connect(
            object, &QLowEnergyService::characteristicRead, &m_context,
            [this, peer, service](const QLowEnergyCharacteristic &characteristic, const QByteArray &value) {
                notify(m_listener.valueRead, peer, service, QUuid(characteristic.uuid()), std::optional(value),
                       std::optional<RadioError>());
            });
        // The signal does not say which characteristic was concerned, so the listener gets a null
        // UUID and no value.
        QObject::connect(object, &QLowEnergyService::errorOccurred, &m_context,
                         [this, peer, service](QLowEnergyService::ServiceError) {
                             notify(m_listener.valueRead, peer, service, QUuid(), std::optional<QByteArray>(),
                                    std::optional(errorOf(RadioErrorCode::Unknown, u"Service error"_s)));
                         });
        // Comes after the connections above, so that no change of state goes unheard.
        object->discoverDetails();
    }

    // The value arrives later through the `characteristicRead` connection made in
    // `discoverCharacteristics`, which must therefore come first. Without a link or a service
    // object the call ends silently, while a missing characteristic is answered at once with an
    // error.
    void readValue(const QString &peer, const QUuid &service, const QUuid &characteristic) override {
        const auto link = m_links.find(peer);
        if (link == m_links.end())
            return;
        const auto object = link->second.services.find(service);
        if (object == link->second.services.end() || !object->second)
            return;
        const QLowEnergyCharacteristic found = object->second->characteristic(QBluetoothUuid(characteristic));
        if (found.isValid())
            object->second->readCharacteristic(found);
        else
            notify(m_listener.valueRead, peer, service, characteristic, std::optional<QByteArray>(),
                   std::optional(errorOf(RadioErrorCode::InvalidHandle, u"No such characteristic"_s)));
    }

private:
    // The order of the members matters: `services` is declared after `controller`, so the service
    // objects are destroyed before the controller they came from.
    struct Link {
        std::unique_ptr<QLowEnergyController> controller;
        QList<QUuid> wanted;
        std::map<QUuid, std::unique_ptr<QLowEnergyService>> services;
    };

    // Lets a listener leave any callback unset: an empty one is skipped, where calling it would
    // throw.
    template <class Callback, class... Arguments>
    static void notify(const Callback &callback, const Arguments &...arguments) {
        if (callback)
            callback(arguments...);
    }

    // `Unsupported` covers both a machine without a valid adapter and an adapter not yet asked
    // for. Every host mode other than powered off counts as on, whether or not the machine is
    // discoverable.
    RadioState readState() const {
        if (!m_localDevice || !m_localDevice->isValid())
            return RadioState::Unsupported;
        return m_localDevice->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? RadioState::PoweredOff
                                                                                  : RadioState::PoweredOn;
    }

    void report(RadioState state) {
        // Stored before the listener is called, so that a callback asking for `state()` gets the
        // new value. A repeated state is reported again.
        m_state = state;
        notify(m_listener.stateChanged, state);
    }

    void startDiscovery() {
        if (!m_agent) {
            m_agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
            // A timeout of 0 makes low energy discovery run until it is stopped, which the two
            // scans rely on.
            m_agent->setLowEnergyDiscoveryTimeout(0);
            QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &m_context,
                             [this](const QBluetoothDeviceInfo &device) { heard(device); });
            // Later news of a known device, such as a changed signal strength, takes the same
            // path, so one device can be reported many times.
            QObject::connect(m_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &m_context,
                             [this](const QBluetoothDeviceInfo &device) { heard(device); });
        }
        // Both scans share one agent; the second to start joins the run in progress.
        if (!m_agent->isActive())
            m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

    void stopDiscoveryIfIdle() {
        if (m_agent && !m_isScanning && !m_isScanningBeacons)
            m_agent->stop();
    }

    void heard(const QBluetoothDeviceInfo &device) {
        // The two scans are independent: a beacon is reported whatever the service filter says,
        // and the same device may go on to be reported as an advertisement.
        if (m_isScanningBeacons)
            if (const auto beacon = beaconOf(device))
                notify(m_listener.beacon, *beacon);
        if (!m_isScanning)
            return;
        QList<QUuid> services;
        for (const QBluetoothUuid &uuid : device.serviceUuids())
            services.append(QUuid(uuid));
        // One common service is enough: a filter of A and B accepts a device offering B and C. A
        // device that names no services passes only an empty filter.
        const bool offers = m_scanServices.isEmpty() || std::any_of(services.begin(), services.end(), [&](auto uuid) {
                                return m_scanServices.contains(uuid);
                            });
        if (!offers)
            return;
        // Phones name peers by UUID; here the address stands behind one of our own.
        const QString peer =
            uuidString(device.deviceUuid().isNull() ? QUuid::createUuidV5(QUuid(), device.address().toString())
                                                    : QUuid(device.deviceUuid()));
        // Kept before the listener is told, so that the callback may connect to the peer directly.
        // The name is the same each time, as a version 5 UUID depends only on its input, so newer
        // information replaces the older.
        m_devices.insert_or_assign(peer, device);
        notify(m_listener.advertisement, Advertisement{peer, device.name(), services, int(device.rssi())});
    }

    Listener m_listener;
    RadioState m_state = RadioState::Unknown;
    std::unique_ptr<QBluetoothLocalDevice> m_localDevice;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> m_agent;
    std::unique_ptr<QLowEnergyController> m_peripheral;
    std::vector<std::unique_ptr<QLowEnergyService>> m_services;
    QList<QUuid> m_scanServices;
    bool m_isScanning = false;
    bool m_isScanningBeacons = false;
    // Entries outlast the scan that found them, so a peer can still be connected after `stopScan`.
    std::map<QString, QBluetoothDeviceInfo> m_devices;
    // A peer has an entry from `connectPeer` until its controller disconnects or fails.
    std::map<QString, Link> m_links;
    /// Last, so that its connections end before the objects that they watch.
    QObject m_context;
};

} // namespace
} // namespace qh

// C linkage keeps the name unmangled, so that it can be looked up as a string at run time. Each
// call makes a new radio, which the caller owns.
extern "C" Q_DECL_EXPORT qh::BluetoothRadio *quillhavenBluetoothRadio() {
    return new qh::QtBluetoothRadio;
}
