/*
 * Plays a room of Bluetooth devices within one process. A repeating timer drives `transmit`, which
 * hands the advertisements of each speaking radio straight to the scanning ones and lets them
 * remember whom they heard. Connecting, discovering and reading find the other radio through that
 * memory, look into its services directly and queue the answer with `later`. The radios keep the
 * air alive by shared pointers, while the air knows them by plain pointers, which each radio
 * enters in its constructor and takes out in its destructor.
 */
#include "platform/bluetooth/LoopbackAir.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"

#include <QStringDecoder>

namespace qh {
namespace {

constexpr int kDefaultSignal = -60;

// Counts code points, neither bytes nor UTF-16 units: "é" is two bytes and counts 1, and an emoji
// of four bytes counts 1 as well. Malformed input gives nothing, which equals no length in a
// profile.
std::optional<qsizetype> utf8Length(const QByteArray &value) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(value);
    // Decoding takes place while `text` is built, so the error can be asked for only after it.
    if (decoder.hasError())
        return std::nullopt;
    return text.toUcs4().size();
}

RadioError failure(RadioErrorCode code, const QString &description) {
    return {QString::fromUtf16(kBluetoothErrorDomain), int(code), description};
}

} // namespace

// The constructor is private, which rules out `make_shared`. The air must be owned by a shared
// pointer, since `makeRadio` calls `shared_from_this`.
std::shared_ptr<LoopbackAir> LoopbackAir::create(QList<GattProfile> profiles) {
    return std::shared_ptr<LoopbackAir>(new LoopbackAir(std::move(profiles)));
}

LoopbackAir::LoopbackAir(QList<GattProfile> profiles) : m_profiles(std::move(profiles)) {
    m_timer.startRepeating(advertisingInterval(), [this] { transmit(); });
}

// Leaving `PoweredOn` ends advertising and, as the loops go over each pair of radios, cuts the
// links in both directions. Scans keep their flag and go on when the power returns, while
// advertising has to be started again.
void LoopbackAir::setState(RadioState state) {
    m_state = state;
    for (LoopbackRadio *radio : QList(m_radios)) {
        if (state != RadioState::PoweredOn) {
            radio->m_isAdvertising = false;
            for (LoopbackRadio *other : QList(m_radios))
                other->dropLinksTo(*radio);
        }
        // The state is captured by value, so off followed at once by on is reported as two
        // changes, although `state()` already gives the latest.
        if (radio->m_hasAsked)
            radio->later([state](const BluetoothRadio::Listener &listener) {
                if (listener.stateChanged)
                    listener.stateChanged(state);
            });
    }
}

std::unique_ptr<LoopbackRadio> LoopbackAir::makeRadio() {
    return std::unique_ptr<LoopbackRadio>(new LoopbackRadio(shared_from_this()));
}

// The order of the pair matters: setting a to b at -40 leaves b to a at -60.
void LoopbackAir::setSignal(const LoopbackRadio &speaker, const LoopbackRadio &listener, int rssi) {
    m_signals.insert({speaker.id(), listener.id()}, rssi);
}

void LoopbackAir::placeBeacon(const BeaconAdvertisement &beacon) {
    m_beacons.append(beacon);
}

void LoopbackAir::removeBeacons() {
    m_beacons.clear();
}

void LoopbackAir::join(LoopbackRadio *radio) {
    m_radios.append(radio);
}

// The radio is taken off the list first, so the loop reaches only those that remain; they hear of
// a lost link.
void LoopbackAir::leave(LoopbackRadio *radio) {
    m_radios.removeAll(radio);
    for (LoopbackRadio *other : QList(m_radios))
        other->dropLinksTo(*radio);
}

