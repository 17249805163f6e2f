/*
 * Drives one Bluetooth radio in two roles: it advertises a payload of services, and it scans for
 * peers and reads chosen values from them. Radio events enter through the listener set in the
 * constructor and move each peer's cached record through Idle, Connecting, Inspecting and
 * Complete. One record at a time holds the inspection slot, `m_deviceBeingInspected`. Scan
 * intervals, ended by a timer or by incoming advertisements, hand the completed peers to the
 * delegate and start a fresh round. Both roles wait for the radio to report that it is powered on.
 * Errors are counted by name and sent as metrics when the application changes between active and
 * background.
 */
#include "nearby/presence/KVQBluetoothManager.h"

#include "foundation/strings/Strings.h"
#include "platform/ApplicationState.h"
#include "platform/Dispatch.h"
#include "platform/LogComponent.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/bluetooth/Radios.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

// Indexed by error code, so the order of the entries is what gives each code its name: code 0 is
// the first entry and code 6 is "CBErrorConnectionTimeout". A name inserted in the middle would
// relabel every later code in the metrics.
const QStringList kErrorNames{
    u"CBErrorUnkown"_s,
    u"CBErrorInvalidParameters"_s,
    u"CBErrorInvalidHandle"_s,
    u"CBErrorNotConnected"_s,
    u"CBErrorOutOfSpace"_s,
    u"CBErrorOperationCancelled"_s,
    u"CBErrorConnectionTimeout"_s,
    u"CBErrorPeripheralDisconnected"_s,
    u"CBErrorUUIDNotAllowed"_s,
    u"CBErrorAlreadyAdvertising"_s,
    u"CBErrorConnectionFailed"_s,
};

/// Failures that keep a peer from being connected again until the interval ends.
constexpr int kFailuresAllowed = 1;

// Turns an error into the key it is counted under. A code outside the table, such as 11 or -1,
// becomes "UnknownCBError". Errors of another domain lose their code and keep the domain, and an
// empty domain gives "UnknownDomain_UnknownError".
QString errorName(const RadioError &error) {
    if (error.domain == QString::fromUtf16(kBluetoothErrorDomain))
        return error.code >= 0 && error.code < kErrorNames.size() ? kErrorNames[error.code] : u"UnknownCBError"_s;
    return formatText(u"%@_UnknownError"_s, error.domain.isEmpty() ? u"UnknownDomain"_s : error.domain);
}

bool isTextWithAnyCharacter(const Value &value) {
    return value.isText() && lf_hasText(value.asText());
}

} // namespace

KVQBluetoothManager::KVQBluetoothManager(std::unique_ptr<BluetoothRadio> radio)
    : m_radio(radio ? std::move(radio) : port<BluetoothRadios>().makeRadio()) {
    m_radio->setListener({
        .stateChanged = [this](RadioState state) { radioStateChanged(state); },
        .advertisingStarted =
            [this](const std::optional<RadioError> &error) {
                if (error)
                    logBluetoothError(*error);
                logComponent(LogComponent::Bluetooth, "BT:with error: %@",
                             error ? error->description : u"None. All systems go!"_s);
            },
        .serviceAdded = [](const QUuid &, const std::optional<RadioError> &) { logInfo("didAddService"); },
        .advertisement = [this](const Advertisement &advertisement) { heard(advertisement); },
        .connected = [this](const QString &peer) { connected(peer); },
        .connectFailed = [this](const QString &peer, const RadioError &error) { connectFailed(peer, error); },
        .disconnected = [this](const QString &peer,
                               const std::optional<RadioError> &error) { disconnected(peer, error); },
        .servicesDiscovered =
            [this](const QString &peer, const QList<QUuid> &services, const std::optional<RadioError> &error) {
                servicesDiscovered(peer, services, error);
            },
        .characteristicsDiscovered =
            [this](const QString &peer, const QUuid &service, const QList<QUuid> &found,
                   const std::optional<RadioError> &error) { characteristicsDiscovered(peer, service, found, error); },
        .valueRead =
            [this](const QString &peer, const QUuid &service, const QUuid &characteristic,
                   const std::optional<QByteArray> &value,
                   const std::optional<RadioError> &error) { valueRead(peer, service, characteristic, value, error); },
    });
    // On becoming active, interval timing goes back to the timer and the scan is issued anew. A
    // manager that is not scanning only sends its error counts.
    notifications().observe(kApplicationDidBecomeActive, this, [this](const Notice &) {
        sendBluetoothErrors();
        if (m_scanning) {
            setTimerEnabled(true);
            startScan();
        }
    });
    // The timer is switched off before the interval is closed, and from then on `heard` decides
    // when an interval is over. Closing it here reports what the foreground found instead of
    // holding it until the first background interval ends.
    notifications().observe(kApplicationDidEnterBackground, this, [this](const Notice &) {
        sendBluetoothErrors();
        if (m_scanning) {
            setTimerEnabled(false);
            handleScanIntervalEnded();
            startScan();
        }
    });
}

