#include "nearby/beacons/KVQBeaconManager.h"

#include "foundation/KVQOneTimeAction.h"
#include "nearby/KVQBluetoothCapability.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/bluetooth/Radios.h"

namespace qh {
namespace {

const QStringList kProximityStrings{u"unknown"_s, u"near"_s, u"moderate"_s, u"far"_s};

std::mutex instanceMutex;
std::shared_ptr<KVQBeaconManager> instance;

} // namespace

KVQBeaconProximityWrapper KVQBeaconProximityWrapper::beaconProximityWrapperWithBeacon(const RangedBeacon &beacon) {
    KVQBeaconProximityWrapper wrapper;
    if (beacon.proximity != 0 && int(beacon.accuracy) != -1) {
        const double metres = beacon.accuracy;
        wrapper.setBeaconProximity(metres <= 1 ? 1 : metres <= 3 ? 2 : metres <= 7 ? 3 : 0);
    }
    return wrapper;
}

KVQBeaconProximityWrapper KVQBeaconProximityWrapper::beaconProximityWrapperWithProximityString(const MaybeText &text) {
    KVQBeaconProximityWrapper wrapper;
    const qsizetype index = text ? kProximityStrings.indexOf(*text) : -1;
    wrapper.setBeaconProximity(index > 0 ? unsigned(index) : 0);
    return wrapper;
}

void KVQBeaconProximityWrapper::setBeaconProximity(unsigned proximity) {
    if (proximity == m_beaconProximity)
        return;
    m_beaconProximity = proximity < unsigned(kProximityStrings.size()) ? proximity : 0;
    m_proximityString = kProximityStrings[m_beaconProximity];
}

KVQBeaconPtr KVQBeacon::beaconWithProximityUUID(const QUuid &uuid, int major, int minor) {
    auto beacon = std::make_shared<KVQBeacon>();
    beacon->proximityUUID = uuid;
    beacon->major = major;
    beacon->minor = minor;
    return beacon;
}

KVQBeaconPtr KVQBeaconRegion::beaconWithMajor(int major, int minor) const {
    const auto found = std::find_if(beacons.begin(), beacons.end(), [&](const KVQBeaconPtr &beacon) {
        return beacon->major == major && beacon->minor == minor;
    });
    return found == beacons.end() ? nullptr : *found;
}

void KVQBeaconRegion::beaconDidRange(const RangedBeacon &ranged) {
    KVQBeaconPtr beacon = beaconWithMajor(ranged.major, ranged.minor);
    const KVQBeaconProximityWrapper wrapper = KVQBeaconProximityWrapper::beaconProximityWrapperWithBeacon(ranged);
    bool changed = true;
    if (beacon) {
        changed = beacon->beaconProximityWrapper.beaconProximity() != wrapper.beaconProximity();
    } else {
        beacon = KVQBeacon::beaconWithProximityUUID(ranged.proximityUUID, ranged.major, ranged.minor);
        beacons.append(beacon);
    }
    beacon->beaconProximityWrapper = wrapper;
    if (!beacon->lastRangeEvent && beaconDidEnterRangeNotificationBlock)
        beaconDidEnterRangeNotificationBlock(*this, beacon);
    if (changed && beaconDidChangeRangeNotificationBlock)
        beaconDidChangeRangeNotificationBlock(*this, beacon);
    beacon->lastRangeEvent = Clock::now();
}

void KVQBeaconRegion::timeoutBeacons() {
    const QDateTime limit = Clock::now().addMSecs(qint64(beaconExitInterval().count() * 1000));
    for (const KVQBeaconPtr &beacon : QList(beacons)) {
        if (!beacon->lastRangeEvent || *beacon->lastRangeEvent >= limit)
            continue;
        if (beaconDidExitRangeNotificationBlock)
            beaconDidExitRangeNotificationBlock(*this, beacon);
        beacons.removeOne(beacon);
    }
}

void KVQBeaconRegion::didExitRange() {
    for (const KVQBeaconPtr &beacon : QList(beacons))
        if (beaconDidExitRangeNotificationBlock)
            beaconDidExitRangeNotificationBlock(*this, beacon);
    beacons.clear();
}

KVQBeaconManager &KVQBeaconManager::sharedInstance() {
    const std::scoped_lock lock(instanceMutex);
    if (!instance)
        instance =
            std::make_shared<KVQBeaconManager>(std::make_shared<RadioBeaconKit>(port<BluetoothRadios>().makeRadio()));
    return *instance;
}

void KVQBeaconManager::setSharedInstance(std::shared_ptr<KVQBeaconManager> manager) {
    const std::scoped_lock lock(instanceMutex);
    instance = std::move(manager);
}

KVQBeaconManager::KVQBeaconManager(std::shared_ptr<BeaconRangingKit> kit) : m_beaconManager(std::move(kit)) {
    const auto onQueue = [this](auto job) { m_queue.async(m_lifetime, std::move(job)); };
    m_beaconManager->setListener({
        .authorizationChanged = [this](LocationAuthorization) { startScanningForBeaconRegions(); },
        .rangedBeacons =
            [this, onQueue](const QList<RangedBeacon> &ranged, const KitRegion &kitRegion) {
                onQueue([this, ranged, kitRegion] {
                    const KVQBeaconRegionPtr region = beaconForBeaconRegion(kitRegion);
                    if (!region)
                        return;
                    for (const RangedBeacon &beacon : ranged)
                        region->beaconDidRange(beacon);
                    region->timeoutBeacons();
                });
            },
        .rangingFailed = [](const KitRegion &,
                            const QString &error) { logError("rangingBeaconsDidFailForRegion: %@", error); },
        .enteredRegion =
            [this, onQueue](const KitRegion &kitRegion) {
                onQueue([this, kitRegion] {
                    if (const KVQBeaconRegionPtr region = beaconForBeaconRegion(kitRegion);
                        region && region->didEnterRegionNotificationBlock)
                        region->didEnterRegionNotificationBlock(*region);
                });
            },
        .exitedRegion =
            [this, onQueue](const KitRegion &kitRegion) {
                onQueue([this, kitRegion] {
                    if (const KVQBeaconRegionPtr region = beaconForBeaconRegion(kitRegion)) {
                        region->didExitRange();
                        if (region->didExitRegionNotificationBlock)
                            region->didExitRegionNotificationBlock(*region);
                    }
                });
            },
        .monitoringFailed = [](const KitRegion &,
                               const QString &error) { logError("monitoringDidFailForRegion: %@", error); },
    });
    notifications().observe(kCBCentralManagerDidChangeStateNotification, m_lifetime,
                            [this](const Notice &) { startScanningForBeaconRegions(); });
}

KVQBeaconManager::~KVQBeaconManager() {
    m_beaconManager->setListener({});
}

LocationAuthorization KVQBeaconManager::authorizationStatus() const {
    return m_beaconManager->authorizationStatus();
}

void KVQBeaconManager::startScanningForBeaconRegion(const KVQBeaconRegionPtr &region) {
    m_queue.async(m_lifetime, [this, region] {
        m_beaconRegions.insert(region->identifier, region);
        attemptScanOfBeaconRegion(region->beaconRegion());
    });
}

void KVQBeaconManager::startScanningForBeaconRegions() {
    m_queue.async(m_lifetime, [this] {
        for (const KVQBeaconRegionPtr &region : std::as_const(m_beaconRegions))
            attemptScanOfBeaconRegion(region->beaconRegion());
    });
}

void KVQBeaconManager::attemptScanOfBeaconRegion(const KitRegion &region) {
    KVQBluetoothCapability &capability = KVQBluetoothCapability::sharedInstance();
    if (!capability.isBluetoothEnabled()) {
        if (KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyEnableBluetoothPromptShown))
            capability.enableBluetoothCompletion([this, owner = Owner(m_lifetime)](KVQBluetoothCapability &) {
                owner.run([this] { startScanningForBeaconRegions(); });
            });
        return;
    }
    switch (authorizationStatus()) {
    case LocationAuthorization::NotDetermined:
        onKit([](BeaconRangingKit &kit) { kit.requestAlwaysAuthorization(); });
        break;
    case LocationAuthorization::Restricted:
        logError("Location Not Available. No access to location services. (kCLAuthorizationStatusRestricted)");
        break;
    case LocationAuthorization::Denied:
        logError("Location Access Denied. You have denied access to location services. Change this in app settings. "
                 "(kCLAuthorizationStatusDenied)");
        break;
    case LocationAuthorization::Always:
        onKit([region](BeaconRangingKit &kit) {
            kit.startMonitoring(region);
            kit.startRanging(region);
        });
        break;
    case LocationAuthorization::WhenInUse:
        break;
    }
}

KVQBeaconRegionPtr KVQBeaconManager::beaconForBeaconRegion(const KitRegion &region) const {
    return m_beaconRegions.value(region.identifier);
}

void KVQBeaconManager::onKit(std::function<void(BeaconRangingKit &)> call) {
    mainQueue().async(m_lifetime, [kit = m_beaconManager, call = std::move(call)] { call(*kit); });
}

} // namespace qh