// Calls the listeners directly, not through `later`. They may make new radios meanwhile, so the
// loops run over copies of `m_radios`.
void LoopbackAir::transmit() {
    if (m_state != RadioState::PoweredOn)
        return;
    for (LoopbackRadio *listener : QList(m_radios)) {
        if (listener->m_isScanningBeacons && listener->m_listener.beacon)
            for (const BeaconAdvertisement &beacon : m_beacons)
                listener->m_listener.beacon(beacon);
        if (!listener->m_isScanning)
            continue;
        for (LoopbackRadio *speaker : QList(m_radios)) {
            if (speaker == listener || !speaker->m_isAdvertising)
                continue;
            QList<QUuid> services;
            for (const GattService &service : speaker->m_services)
                services.append(service.uuid);
            // One shared service is enough: a scan for A hears a speaker of A and B, and is told
            // of both, but not a speaker of C alone. A speaker without services is heard only by a
            // scan with an empty list.
            const bool wanted = listener->m_scanServices.isEmpty() ||
                                std::any_of(services.begin(), services.end(),
                                            [&](const QUuid &uuid) { return listener->m_scanServices.contains(uuid); });
            if (!wanted)
                continue;
            const QString name = listener->peerName(*speaker);
            // Recorded before the listener is called, so that it can connect to the peer from
            // within that very call.
            listener->m_peers.insert(name, speaker->id());
            if (listener->m_listener.advertisement)
                listener->m_listener.advertisement({name, speaker->m_localName, services, signal(*speaker, *listener)});
        }
    }
}

// Gives the first fault found. Services that no profile names pass unchecked.
std::optional<QString> LoopbackAir::profileFault(const QList<GattService> &services) const {
    for (const GattService &service : services) {
        const auto profile = std::find_if(m_profiles.begin(), m_profiles.end(),
                                          [&](const GattProfile &rule) { return rule.service == service.uuid; });
        if (profile == m_profiles.end())
            continue;
        // Equal counts, together with the search below, leave no room for extras: against a
        // profile of A and B, a service of A and C has the right count but fails for want of B.
        if (service.characteristics.size() != profile->characteristics.size())
            return u"service %1 needs %2 characteristics"_s.arg(uuidString(service.uuid))
                .arg(profile->characteristics.size());
        for (const auto &[uuid, length] : profile->characteristics) {
            const auto found = std::find_if(service.characteristics.begin(), service.characteristics.end(),
                                            [&](const GattCharacteristic &offered) { return offered.uuid == uuid; });
            if (found == service.characteristics.end())
                return u"characteristic %1 is missing"_s.arg(uuidString(uuid));
            // Malformed UTF-8 ends here too, as an empty optional differs from any number.
            if (utf8Length(found->value) != length)
                return u"characteristic %1 needs %2 characters of UTF-8"_s.arg(uuidString(uuid)).arg(length);
        }
    }
    return std::nullopt;
}

// Null once the radio has left the air, even if others still remember its identifier.
LoopbackRadio *LoopbackAir::radioWithId(const QUuid &id) const {
    const auto found =
        std::find_if(m_radios.begin(), m_radios.end(), [&](const LoopbackRadio *radio) { return radio->id() == id; });
    return found == m_radios.end() ? nullptr : *found;
}

int LoopbackAir::signal(const LoopbackRadio &speaker, const LoopbackRadio &listener) const {
    return m_signals.value({speaker.id(), listener.id()}, kDefaultSignal);
}

std::unique_ptr<BluetoothRadio> AirRadios::makeRadio() {
    return air->makeRadio();
}

LoopbackRadio::LoopbackRadio(std::shared_ptr<LoopbackAir> air) : m_air(std::move(air)) {
    m_air->join(this);
}

// The flag falls first, so that calls still queued for this radio do nothing. Leaving then makes
// the other radios drop their links to it.
LoopbackRadio::~LoopbackRadio() {
    *m_alive = false;
    m_air->leave(this);
}

// From here on `state()` tells the air's state, and `setState` reports changes to this radio.
void LoopbackRadio::requestState(bool) {
    m_hasAsked = true;
    later([state = m_air->state()](const Listener &listener) {
        if (listener.stateChanged)
            listener.stateChanged(state);
    });
}