KVQBluetoothManager::~KVQBluetoothManager() {
    // The callbacks capture `this`, so they are replaced by empty ones before the members they use
    // are destroyed.
    m_radio->setListener({});
}

// Only stores the payload and asks for the radio's state; `publish` runs from `radioStateChanged`
// once the state is PoweredOn. Clearing `m_isAdvertising` matters when a broadcast is already
// running, because `radioStateChanged` would otherwise take the new payload as already published.
// The result is true even for a payload that `publish` later rejects.
bool KVQBluetoothManager::broadcastWithPeripheralPayload(const Value::Object &payload) {
    logComponent(LogComponent::Bluetooth, "BT:Initiating Bluetooth Device Broadcast");
    m_broadcastPayload = payload;
    m_radio->stopAdvertising();
    m_isAdvertising = false;
    m_broadcasting = true;
    m_hasAskedForState = true;
    m_radio->requestState(false);
    return true;
}

bool KVQBluetoothManager::endBroadcasting() {
    logComponent(LogComponent::Bluetooth, "BT:Stopping Broadcast");
    m_broadcasting = false;
    m_isAdvertising = false;
    m_radio->stopAdvertising();
    return true;
}

void KVQBluetoothManager::radioStateChanged(RadioState state) {
    m_radioState = state;
    if (state != RadioState::PoweredOn) {
        // Forgetting the advertisement here makes the next PoweredOn publish the stored payload
        // again, without a new call from the owner.
        m_isAdvertising = false;
        logInfo("state change");
        return;
    }
    if (!m_broadcasting)
        logInfo("state change");
    else if (!m_isAdvertising)
        publish();
    // This picks up a scan that was requested while the radio was not yet on, and resumes one
    // after the radio was off.
    if (m_scanning)
        startScan();
}

// Converts the whole payload before touching the radio, so one bad characteristic means that
// nothing is advertised rather than a part of it. `m_isAdvertising` then stays false, and a later
// PoweredOn tries again. A payload without a service map is advertised with its name and no
// services.
void KVQBluetoothManager::publish() {
    logComponent(LogComponent::Bluetooth, "BT:Bluetooth Device Broadcast Started");
    QList<GattService> services;
    bool isAbandoned = false;
    const Value::Object offered = m_broadcastPayload.value(kBTDeviceServicesKey).asObject().value_or(Value::Object());
    for (auto service = offered.begin(); service != offered.end() && !isAbandoned; ++service) {
        GattService published{QUuid(service.key()), {}};
        const Value::Object characteristics = service.value().asObject().value_or(Value::Object());
        for (auto characteristic = characteristics.begin(); characteristic != characteristics.end(); ++characteristic) {
            if (characteristic.key().isEmpty()) {
                logError("Characteristic UUID String must bet set");
                // The `break` leaves only the inner loop; this flag is what stops the outer one
                // and rejects the payload.
                isAbandoned = true;
                break;
            }
            const std::optional<QByteArray> value = characteristic.value().asBytes();
            if (!value) {
                logError("Characteristic Data value must be of type NSData");
                isAbandoned = true;
                break;
            }
            published.characteristics.append({QUuid(characteristic.key()), *value});
        }
        services.append(published);
    }
    if (isAbandoned) {
        logError("Aborting Bluetooth Broadcast");
        return;
    }
    m_isAdvertising = true;
    m_radio->startAdvertising(m_broadcastPayload.value(kBTDeviceNameKey).asText().value_or(QString()), services);
}

