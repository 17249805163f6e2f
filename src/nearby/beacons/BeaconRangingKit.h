#pragma once

#include "platform/Owner.h"
#include "platform/Timer.h"
#include "platform/bluetooth/BluetoothRadio.h"

#include <QHash>

namespace qh {

/// The platform's location authorization, numbered as the phone platforms number it.
enum class LocationAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Always = 3, WhenInUse = 4 };

/// A beacon as one ranging report gives it.
struct RangedBeacon {
    QUuid proximityUUID;
    int major = 0;
    int minor = 0;
    /// The platform's class: 0 unknown, 1 immediate, 2 near, 3 far.
    int proximity = 0;
    /// In metres; -1 when not known.
    double accuracy = -1;
    int rssi = 0;
};

/// The UUID that a region ranges, and the name under which it is kept.
struct KitRegion {
    QUuid proximityUUID;
    QString identifier;
};

/// Ranges beacons by proximity UUID and watches their regions. Used on the main thread, where it reports.
class BeaconRangingKit {
public:
    struct Listener {
        std::function<void(LocationAuthorization)> authorizationChanged;
        /// Once a second for each ranged region, with the beacons heard in it.
        std::function<void(const QList<RangedBeacon> &, const KitRegion &)> rangedBeacons;
        std::function<void(const KitRegion &, const QString &error)> rangingFailed;
        std::function<void(const KitRegion &)> enteredRegion;
        std::function<void(const KitRegion &)> exitedRegion;
        std::function<void(const KitRegion &, const QString &error)> monitoringFailed;
    };

    virtual ~BeaconRangingKit() = default;
    virtual void setListener(Listener listener) = 0;
    virtual LocationAuthorization authorizationStatus() const = 0;
    virtual void requestAlwaysAuthorization() = 0;
    virtual void startMonitoring(const KitRegion &region) = 0;
    virtual void startRanging(const KitRegion &region) = 0;
};

/// Ranges with the radio's beacon scan: once a second it reports each region's beacons of the last second, placed by
/// their signal and the power they claim at 1 m. A region is left when none of its beacons was heard for 30 s. A
/// desktop has no location authorization to ask for, so it is always granted.
class RadioBeaconKit final : public BeaconRangingKit {
public:
    explicit RadioBeaconKit(std::unique_ptr<BluetoothRadio> radio);

    /// The distance in metres that a signal suggests, or -1.
    static double distanceOf(int rssi, int measuredPower);

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    LocationAuthorization authorizationStatus() const override { return LocationAuthorization::Always; }
    void requestAlwaysAuthorization() override {}
    void startMonitoring(const KitRegion &region) override;
    void startRanging(const KitRegion &region) override;

private:
    struct Watch {
        KitRegion region;
        bool isRanging = false;
        bool isInside = false;
        std::chrono::milliseconds lastHeard{};
        QList<RangedBeacon> heard;
    };
    void heard(const BeaconAdvertisement &beacon);
    void report();

    std::unique_ptr<BluetoothRadio> m_radio;
    Listener m_listener;
    QHash<QString, Watch> m_watches;
    Timer m_timer;
};

/// Ranges what it is handed, for tests and demos: each `sight` is one ranging report of the regions of those UUIDs,
/// sent on a later turn, and a region is entered with its first beacon.
class ScriptedBeaconKit final : public BeaconRangingKit {
public:
    void sight(const QList<RangedBeacon> &beacons);
    /// A beacon at that distance, with the platform class that goes with it.
    static RangedBeacon beaconAt(const QUuid &uuid, int major, int minor, double metres);
    void setAuthorizationStatus(LocationAuthorization status);
    /// The regions that are ranged, by identifier.
    QStringList rangedRegions() const { return m_ranged.keys(); }

    void setListener(Listener listener) override { m_listener = std::move(listener); }
    LocationAuthorization authorizationStatus() const override { return m_authorization; }
    void requestAlwaysAuthorization() override { m_wasAskedForAuthorization = true; }
    bool wasAskedForAuthorization() const { return m_wasAskedForAuthorization; }
    void startMonitoring(const KitRegion &) override {}
    void startRanging(const KitRegion &region) override { m_ranged.insert(region.identifier, region); }

private:
    Listener m_listener;
    LocationAuthorization m_authorization = LocationAuthorization::Always;
    bool m_wasAskedForAuthorization = false;
    QMap<QString, KitRegion> m_ranged;
    QSet<QString> m_entered;
    Lifetime m_lifetime;
};

} // namespace qh