void LoopbackRadio::startAdvertising(const QString &localName, const QList<GattService> &services) {
    if (m_air->state() != RadioState::PoweredOn) {
        later([](const Listener &listener) {
            if (listener.advertisingStarted)
                listener.advertisingStarted(failure(RadioErrorCode::Unknown, u"The radio is off"_s));
        });
        return;
    }
    if (const auto fault = m_air->profileFault(services)) {
        logError("The loopback air refuses an advertisement: %@", *fault);
        // A refusal also ends an advertisement that was running before.
        m_isAdvertising = false;
        later([fault = *fault](const Listener &listener) {
            if (listener.advertisingStarted)
                listener.advertisingStarted(failure(RadioErrorCode::InvalidParameters, fault));
        });
        return;
    }
    m_localName = localName;
    m_services = services;
    m_isAdvertising = true;
    // Each service is reported before the start as a whole. Others can hear the radio from the
    // next `transmit`.
    later([services](const Listener &listener) {
        for (const GattService &service : services) {
            if (listener.serviceAdded)
                listener.serviceAdded(service.uuid, std::nullopt);
        }
        if (listener.advertisingStarted)
            listener.advertisingStarted(std::nullopt);
    });
}

// Links stay up, but with the services gone a connected peer discovers an empty list, and its
// reads fail with `InvalidHandle`.
void LoopbackRadio::stopAdvertising() {
    m_isAdvertising = false;
    m_services.clear();
}

void LoopbackRadio::startScan(const QList<QUuid> &services) {
    m_scanServices = services;
    m_isScanning = true;
}

// The peers heard so far are kept, so connecting to them still works after the scan.
void LoopbackRadio::stopScan() {
    m_isScanning = false;
}

// A peer must have been heard by this radio before, and must still be advertising. `peerState`
// shows `Connecting` as soon as this returns.
void LoopbackRadio::connectPeer(const QString &name) {
    LoopbackRadio *other = peer(name);
    if (!other || !other->m_isAdvertising || m_air->state() != RadioState::PoweredOn) {
        later([name](const Listener &listener) {
            if (listener.connectFailed)
                listener.connectFailed(name, failure(RadioErrorCode::ConnectionFailed, u"No such peer"_s));
        });
        return;
    }
    m_links.insert(name, PeerState::Connecting);
    later([this, name](const Listener &listener) {
        // A link cancelled or dropped meanwhile is no longer `Connecting`, so no connection is
        // reported. Likewise two quick calls for one peer give one report: the first turn sets
        // `Connected` and the second stops here.
        if (m_links.value(name) != PeerState::Connecting)
            return;
        m_links.insert(name, PeerState::Connected);
        if (listener.connected)
            listener.connected(name);
    });
}

// Without a link nothing is reported. Links are kept on the connecting side alone, so the peer is
// not told.
void LoopbackRadio::cancelConnection(const QString &name) {
    if (!m_links.remove(name))
        return;
    later([name](const Listener &listener) {
        if (listener.disconnected)
            listener.disconnected(name, std::nullopt);
    });
}

PeerState LoopbackRadio::peerState(const QString &name) const {
    return m_links.value(name, PeerState::Disconnected);
}

// The answer is gathered now and delivered later, so changes to the peer's services in between do
// not show. A link still `Connecting` counts as not connected.
void LoopbackRadio::discoverServices(const QString &name, const QList<QUuid> &wanted) {
    LoopbackRadio *other = peerState(name) == PeerState::Connected ? peer(name) : nullptr;
    QList<QUuid> found;
    if (other)
        for (const GattService &service : other->m_services)
            if (wanted.isEmpty() || wanted.contains(service.uuid))
                found.append(service.uuid);
    later([name, found, connected = bool(other)](const Listener &listener) {
        if (listener.servicesDiscovered)
            listener.servicesDiscovered(
                name, found, connected ? std::nullopt : std::optional(failure(RadioErrorCode::NotConnected, {})));
    });
}