// Builds the new map in a local and assigns it only when every entry is valid, so a rejected call
// leaves a running scan as it was. For example, {S: null} and {S: []} both mean "read all
// characteristics of S", while {S: [A]} means "read A only".
bool KVQBluetoothManager::scanForPeripheralsMatching(const Value::Object &services) {
    logComponent(LogComponent::Bluetooth, "BT:Initiating Bluetooth Device Scan");
    QMap<QUuid, std::optional<QList<QUuid>>> converted;
    bool isValid = true;
    for (auto service = services.begin(); service != services.end() && isValid; ++service) {
        const QUuid uuid(service.key());
        if (service.key().isEmpty() || uuid.isNull()) {
            logError("Service UUID Invalid");
            isValid = false;
        } else if (service.value().isNull()) {
            converted.insert(uuid, std::nullopt);
        } else if (const std::optional<Value::Array> list = service.value().asArray()) {
            QList<QUuid> characteristics;
            for (const Value &characteristic : *list) {
                if (!isTextWithAnyCharacter(characteristic)) {
                    logError("Characteristic is not a string");
                    isValid = false;
                    break;
                }
                characteristics.append(QUuid(*characteristic.asText()));
            }
            // An empty list is stored like a null one, so that "no list" has a single form in the
            // map.
            converted.insert(uuid, characteristics.isEmpty() ? std::nullopt : std::optional(characteristics));
        } else {
            logError("Characteristics is not an array");
            isValid = false;
        }
    }
    if (!isValid) {
        logError("Aborting Bluetooth Scan");
        return false;
    }
    m_servicesToScanFor = converted;
    m_discoveredDeviceIdentifiers.clear();
    m_scanStart = Clock::now();
    // Must be set before `startScan`, which does nothing while it is false.
    m_scanning = true;
    // Takes effect only if the timer is already running, that is, when a new map replaces one
    // being scanned for. For a first scan the timer is started by `setTimerEnabled` below.
    updateTimerWithInterval();
    // Once the state has been asked for, `startScan` either starts at once or leaves the start to
    // `radioStateChanged`. Otherwise the request made here leads to that callback.
    if (m_hasAskedForState) {
        startScan();
    } else {
        m_hasAskedForState = true;
        m_radio->requestState(false);
    }
    setTimerEnabled(true);
    return true;
}

// Does not close the current interval, so peers heard since the last one ended are not reported
// here. The next accepted scan request clears them.
void KVQBluetoothManager::stopScanning() {
    m_radio->stopScan();
    m_scanning = false;
    setTimerEnabled(false);
    logComponent(LogComponent::Bluetooth, "BT:Stopping Bluetooth Scan");
}

void KVQBluetoothManager::setForegroundScanInterval(Seconds interval) {
    logComponent(LogComponent::Bluetooth, "BT:Switching Foreground Scan Interval from %f to %f",
                 m_foregroundScanInterval.count(), interval.count());
    // While the timer is off, the new length is only stored, and it applies when the timer is next
    // enabled.
    m_foregroundScanInterval = interval;
    updateTimerWithInterval();
}

// Looks up without creating a record or touching `lastContact`, unlike `deviceForPeripheral`. Null
// means that the peer has no record yet.
const KVQBTDevice *KVQBluetoothManager::cachedDeviceForPeripheral(const QString &peer) const {
    const auto found = m_deviceCache.find(peer);
    return found == m_deviceCache.end() ? nullptr : &found->second;
}

