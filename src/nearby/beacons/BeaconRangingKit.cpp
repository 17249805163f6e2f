#include "nearby/beacons/BeaconRangingKit.h"

#include "platform/Dispatch.h"

#include <cmath>

namespace qh {
namespace {

constexpr auto kReportInterval = 1s;
constexpr std::chrono::milliseconds kRegionExit = 30s;

/// The platform's class of a distance: immediate within half a metre, near within 3 m, far beyond.
int platformProximity(double metres) {
    if (metres < 0)
        return 0;
    return metres <= 0.5 ? 1 : metres <= 3 ? 2 : 3;
}

} // namespace

RadioBeaconKit::RadioBeaconKit(std::unique_ptr<BluetoothRadio> radio) : m_radio(std::move(radio)) {
    m_radio->setListener({.beacon = [this](const BeaconAdvertisement &beacon) { heard(beacon); }});
}

double RadioBeaconKit::distanceOf(int rssi, int measuredPower) {
    if (rssi >= 0 || measuredPower >= 0)
        return -1;
    // The log-distance path loss of a room, with an exponent of 2.
    return std::pow(10.0, double(measuredPower - rssi) / 20.0);
}

void RadioBeaconKit::startMonitoring(const KitRegion &region) {
    Watch &watch = m_watches[region.identifier];
    watch.region = region;
    m_radio->startBeaconScan();
    if (!m_timer.isActive())
        m_timer.startRepeating(kReportInterval, [this] { report(); });
}

void RadioBeaconKit::startRanging(const KitRegion &region) {
    startMonitoring(region);
    m_watches[region.identifier].isRanging = true;
}

void RadioBeaconKit::heard(const BeaconAdvertisement &beacon) {
    const double metres = distanceOf(beacon.rssi, beacon.measuredPower);
    for (Watch &watch : m_watches) {
        if (watch.region.proximityUUID != beacon.uuid)
            continue;
        watch.lastHeard = Clock::uptime();
        if (!watch.isInside) {
            watch.isInside = true;
            if (m_listener.enteredRegion)
                m_listener.enteredRegion(watch.region);
        }
        const auto same = std::find_if(watch.heard.begin(), watch.heard.end(), [&](const RangedBeacon &known) {
            return known.major == beacon.major && known.minor == beacon.minor;
        });
        const RangedBeacon ranged{beacon.uuid, beacon.major, beacon.minor, platformProximity(metres),
                                  metres,      beacon.rssi};
        if (same == watch.heard.end())
            watch.heard.append(ranged);
        else
            *same = ranged;
    }
}

void RadioBeaconKit::report() {
    for (Watch &watch : m_watches) {
        if (watch.isInside && Clock::uptime() - watch.lastHeard > kRegionExit) {
            watch.isInside = false;
            if (m_listener.exitedRegion)
                m_listener.exitedRegion(watch.region);
        }
        if (watch.isRanging && m_listener.rangedBeacons)
            m_listener.rangedBeacons(std::exchange(watch.heard, {}), watch.region);
    }
}

void ScriptedBeaconKit::sight(const QList<RangedBeacon> &beacons) {
    mainQueue().async(m_lifetime, [this, beacons] {
        for (const KitRegion &region : m_ranged) {
            QList<RangedBeacon> inRegion;
            for (const RangedBeacon &beacon : beacons)
                if (beacon.proximityUUID == region.proximityUUID)
                    inRegion.append(beacon);
            if (!inRegion.isEmpty() && !m_entered.contains(region.identifier)) {
                m_entered.insert(region.identifier);
                if (m_listener.enteredRegion)
                    m_listener.enteredRegion(region);
            }
            if (m_listener.rangedBeacons)
                m_listener.rangedBeacons(inRegion, region);
        }
    });
}

RangedBeacon ScriptedBeaconKit::beaconAt(const QUuid &uuid, int major, int minor, double metres) {
    return {uuid,   major,
            minor,  platformProximity(metres),
            metres, metres < 0 ? 0 : -59 - int(20 * std::log10(std::max(metres, 0.1)))};
}

void ScriptedBeaconKit::setAuthorizationStatus(LocationAuthorization status) {
    m_authorization = status;
    mainQueue().async(m_lifetime, [this, status] {
        if (m_listener.authorizationChanged)
            m_listener.authorizationChanged(status);
    });
}

} // namespace qh
