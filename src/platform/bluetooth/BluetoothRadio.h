#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

/// \file
/// All that the Bluetooth plugin and its users know of each other. The plugin links none of our libraries, so that the
/// Bluetooth stack is loaded when the radio is first asked for, not at every start.

namespace qh {

/// The adapter's state; the numbers are those that the phone platforms use.
enum class RadioState { Unknown = 0, Resetting = 1, Unsupported = 2, Unauthorized = 3, PoweredOff = 4, PoweredOn = 5 };

/// How far a connection to a peer has come; the numbers are those that the phone platforms use.
enum class PeerState { Disconnected = 0, Connecting = 1, Connected = 2 };

/// The codes of `kBluetoothErrorDomain`, numbered as the phone platforms number theirs.
enum class RadioErrorCode {
    Unknown = 0,
    InvalidParameters = 1,
    InvalidHandle = 2,
    NotConnected = 3,
    OutOfSpace = 4,
    OperationCancelled = 5,
    ConnectionTimeout = 6,
    PeripheralDisconnected = 7,
    UuidNotAllowed = 8,
    AlreadyAdvertising = 9,
    ConnectionFailed = 10,
};

inline constexpr char16_t kBluetoothErrorDomain[] = u"BluetoothErrorDomain";

struct RadioError {
    /// `kBluetoothErrorDomain`, or another's; empty when the platform names none.
    QString domain;
    int code = 0;
    QString description{};
};

/// One advertisement of a phone or another device that offers services.
struct Advertisement {
    /// This radio's identifier of the advertiser, a UUID text. Another radio may know it by another.
    QString peer;
    QString localName;
    QList<QUuid> services;
    /// In dBm.
    int rssi = 0;
};

/// One advertisement of a beacon: the proximity UUID, major and minor of the phone platforms' beacon frame.
struct BeaconAdvertisement {
    QUuid uuid;
    int major = 0;
    int minor = 0;
    /// In dBm.
    int rssi = 0;
    /// What the beacon says its signal is at 1 m, in dBm.
    int measuredPower = -59;
};

struct GattCharacteristic {
    QUuid uuid;
    /// Static, so that the radio answers reads by itself.
    QByteArray value;
};

/// A primary service whose characteristics can only be read.
struct GattService {
    QUuid uuid;
    QList<GattCharacteristic> characteristics;
};

/// A Bluetooth Low Energy radio in both roles: advertising read-only services, and scanning, connecting and reading.
/// Used on the main thread only, where its listener is called too, at times inside the call that started the work.
class BluetoothRadio {
public:
    /// The plugin's exported function, of type `BluetoothRadio *()`.
    static constexpr char kEntryPoint[] = "quillhavenBluetoothRadio";

    struct Listener {
        /// After `requestState`, and whenever the adapter changes.
        std::function<void(RadioState)> stateChanged;
        /// Advertising started, or could not.
        std::function<void(const std::optional<RadioError> &)> advertisingStarted;
        /// A service of the advertisement was published, or could not be.
        std::function<void(const QUuid &service, const std::optional<RadioError> &)> serviceAdded;
        /// Every advertisement heard while scanning, duplicates too.
        std::function<void(const Advertisement &)> advertisement;
        /// Every beacon frame heard while scanning for beacons.
        std::function<void(const BeaconAdvertisement &)> beacon;
        std::function<void(const QString &peer)> connected;
        std::function<void(const QString &peer, const RadioError &)> connectFailed;
        /// Also after `cancelConnection`; with an error when the link was lost.
        std::function<void(const QString &peer, const std::optional<RadioError> &)> disconnected;
        std::function<void(const QString &peer, const QList<QUuid> &services, const std::optional<RadioError> &)>
            servicesDiscovered;
        std::function<void(const QString &peer, const QUuid &service, const QList<QUuid> &characteristics,
                           const std::optional<RadioError> &)>
            characteristicsDiscovered;
        std::function<void(const QString &peer, const QUuid &service, const QUuid &characteristic,
                           const std::optional<QByteArray> &value, const std::optional<RadioError> &)>
            valueRead;
    };

    /// The radio of this machine. Without an adapter, a Bluetooth service or the plugin, one that is unsupported.
    static std::unique_ptr<BluetoothRadio> create();
    /// A radio that is unsupported and does nothing.
    static std::unique_ptr<BluetoothRadio> none();

    virtual ~BluetoothRadio() = default;

    /// Replaces the listener; an empty one stops the calls.
    virtual void setListener(Listener listener) = 0;
    /// The last state known; `Unknown` until the adapter was asked.
    virtual RadioState state() const = 0;
    /// Asks the adapter, and reports the answer. `offerToPowerOn` lets the system offer to switch it on.
    virtual void requestState(bool offerToPowerOn) = 0;

    /// Replaces what is advertised: the local name and the services' UUIDs, and the services themselves for reading.
    virtual void startAdvertising(const QString &localName, const QList<GattService> &services) = 0;
    virtual void stopAdvertising() = 0;

    /// Scans for devices that advertise one of the services, or any when the list is empty.
    virtual void startScan(const QList<QUuid> &services) = 0;
    virtual void stopScan() = 0;
    virtual void startBeaconScan() = 0;
    virtual void stopBeaconScan() = 0;

    /// `peer` as an advertisement named it.
    virtual void connectPeer(const QString &peer) = 0;
    virtual void cancelConnection(const QString &peer) = 0;
    virtual PeerState peerState(const QString &peer) const = 0;
    virtual void discoverServices(const QString &peer, const QList<QUuid> &services) = 0;
    virtual void discoverCharacteristics(const QString &peer, const QUuid &service,
                                         const QList<QUuid> &characteristics) = 0;
    virtual void readValue(const QString &peer, const QUuid &service, const QUuid &characteristic) = 0;
};

/// The canonical text of a UUID: upper case, without braces.
inline QString uuidString(const QUuid &uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace qh