// May be called at any time, since it does nothing unless a scan is wanted and the radio is on.
// The radio filters by service only; the characteristic lists come into play once a peer is
// connected.
void KVQBluetoothManager::startScan() {
    if (!m_scanning || m_radioState != RadioState::PoweredOn)
        return;
    m_radio->stopScan();
    m_radio->startScan(m_servicesToScanFor.keys());
    QStringList names;
    for (const QUuid &uuid : m_servicesToScanFor.keys())
        names.append(uuidString(uuid));
    logComponent(LogComponent::Bluetooth, "BT:Starting Scan for Bluetooth Devices matching services %@", names);
}

void KVQBluetoothManager::updateTimerWithInterval() {
    if (m_timerEnabled)
        m_scannerTimer.startRepeating(m_foregroundScanInterval, [this] { handleScanIntervalEnded(); });
}

void KVQBluetoothManager::setTimerEnabled(bool enabled) {
    // Without this return, enabling a timer that already runs would start its interval over.
    if (enabled == m_timerEnabled)
        return;
    // Set before `updateTimerWithInterval`, which checks it. `heard` also reads this flag to tell
    // whether it has to end the intervals itself.
    m_timerEnabled = enabled;
    if (enabled)
        updateTimerWithInterval();
    else
        m_scannerTimer.stop();
}

// The order matters: the overdue inspection is aborted first, the results are gathered next, and
// only then is the round's state reset.
void KVQBluetoothManager::handleScanIntervalEnded() {
    // An inspection gets no more than the rest of its interval.
    MaybeText overdue;
    if (m_deviceBeingInspected)
        if (KVQBTDevice *device = &deviceForPeripheral(*m_deviceBeingInspected);
            device->inspectionState != KVQBTDevice::Complete) {
            overdue = device->identifier;
            abortInspectionOfDevice(*device);
        }

    const Value::Array devices = discoveredDevicesFromKnownPeripherals();
    logComponent(LogComponent::Bluetooth, "BT:Scan Interval Completed");
    logComponent(LogComponent::Bluetooth, "BT:-- Discovered %d devices", devices.size());
    // Runs after the abort, which itself raises the count. The overdue peer gets 2, which is above
    // the allowed 1, so `heard` will not connect to it during the next interval; the end of that
    // interval sets it back to 0. All other peers start the new interval at 0.
    for (auto &[peer, device] : m_deviceCache)
        device.inspectionFailureCount = device.identifier == overdue ? kFailuresAllowed + 1 : 0;

    // The worker gets its own copy of the list, so clearing the set below cannot affect it. If the
    // delegate is gone, the results of this interval are dropped.
    if (const auto delegate = m_delegate.lock())
        globalQueue().async(m_lifetime, [this, delegate, devices] { delegate->bluetoothManager(*this, devices); });

    m_discoveredDeviceIdentifiers.clear();
    m_scanStart = Clock::now();
}

// A peer is listed only if it was heard in this interval while already Complete. One whose reading
// has just finished therefore needs one more advertisement before it appears. The set gives no
// fixed order.
Value::Array KVQBluetoothManager::discoveredDevicesFromKnownPeripherals() const {
    Value::Array devices;
    for (const QString &peer : m_discoveredDeviceIdentifiers) {
        const KVQBTDevice *device = cachedDeviceForPeripheral(peer);
        // A record can leave Complete after its peer was added to the set, and its values are then
        // gone.
        if (!device || device->inspectionState != KVQBTDevice::Complete)
            continue;
        devices.append(Value::Object{
            {kBTDeviceIdentifierKey, device->identifier},
            {kBTDeviceProximityKey, 2},
            {kBTDeviceRSSIKey, device->lastKnownRSSI.value_or(0.0)},
            {kBTDeviceServicesKey, device->knownServices},
        });
    }
    return devices;
}

