#pragma once

#include "nearby/beacons/BeaconRangingKit.h"
#include "platform/Dispatch.h"
#include "platform/Text.h"

namespace qh {

/// A beacon's proximity class and its text, which always agree: 0 "unknown" (no distance, or beyond 7 m), 1 "near"
/// (up to 1 m), 2 "moderate" (up to 3 m), 3 "far" (up to 7 m).
class KVQBeaconProximityWrapper {
public:
    static KVQBeaconProximityWrapper beaconProximityWrapperWithBeacon(const RangedBeacon &beacon);
    static KVQBeaconProximityWrapper beaconProximityWrapperWithProximityString(const MaybeText &text);

    unsigned beaconProximity() const { return m_beaconProximity; }
    const QString &proximityString() const { return m_proximityString; }
    /// Any value but 0 to 3 gives 0.
    void setBeaconProximity(unsigned proximity);

private:
    unsigned m_beaconProximity = 0;
    QString m_proximityString = u"unknown"_s;
};

/// One beacon in range of a region.
struct KVQBeacon {
    static std::shared_ptr<KVQBeacon> beaconWithProximityUUID(const QUuid &uuid, int major, int minor);

    QUuid proximityUUID;
    int major = 0;
    int minor = 0;
    KVQBeaconProximityWrapper beaconProximityWrapper;
    /// Nothing until its first ranging was taken in.
    std::optional<QDateTime> lastRangeEvent;
};
using KVQBeaconPtr = std::shared_ptr<KVQBeacon>;

/// One ranged proximity UUID and the beacons of it in range, in the order they were first ranged. A beacon not ranged
/// for a minute leaves. Its callbacks run on the beacon manager's queue.
class KVQBeaconRegion {
public:
    using BeaconCallback = std::function<void(KVQBeaconRegion &, const KVQBeaconPtr &)>;
    using RegionCallback = std::function<void(KVQBeaconRegion &)>;

    static constexpr Seconds beaconExitInterval() { return -60s; }

    KitRegion beaconRegion() const { return {proximityUUID, identifier}; }
    KVQBeaconPtr beaconWithMajor(int major, int minor) const;

    void beaconDidRange(const RangedBeacon &beacon);
    void timeoutBeacons();
    void didExitRange();

    QString identifier;
    QUuid proximityUUID;
    QList<KVQBeaconPtr> beacons;

    BeaconCallback beaconDidEnterRangeNotificationBlock;
    BeaconCallback beaconDidChangeRangeNotificationBlock;
    BeaconCallback beaconDidExitRangeNotificationBlock;
    RegionCallback didEnterRegionNotificationBlock;
    RegionCallback didExitRegionNotificationBlock;
};
using KVQBeaconRegionPtr = std::shared_ptr<KVQBeaconRegion>;

/// Keeps one region per ranged proximity UUID and feeds it the kit's reports, once Bluetooth is on and location may be
/// used at all times. Regions are added or replaced, never removed. Thread-safe; its work runs on its own queue.
class KVQBeaconManager {
public:
    static KVQBeaconManager &sharedInstance();
    /// Replaces the singleton; null makes a new one, over the machine's radio, on next use.
    static void setSharedInstance(std::shared_ptr<KVQBeaconManager> manager);

    explicit KVQBeaconManager(std::shared_ptr<BeaconRangingKit> kit);
    ~KVQBeaconManager();

    LocationAuthorization authorizationStatus() const;
    void startScanningForBeaconRegion(const KVQBeaconRegionPtr &region);
    void startScanningForBeaconRegions();

    /// Waits for the manager's queue, so that tests see what it has done. Not on that queue.
    void sync(const Job &job) { m_queue.sync(job); }

private:
    void attemptScanOfBeaconRegion(const KitRegion &region);
    KVQBeaconRegionPtr beaconForBeaconRegion(const KitRegion &region) const;
    /// Runs on the kit's thread, the main one.
    void onKit(std::function<void(BeaconRangingKit &)> call);

    SerialQueue m_queue{u"com.lanternfield.beacon-manager"_s};
    std::shared_ptr<BeaconRangingKit> m_beaconManager;
    QHash<QString, KVQBeaconRegionPtr> m_beaconRegions;
    Lifetime m_lifetime;
};

} // namespace qh
