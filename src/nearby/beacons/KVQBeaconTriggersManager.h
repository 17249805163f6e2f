#pragma once

#include "model/places/BeaconTrigger.h"
#include "model/places/KVQBeaconTriggerEncounters.h"
#include "nearby/beacons/KVQBeaconManager.h"

namespace qh {

class Event;

/// Port: what beacon messages need of the screens. Main thread only.
struct BeaconMessages {
    virtual ~BeaconMessages() = default;
    /// The in-app banner; `isOneLongString` lays a text without title out as one sentence.
    virtual void showBanner(const QString & /*title*/, const QString & /*text*/, bool /*isOneLongString*/,
                            Job /*tapped*/) {}
    /// Opens the event, then the route in it.
    virtual void launchEventAndOpen(const std::shared_ptr<Event> &, const QString & /*url*/) {}
};

inline const QString kBeaconMetricType = u"Beacon Metric Type Key"_s;
inline const QString kBeaconTitleKey = u"Beacon Title Key"_s;
inline const QString kBeaconMessageKey = u"Beacon Message Key"_s;

inline const QString kBeaconActivityActionMetric = u"ActivityAction"_s;
inline const QString kBeaconOrganizationActionMetric = u"OrganizationAction"_s;
inline const QString kBeaconNotificationActionMetric = u"NotificationAction"_s;
inline const QString kBeaconURLActionMetric = u"UrlAction"_s;

/// What a trigger shows: its kind, title and text, under the three keys above.
using BeaconTriggerMessage = QMap<QString, QString>;

/// Shows each beacon trigger of every downloaded event once, when its beacon comes near enough within the trigger's
/// hours: as a banner while the app is active, else as a notification on the desktop where the trigger allows it.
/// Which triggers have fired is kept in each event's encounter file, so none fires twice, also across restarts.
/// Thread-safe.
class KVQBeaconTriggersManager {
public:
    /// Null while the "Beacon Triggers" flag is off; once that was seen, for the rest of the run.
    static KVQBeaconTriggersManager *sharedInstance();
    /// Replaces the singleton and lets the next call make one again.
    static void setSharedInstance(std::shared_ptr<KVQBeaconTriggersManager> manager);

    KVQBeaconTriggersManager();

    /// Whether some downloaded event under way has triggers and its prompt behind it, with Bluetooth supported.
    bool shouldBeSearching() const;
    bool canSearchForEvent(const std::shared_ptr<Event> &event) const;
    /// Shows the event's one-time prompt, whose dismissal starts the search.
    void beginSearchingForEvent(const std::shared_ptr<Event> &event);
    /// Ranges the beacons of every downloaded event's triggers.
    void startSearching();
    bool isSearching() const { return m_searching; }

    QList<QUuid> beaconUUIDsToScanFor() const;
    /// The triggers of the beacon, of its UUID, major and minor, that are valid now, in event and row order.
    BeaconTrigger::List beaconTriggersWithBeacon(const KVQBeacon &beacon) const;
    static bool beaconTrigger(const BeaconTrigger &trigger, const KVQBeacon &beacon);
    static bool beaconTrigger(const BeaconTrigger &trigger, const QDateTime &time, const KVQBeacon &beacon);
    static bool beaconTriggerIsValidProximityForBeacon(const BeaconTrigger &trigger, const KVQBeacon &beacon);

    void displayBeaconTrigger(const BeaconTrigger &trigger);
    static std::optional<BeaconTriggerMessage> parseBeaconURL(const MaybeText &url, const KVQDatabaseQueue &queue);

    KVQBeaconTriggerEncounters &beaconTriggerEncounters() { return m_beaconTriggerEncounters; }

private:
    void rangeChanged(const KVQBeacon &beacon);
    void syncSuccessReceived(const Value::Object &userInfo);
    static void show(const BeaconTrigger &trigger, const BeaconTriggerMessage &message);

    std::atomic<bool> m_searching = false;
    KVQBeaconTriggerEncounters m_beaconTriggerEncounters;
    Lifetime m_lifetime;
};

} // namespace qh
