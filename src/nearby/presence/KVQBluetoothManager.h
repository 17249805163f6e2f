#pragma once

#include "platform/Owner.h"
#include "platform/Timer.h"
#include "platform/Value.h"
#include "platform/bluetooth/BluetoothRadio.h"

#include <QSet>

#include <unordered_map>

namespace qh {

inline const QString kBTDeviceNameKey = u"device_name"_s;
inline const QString kBTDeviceServicesKey = u"device_services"_s;
inline const QString kBTDeviceIdentifierKey = u"device_identifier"_s;
inline const QString kBTDeviceProximityKey = u"device_proximity"_s;
inline const QString kBTDeviceRSSIKey = u"device_rssi"_s;

class KVQBluetoothManager;

/// Hears, at the end of each scan interval, the peers heard in it whose values were read. On a worker thread.
struct KVQBluetoothManagerDelegate {
    virtual ~KVQBluetoothManagerDelegate() = default;
    /// Each device: "device_identifier", "device_proximity", "device_rssi" and "device_services", which maps service
    /// UUID texts to characteristic UUID texts to the bytes read.
    virtual void bluetoothManager(KVQBluetoothManager &manager, const Value::Array &devices) = 0;
};

/// The engine's record of one peer.
struct KVQBTDevice {
    enum InspectionState : unsigned { Idle = 0, Connecting = 1, Inspecting = 2, Complete = 3 };

    QString identifier;
    QDateTime lastContact;
    unsigned inspectionState = Idle;
    std::optional<double> lastKnownRSSI;
    /// The radio's name of the peer, held while a connection is wanted or open.
    MaybeText peripheral;
    std::optional<QDateTime> inspectionStartDate;
    std::optional<QDateTime> inspectionEndDate;
    int inspectionFailureCount = 0;
    Value::Object knownServices;
    Value::Object unknownServices;
    QMap<QUuid, QList<QUuid>> pendingServices;
};

/// Advertises the services of a payload and scans for peers that offer those of a map. It connects to one new peer at
/// a time, reads the mapped values, disconnects, and from then on only listens to the peer's signal. At the end of
/// each interval it reports the peers heard. An inspection still open then is abandoned, so that one stuck or
/// hostile phone cannot keep the others from being found; that peer sits the next interval out. Main thread only,
/// where the radio lives; the intervals run on the platform clock.
class KVQBluetoothManager {
public:
    /// Over a radio of `BluetoothRadios`, or the one given.
    explicit KVQBluetoothManager(std::unique_ptr<BluetoothRadio> radio = {});
    ~KVQBluetoothManager();

    /// "device_name" is the local name; "device_services" maps service UUID texts to characteristic UUID texts to
    /// the bytes of each value. Advertising starts once the radio is on.
    bool broadcastWithPeripheralPayload(const Value::Object &payload);
    bool endBroadcasting();
    /// Maps service UUID texts to lists of the characteristic UUID texts to read. False, and nothing changes, for an
    /// invalid map.
    bool scanForPeripheralsMatching(const Value::Object &services);
    void stopScanning();

    void setForegroundScanInterval(Seconds interval);
    void setBackgroundScanInterval(Seconds interval) { m_backgroundScanInterval = interval; }
    Seconds foregroundScanInterval() const { return m_foregroundScanInterval; }
    Seconds backgroundScanInterval() const { return m_backgroundScanInterval; }

    bool isBroadcasting() const { return m_broadcasting; }
    bool isScanning() const { return m_scanning; }
    void setDelegate(std::weak_ptr<KVQBluetoothManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    /// The record of a peer, as the radio names it.
    const KVQBTDevice *cachedDeviceForPeripheral(const QString &peer) const;

    const Lifetime &lifetime() const { return m_lifetime; }

private:
    void radioStateChanged(RadioState state);
    void publish();
    void startScan();
    void updateTimerWithInterval();
    void setTimerEnabled(bool enabled);
    void handleScanIntervalEnded();
    Value::Array discoveredDevicesFromKnownPeripherals() const;

    void heard(const Advertisement &advertisement);
    void connected(const QString &peer);
    void servicesDiscovered(const QString &peer, const QList<QUuid> &services, const std::optional<RadioError> &error);
    void characteristicsDiscovered(const QString &peer, const QUuid &service, const QList<QUuid> &characteristics,
                                   const std::optional<RadioError> &error);
    void valueRead(const QString &peer, const QUuid &service, const QUuid &characteristic,
                   const std::optional<QByteArray> &value, const std::optional<RadioError> &error);
    void connectFailed(const QString &peer, const RadioError &error);
    void disconnected(const QString &peer, const std::optional<RadioError> &error);
    /// The record of a peer being read, or null after aborting the inspection when it no longer is.
    KVQBTDevice *inspected(const QString &peer, const std::optional<RadioError> &error);

    KVQBTDevice &deviceForPeripheral(const QString &peer);
    void trackRSSI(double rssi, KVQBTDevice &device);
    void beginInspectionOfDevice(KVQBTDevice &device);
    void abortInspectionOfDevice(KVQBTDevice &device);
    void completeInspectionOfDevice(KVQBTDevice &device);
    void logBluetoothError(const RadioError &error);
    void sendBluetoothErrors();

    std::unique_ptr<BluetoothRadio> m_radio;
    RadioState m_radioState = RadioState::Unknown;
    bool m_hasAskedForState = false;

    Timer m_scannerTimer;
    bool m_timerEnabled = false;

    Value::Object m_broadcastPayload;
    bool m_broadcasting = false;
    bool m_isAdvertising = false;

    QMap<QUuid, std::optional<QList<QUuid>>> m_servicesToScanFor;
    bool m_scanning = false;
    QDateTime m_scanStart;

    /// Keeps its records in place, since radio callbacks can come inside the calls that a record is used for.
    std::unordered_map<QString, KVQBTDevice> m_deviceCache;
    QSet<QString> m_discoveredDeviceIdentifiers;
    MaybeText m_deviceBeingInspected;
    std::optional<QMap<QString, int>> m_bluetoothErrors;
    Seconds m_foregroundScanInterval = 5s;
    Seconds m_backgroundScanInterval = 15s;
    std::weak_ptr<KVQBluetoothManagerDelegate> m_delegate;
    Lifetime m_lifetime;
};

} // namespace qh
