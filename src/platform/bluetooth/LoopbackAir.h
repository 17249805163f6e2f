#pragma once

#include "platform/Timer.h"
#include "platform/bluetooth/Radios.h"

#include <QHash>

namespace qh {

/// A rule of a service that every phone must keep: its characteristics, each with the exact number of characters of
/// its UTF-8 value.
struct GattProfile {
    QUuid service;
    QList<std::pair<QUuid, int>> characteristics;
};

class LoopbackRadio;

/// An air in one process, in which radios advertise, scan, connect and read one another as phones in one room would,
/// each hearing the others at the strength that the test gives. Advertisements go out every `advertisingInterval` by
/// the platform clock. A radio that advertises a service of a profile with other characteristics or values is refused.
/// Main thread only.
class LoopbackAir : public std::enable_shared_from_this<LoopbackAir> {
public:
    static std::shared_ptr<LoopbackAir> create(QList<GattProfile> profiles = {});

    /// Every radio of the air shares its state; a change is reported to those that asked for theirs.
    void setState(RadioState state);
    RadioState state() const { return m_state; }

    std::unique_ptr<LoopbackRadio> makeRadio();
    /// How strongly `listener` hears `speaker`, in dBm; -60 unless set.
    void setSignal(const LoopbackRadio &speaker, const LoopbackRadio &listener, int rssi);

    /// A beacon heard by every radio that scans for beacons, at each advertising turn, until it is removed.
    void placeBeacon(const BeaconAdvertisement &beacon);
    void removeBeacons();

    static constexpr Seconds advertisingInterval() { return 1s; }

private:
    friend class LoopbackRadio;
    explicit LoopbackAir(QList<GattProfile> profiles);

    void join(LoopbackRadio *radio);
    void leave(LoopbackRadio *radio);
    void transmit();
    /// Why the services break a profile, or nothing.
    std::optional<QString> profileFault(const QList<GattService> &services) const;
    LoopbackRadio *radioWithId(const QUuid &id) const;
    int signal(const LoopbackRadio &speaker, const LoopbackRadio &listener) const;

    QList<GattProfile> m_profiles;
    RadioState m_state = RadioState::PoweredOn;
    QList<LoopbackRadio *> m_radios;
    QHash<std::pair<QUuid, QUuid>, int> m_signals;
    QList<BeaconAdvertisement> m_beacons;
    Timer m_timer;
};

/// One phone's radio in a `LoopbackAir`. Its replies come on a later turn of the main loop.
class LoopbackRadio final : public BluetoothRadio {
public:
    ~LoopbackRadio() override;

    /// Its own identity in the air. Others know it by identifiers of their own.
    const QUuid &id() const { return m_id; }
    /// A phone that accepts connections but never answers a read.
    void setAnswersReads(bool answers) { m_answersReads = answers; }
    bool isAdvertising() const { return m_isAdvertising; }
    bool isScanning() const { return m_isScanning; }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    RadioState state() const override { return m_hasAsked ? m_air->state() : RadioState::Unknown; }
    void requestState(bool offerToPowerOn) override;
    void startAdvertising(const QString &localName, const QList<GattService> &services) override;
    void stopAdvertising() override;
    void startScan(const QList<QUuid> &services) override;
    void stopScan() override;
    void startBeaconScan() override { m_isScanningBeacons = true; }
    void stopBeaconScan() override { m_isScanningBeacons = false; }
    void connectPeer(const QString &peer) override;
    void cancelConnection(const QString &peer) override;
    PeerState peerState(const QString &peer) const override;
    void discoverServices(const QString &peer, const QList<QUuid> &services) override;
    void discoverCharacteristics(const QString &peer, const QUuid &service,
                                 const QList<QUuid> &characteristics) override;
    void readValue(const QString &peer, const QUuid &service, const QUuid &characteristic) override;

private:
    friend class LoopbackAir;
    explicit LoopbackRadio(std::shared_ptr<LoopbackAir> air);

    /// How this radio names another.
    QString peerName(const LoopbackRadio &other) const;
    /// The radio of a peer that this one named, while both are in the air.
    LoopbackRadio *peer(const QString &name) const;
    const GattService *service(const QUuid &uuid) const;
    /// Calls the listener on a later turn, unless this radio is gone by then.
    void later(std::function<void(const Listener &)> call);
    void dropLinksTo(const LoopbackRadio &other);

    std::shared_ptr<LoopbackAir> m_air;
    QUuid m_id = QUuid::createUuid();
    Listener m_listener;
    bool m_hasAsked = false;
    bool m_answersReads = true;
    bool m_isAdvertising = false;
    QString m_localName;
    QList<GattService> m_services;
    bool m_isScanning = false;
    bool m_isScanningBeacons = false;
    QList<QUuid> m_scanServices;
    QHash<QString, QUuid> m_peers;
    QHash<QString, PeerState> m_links;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// Installs as `BluetoothRadios`, so that every user of Bluetooth gets a radio of the air.
struct AirRadios final : BluetoothRadios {
    explicit AirRadios(std::shared_ptr<LoopbackAir> air) : air(std::move(air)) {}
    std::unique_ptr<BluetoothRadio> makeRadio() override;
    std::shared_ptr<LoopbackAir> air;
};

} // namespace qh
