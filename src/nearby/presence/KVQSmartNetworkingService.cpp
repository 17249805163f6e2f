/*
 * Decides whether this phone takes part in smart networking, and runs the Bluetooth broadcast and
 * scan while it does. Notifications about downloads and the user lead to refreshServiceState,
 * which compares the switch, the current events and the user's oid with the status and then
 * starts, stops or re-broadcasts. start() makes the Bluetooth manager and a presence store as its
 * delegate, so sightings flow from the scan into the store. Running implies that the manager
 * exists; the broadcast and scan methods use it unchecked and must not be called before it is
 * made.
 */
#include "nearby/presence/KVQSmartNetworkingService.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "nearby/presence/PresenceProfile.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"

#include <QSysInfo>

namespace qh {
namespace {

// Names the setting that holds the oid of the event chosen last, so that the choice stays the same
// from one refresh to the next.
const QString kLastBroadcastEventSetting = u"lastSmartNetworkingEventBroadcasted"_s;
constexpr Seconds kBackgroundScanInterval = 900s;

// Guards the pointer below, not the service it points to. It is held while the service is
// constructed, so the constructor must not call sharedInstance().
std::mutex instanceMutex;
std::shared_ptr<KVQSmartNetworkingService> instance;

MaybeText attendeeOid(const QString &eventOid) {
    const MaybeText oid = User::userOidForEventOid(eventOid, true);
    // Turns an empty oid into none, so callers need only one test.
    return lf_hasText(oid) ? oid : std::nullopt;
}

Value::Object broadcastData(const QString &userOid, const QString &eventOid) {
    return {{kKVQSmartNetworkingServiceUserOidKey, userOid}, {kKVQSmartNetworkingServiceEventOidKey, eventOid}};
}

} // namespace

bool SmartNetworkingSwitch::isOn() {
    return KVQFeatureFlags::smartNetworkingEnabled();
}

KVQSmartNetworkingService &KVQSmartNetworkingService::sharedInstance() {
    const std::scoped_lock lock(instanceMutex);
    if (!instance)
        instance = std::make_shared<KVQSmartNetworkingService>();
    // The reference does not share ownership: it must not be kept across setSharedInstance, which
    // may destroy the service.
    return *instance;
}

void KVQSmartNetworkingService::setSharedInstance(std::shared_ptr<KVQSmartNetworkingService> service) {
    const std::scoped_lock lock(instanceMutex);
    instance = std::move(service);
}

// Only subscribes; nothing is broadcast until a notification arrives or start() is called.
KVQSmartNetworkingService::KVQSmartNetworkingService() {
    notifications().observe({kKVQDownloadFinished, kKVQUserHTTPClientUserUpdatedNotification}, this,
                            [this](const Notice &) { refreshServiceState(); });
}

bool KVQSmartNetworkingService::smartNetworkingEnabledForApp() {
    // With the switch off, the events are not looked at.
    return port<SmartNetworkingSwitch>().isOn() && !eventsWithSmartNetworkingEnabledNow().isEmpty();
}

QStringList KVQSmartNetworkingService::eventsWithSmartNetworkingEnabledNow() {
    QStringList oids;
    // The order of the downloaded events is kept, and it decides which one is tried first for a
    // new broadcast.
    for (const Event::Ptr &event : Event::downloadedEvents())
        if (event->oid && event->hasProximity() && event->isOccuringNow())
            oids.append(*event->oid);
    return oids;
}

std::optional<Value::Object> KVQSmartNetworkingService::userSmartNetworkingBroadcastData() {
    const QStringList eligible = eventsWithSmartNetworkingEnabledNow();
    const MaybeText last = KVQSettingsHelper::settingValueForName(kLastBroadcastEventSetting, SettingsType::App);
    // The last event wins while it is eligible and the user has an oid in it. With A and B
    // eligible and B broadcast last, B stays; if the user has no oid in B, the loop starts at A.
    if (last && eligible.contains(*last))
        if (const MaybeText user = attendeeOid(*last))
            return broadcastData(*user, *last);
    for (const QString &event : eligible) {
        if (const MaybeText user = attendeeOid(event)) {
            // Saved only when the loop picks an event, so a fruitless search leaves the former
            // choice in place.
            KVQSettingsHelper::setValue(event, kLastBroadcastEventSetting, true, SettingsType::App);
            return broadcastData(*user, event);
        }
    }
    return std::nullopt;
}

void KVQSmartNetworkingService::start() {
    if (m_status == Running)
        return;
    // Looked up before anything is created, so an aborted start leaves no manager behind.
    const std::optional<Value::Object> data = userSmartNetworkingBroadcastData();
    if (!data) {
        logInfo("Could not find smart networking data to broadcast, aborting smart network service");
        m_status = Stopped;
        return;
    }
    m_bluetoothManager = std::make_unique<KVQBluetoothManager>();
    // Each start makes a new store on the same file, so earlier sightings remain readable, while
    // receivers are registered with one store object. It becomes the delegate before scanning
    // begins, so no result comes too early for it.
    const auto store = std::make_shared<KVQNearbyAttendeePresence>();
    m_bluetoothManager->setDelegate(store);
    {
        const std::scoped_lock lock(m_mutex);
        m_presence = store;
    }
    beginBroadcastingSmartNetworkData(*data);
    beginScanningForSmartNetworkServices();
    m_status = Running;
}

void KVQSmartNetworkingService::stop() {
    // Also protects the calls below, since a stopped service has no manager.
    if (m_status == Stopped)
        return;
    m_bluetoothManager->stopScanning();
    m_bluetoothManager->endBroadcasting();
    // Released only after scan and broadcast have ended. m_presence is left alone, so its
    // sightings can still be read.
    m_bluetoothManager.reset();
    m_status = Stopped;
}

void KVQSmartNetworkingService::refreshServiceState() {
    const bool enabled = smartNetworkingEnabledForApp();
    // A running service broadcasts again, since the event or the user may have changed. It stops
    // if no eligible event gives an oid for the user. When disabled and already stopped, nothing
    // happens.
    if (enabled && m_status == Running) {
        if (const std::optional<Value::Object> data = userSmartNetworkingBroadcastData()) {
            beginBroadcastingSmartNetworkData(*data);
            beginScanningForSmartNetworkServices();
        } else {
            stop();
        }
    } else if (enabled) {
        start();
    } else if (m_status == Running) {
        stop();
    }
}

void KVQSmartNetworkingService::beginBroadcastingSmartNetworkData(const Value::Object &data) {
    // Sent as bytes under the same service and characteristic keys that updateWithPresenceObjects
    // reads. A missing oid goes out empty, which oidOf on the receiving side refuses.
    const Value::Object values{
        {kSmartNetworkingBroadcastAttendeeUUIDString,
         lf_coalesceString(data.value(kKVQSmartNetworkingServiceUserOidKey).asText()).toUtf8()},
        {kSmartNetworkingBroadcastEventUUIDString,
         lf_coalesceString(data.value(kKVQSmartNetworkingServiceEventOidKey).asText()).toUtf8()},
    };
    logInfo("Beginning broadcast of smart network data.");
    m_bluetoothManager->broadcastWithPeripheralPayload(
        {{kBTDeviceNameKey, deviceName()},
         {kBTDeviceServicesKey, Value::Object{{kSmartNetworkingBroadcastUUIDString, values}}}});
}

void KVQSmartNetworkingService::beginScanningForSmartNetworkServices() {
    const Value::Object map{
        {kSmartNetworkingBroadcastUUIDString,
         Value::Array{kSmartNetworkingBroadcastAttendeeUUIDString, kSmartNetworkingBroadcastEventUUIDString}}};
    // Both intervals are set before the scan is requested, so it begins with the current scan
    // mode.
    m_bluetoothManager->setForegroundScanInterval(foregroundScanInterval());
    m_bluetoothManager->setBackgroundScanInterval(kBackgroundScanInterval);
    logInfo("Beginning scanning for smart network data.");
    m_bluetoothManager->scanForPeripheralsMatching(map);
}

QString KVQSmartNetworkingService::deviceName() {
    return QSysInfo::machineHostName();
}

void KVQSmartNetworkingService::setScanMode(unsigned mode) {
    m_scanMode = mode;
    // Without a manager the mode is just remembered and applied when scanning begins. Going from
    // mode 0 to 1 while running shortens the foreground interval from 300 s to 15 s at once.
    if (m_bluetoothManager)
        m_bluetoothManager->setForegroundScanInterval(foregroundScanInterval());
}

std::shared_ptr<KVQNearbyAttendeePresence> KVQSmartNetworkingService::presence() const {
    // start() may replace the pointer on the main thread while another thread copies it here.
    const std::scoped_lock lock(m_mutex);
    return m_presence;
}

} // namespace qh