void KVQBluetoothManager::heard(const Advertisement &advertisement) {
    if (!m_timerEnabled) {
        // With the timer off, advertisements act as the clock. With 15 seconds and a start at
        // 12:00:00, one heard at 12:00:10 is handled normally, while one at 12:00:16 closes the
        // interval and restarts the scan. That advertisement is not itself recorded, so its peer
        // has to be heard again.
        if (m_scanStart.addMSecs(qint64(m_backgroundScanInterval.count() * 1000)) < Clock::now()) {
            handleScanIntervalEnded();
            startScan();
            return;
        }
    }
    const QString &peer = advertisement.peer;
    KVQBTDevice &device = deviceForPeripheral(peer);
    trackRSSI(advertisement.rssi, device);
    switch (device.inspectionState) {
    case KVQBTDevice::Complete:
        m_discoveredDeviceIdentifiers.insert(peer);
        break;
    case KVQBTDevice::Inspecting:
        // The radio has lost the peer although its record is still being read. Aborting frees the
        // slot for other peers.
        if (m_radio->peerState(peer) == PeerState::Disconnected) {
            logWarn("Unknown Peripheral should never be in disconnected state: %@", peer);
            abortInspectionOfDevice(device);
        }
        break;
    case KVQBTDevice::Idle:
        // There is no queue: a peer that finds the slot taken is tried again when it next
        // advertises. A count of 1 still allows another attempt, while 2 makes the peer wait for
        // the end of the interval.
        if (!m_deviceBeingInspected && device.inspectionFailureCount <= kFailuresAllowed) {
            logComponent(LogComponent::Bluetooth, "BT:Connecting to Peripheral: %@", peer);
            // The slot and the record are filled in before `connectPeer`, because the radio may
            // call back inside that call and `connected` accepts only a record in Connecting.
            m_deviceBeingInspected = peer;
            device.peripheral = peer;
            device.inspectionState = KVQBTDevice::Connecting;
            m_radio->connectPeer(peer);
        }
        break;
    case KVQBTDevice::Connecting:
        if (!device.peripheral) {
            logError("Trying to connect to a peripheral we don't have retained: %@", peer);
            abortInspectionOfDevice(device);
        }
        break;
    }
}

void KVQBluetoothManager::connected(const QString &peer) {
    logInfo("connected: %@", peer);
    KVQBTDevice &device = deviceForPeripheral(peer);
    // The attempt may have been given up in the meantime, for instance when its interval ended,
    // which puts the record back to Idle.
    if (device.inspectionState != KVQBTDevice::Connecting) {
        logError("We connected to a peripheral that is in the inspection process, aborting inspection "
                 "(disconnecting from device)");
        abortInspectionOfDevice(device);
        return;
    }
    beginInspectionOfDevice(device);
    device.pendingServices.clear();
    // Holds what is still to be read. A service without a list gets an empty one, which
    // `characteristicsDiscovered` replaces with what the peer offers.
    for (auto service = m_servicesToScanFor.begin(); service != m_servicesToScanFor.end(); ++service)
        device.pendingServices.insert(service.key(), service.value().value_or(QList<QUuid>()));
    device.unknownServices.clear();
    m_radio->discoverServices(peer, device.pendingServices.keys());
}

// The shared check at the start of each inspection callback. An error is counted but does not by
// itself end the inspection; a wrong state or a lost connection does. On null the record has
// already been reset, so the caller must simply return.
KVQBTDevice *KVQBluetoothManager::inspected(const QString &peer, const std::optional<RadioError> &error) {
    if (error)
        logBluetoothError(*error);
    KVQBTDevice &device = deviceForPeripheral(peer);
    if (device.inspectionState != KVQBTDevice::Inspecting || m_radio->peerState(peer) != PeerState::Connected) {
        abortInspectionOfDevice(device);
        return nullptr;
    }
    return &device;
}