// A missing connection and an unknown service give the same `InvalidHandle`. If the service exists
// but none of the wanted characteristics do, the list is empty and there is no error.
void LoopbackRadio::discoverCharacteristics(const QString &name, const QUuid &uuid, const QList<QUuid> &wanted) {
    LoopbackRadio *other = peerState(name) == PeerState::Connected ? peer(name) : nullptr;
    const GattService *service = other ? other->service(uuid) : nullptr;
    QList<QUuid> found;
    if (service)
        for (const GattCharacteristic &characteristic : service->characteristics)
            if (wanted.isEmpty() || wanted.contains(characteristic.uuid))
                found.append(characteristic.uuid);
    later([name, uuid, found, known = bool(service)](const Listener &listener) {
        if (listener.characteristicsDiscovered)
            listener.characteristicsDiscovered(
                name, uuid, found, known ? std::nullopt : std::optional(failure(RadioErrorCode::InvalidHandle, {})));
    });
}

void LoopbackRadio::readValue(const QString &name, const QUuid &serviceUuid, const QUuid &characteristicUuid) {
    LoopbackRadio *other = peerState(name) == PeerState::Connected ? peer(name) : nullptr;
    // Neither a value nor an error will come, so a caller that waits needs a time limit of its
    // own. Without a connection the read still fails in the ordinary way.
    if (other && !other->m_answersReads)
        return;
    const GattService *service = other ? other->service(serviceUuid) : nullptr;
    std::optional<QByteArray> value;
    if (service)
        for (const GattCharacteristic &characteristic : service->characteristics)
            if (characteristic.uuid == characteristicUuid)
                value = characteristic.value;
    // Success depends on whether a value was found, not on its content: a characteristic with
    // empty bytes is read without an error.
    later([name, serviceUuid, characteristicUuid, value](const Listener &listener) {
        if (listener.valueRead)
            listener.valueRead(name, serviceUuid, characteristicUuid, value,
                               value ? std::nullopt : std::optional(failure(RadioErrorCode::InvalidHandle, {})));
    });
}

// Derived from both identities, so the name is the same at every advertisement, yet two radios
// name the same peer differently. A name means nothing to a radio other than the one that gave it.
QString LoopbackRadio::peerName(const LoopbackRadio &other) const {
    return uuidString(QUuid::createUuidV5(m_id, other.id().toString()));
}

LoopbackRadio *LoopbackRadio::peer(const QString &name) const {
    const auto id = m_peers.constFind(name);
    return id == m_peers.constEnd() ? nullptr : m_air->radioWithId(*id);
}

// Points into `m_services`, so it holds only until these are replaced or cleared; callers copy
// what they need before they queue a reply.
const GattService *LoopbackRadio::service(const QUuid &uuid) const {
    const auto found = std::find_if(m_services.begin(), m_services.end(),
                                    [&](const GattService &service) { return service.uuid == uuid; });
    return found == m_services.end() ? nullptr : &*found;
}

// The listener is the one set when the call runs, not when it was queued. After an empty one is
// set, the queued steps still run, so a pending connection still becomes `Connected`, unreported.
void LoopbackRadio::later(std::function<void(const Listener &)> call) {
    mainQueue().async([this, alive = std::weak_ptr(m_alive), call = std::move(call)] {
        if (const auto isAlive = alive.lock(); isAlive && *isAlive)
            call(m_listener);
    });
}

void LoopbackRadio::dropLinksTo(const LoopbackRadio &other) {
    for (auto link = m_links.begin(); link != m_links.end();) {
        if (m_peers.value(link.key()) != other.id()) {
            ++link;
            continue;
        }
        // Copied before the erasure, which destroys the key. `later` merely queues, so no listener
        // can change `m_links` during the loop.
        const QString name = link.key();
        link = m_links.erase(link);
        later([name](const Listener &listener) {
            if (listener.disconnected)
                listener.disconnected(name, failure(RadioErrorCode::PeripheralDisconnected, {}));
        });
    }
}

} // namespace qh