void KVQBluetoothManager::servicesDiscovered(const QString &peer, const QList<QUuid> &services,
                                             const std::optional<RadioError> &error) {
    KVQBTDevice *device = inspected(peer, error);
    if (!device)
        return;
    // Services outside the map are ignored. A mapped service that the peer does not offer stays
    // pending, and such an inspection ends with the interval rather than by completion.
    for (const QUuid &service : services)
        if (device->pendingServices.contains(service))
            m_radio->discoverCharacteristics(peer, service, device->pendingServices.value(service));
}

void KVQBluetoothManager::characteristicsDiscovered(const QString &peer, const QUuid &service,
                                                    const QList<QUuid> &characteristics,
                                                    const std::optional<RadioError> &error) {
    KVQBTDevice *device = inspected(peer, error);
    if (!device)
        return;
    // A service mapped to no list has all of its characteristics read.
    if (auto pending = device->pendingServices.find(service);
        pending != device->pendingServices.end() && pending->isEmpty())
        *pending = characteristics;
    // The pending list has to be complete before the first read, since a value may arrive inside
    // `readValue` and is matched against that list.
    for (const QUuid &characteristic : characteristics)
        m_radio->readValue(peer, service, characteristic);
}

// Ticks off one characteristic and completes the inspection when nothing is left. With {S: [A, B]}
// pending, reading A leaves {S: [B]}, and reading B removes S and so empties the map.
void KVQBluetoothManager::valueRead(const QString &peer, const QUuid &service, const QUuid &characteristic,
                                    const std::optional<QByteArray> &value, const std::optional<RadioError> &error) {
    KVQBTDevice *device = inspected(peer, error);
    if (!device)
        return;
    if (service.isNull() || characteristic.isNull()) {
        logInfo("Characteristic was invalid, did not contain a service UUID and/or a characteristic UUID");
        abortInspectionOfDevice(*device);
        return;
    }
    const QString serviceText = uuidString(service);
    auto pending = device->pendingServices.find(service);
    if (pending != device->pendingServices.end() && pending->contains(characteristic)) {
        pending->removeAll(characteristic);
        if (pending->isEmpty())
            device->pendingServices.erase(pending);
        Value::Object values = device->knownServices.value(serviceText).asObject().value_or(Value::Object());
        // A read without a value is still ticked off above, so it does not hold up the rest; the
        // characteristic is just missing from the result.
        if (value)
            values.insert(uuidString(characteristic), *value);
        // `values` is a local copy, so it has to be written back to the record.
        device->knownServices.insert(serviceText, values);
    } else {
        logWarn("Could not find characteristic in hardware object");
    }
    if (device->pendingServices.isEmpty())
        completeInspectionOfDevice(*device);
}

void KVQBluetoothManager::connectFailed(const QString &peer, const RadioError &error) {
    logInfo("Could not connect to peripheral: %@", error.description);
    logInfo(" --> Peripheral: %@", peer);
    logBluetoothError(error);
    KVQBTDevice &device = deviceForPeripheral(peer);
    // Cleared before the abort, which would otherwise ask the radio about a connection that never
    // came about.
    device.peripheral.reset();
    abortInspectionOfDevice(device);
}

void KVQBluetoothManager::disconnected(const QString &peer, const std::optional<RadioError> &error) {
    if (error) {
        logError("Peripheral: %@", peer);
        logError("Bluetooth Error: \"%@\"", error->description);
        logBluetoothError(*error);
    }
    KVQBTDevice &device = deviceForPeripheral(peer);
    device.peripheral.reset();
    // A Complete peer is expected to disconnect, as `completeInspectionOfDevice` requests it, and
    // keeps its values. In any other state the reading was cut short.
    if (device.inspectionState != KVQBTDevice::Complete)
        abortInspectionOfDevice(device);
}

// Creates the record on first contact and leaves an existing one in place. Each call stamps
// `lastContact`, including the lookup at the end of an interval. The reference stays valid when
// other peers are added, because an `unordered_map` does not move its elements.
KVQBTDevice &KVQBluetoothManager::deviceForPeripheral(const QString &peer) {
    KVQBTDevice &device = m_deviceCache.try_emplace(peer, KVQBTDevice{.identifier = peer}).first->second;
    device.lastContact = Clock::now();
    return device;
}

void KVQBluetoothManager::trackRSSI(double rssi, KVQBTDevice &device) {
    device.lastKnownRSSI = rssi;
}

// Drops the values of an earlier reading and notes the start time, from which the duration is
// logged on completion. The caller fills `pendingServices` itself.
void KVQBluetoothManager::beginInspectionOfDevice(KVQBTDevice &device) {
    logComponent(LogComponent::Bluetooth, "BT:Beginning Inspection of Device %@", device.identifier);
    device.inspectionState = KVQBTDevice::Inspecting;
    device.inspectionStartDate = Clock::now();
    device.unknownServices.clear();
    for (auto service = m_servicesToScanFor.begin(); service != m_servicesToScanFor.end(); ++service) {
        Value::Array characteristics;
        for (const QUuid &characteristic : service.value().value_or(QList<QUuid>()))
            characteristics.append(uuidString(characteristic));
        device.unknownServices.insert(uuidString(service.key()), characteristics);
    }
    device.knownServices.clear();
}

// Throws away partial results, counts a failure and frees the slot, so the peer can be tried again
// from Idle while its count allows.
void KVQBluetoothManager::abortInspectionOfDevice(KVQBTDevice &device) {
    logComponent(LogComponent::Bluetooth, "BT:Aborting Inspection of Device %@", device.identifier);
    device.inspectionState = KVQBTDevice::Idle;
    device.unknownServices.clear();
    device.knownServices.clear();
    device.pendingServices.clear();
    device.inspectionStartDate.reset();
    device.inspectionEndDate.reset();
    ++device.inspectionFailureCount;
    m_deviceBeingInspected.reset();
    // While the radio still has a connection or an attempt, the name is kept and `disconnected`
    // clears it later. Otherwise there is nothing to wait for and it is cleared here.
    if (device.peripheral && m_radio->peerState(*device.peripheral) != PeerState::Disconnected)
        m_radio->cancelConnection(*device.peripheral);
    else
        device.peripheral.reset();
}

void KVQBluetoothManager::completeInspectionOfDevice(KVQBTDevice &device) {
    // Set before the connection is cancelled: `disconnected` would abort a record in any other
    // state and so erase the values just read.
    device.inspectionState = KVQBTDevice::Complete;
    device.inspectionEndDate = Clock::now();
    const double milliseconds = double(device.inspectionStartDate.value_or(Clock::now()).msecsTo(Clock::now()));
    logComponent(LogComponent::Bluetooth, "BT:Completing Inspection of Device '%@' in %.2fms", device.identifier,
                 milliseconds);
    m_deviceBeingInspected.reset();
    if (device.peripheral && m_radio->peerState(*device.peripheral) == PeerState::Connected)
        m_radio->cancelConnection(*device.peripheral);
    else
        device.peripheral.reset();
}

void KVQBluetoothManager::logBluetoothError(const RadioError &error) {
    if (!m_bluetoothErrors)
        m_bluetoothErrors.emplace();
    ++(*m_bluetoothErrors)[errorName(error)];
}

// Sends one metric per error name with its count, so three timeouts become a single metric with
// count 3. The counts are then cleared, so none is sent twice.
void KVQBluetoothManager::sendBluetoothErrors() {
    if (!m_bluetoothErrors)
        return;
    for (auto count = m_bluetoothErrors->begin(); count != m_bluetoothErrors->end(); ++count)
        KVQMetricsManager::sharedInstance().logMetric(
            u"error_metric"_s, {{u"type"_s, u"bluetooth"_s}, {u"code"_s, count.key()}, {u"count"_s, count.value()}});
    m_bluetoothErrors->clear();
}

} // namespace qh
