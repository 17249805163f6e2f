#pragma once

#include "nearby/presence/KVQBluetoothManager.h"
#include "nearby/presence/KVQNearbyAttendeePresence.h"

namespace qh {

/// Whether smart networking is switched on, which in this build it never is (`KVQFeatureFlags`). A test that
/// exercises the service installs one that answers yes.
struct SmartNetworkingSwitch {
    virtual ~SmartNetworkingSwitch() = default;
    virtual bool isOn();
};

inline const QString kKVQSmartNetworkingServiceUserOidKey = u"kKVQSmartNetworkingServiceUserOidKey"_s;
inline const QString kKVQSmartNetworkingServiceEventOidKey = u"kKVQSmartNetworkingServiceEventOidKey"_s;

/// Lets the signed-in attendee of an event under way be found by the phones near it, and finds theirs, while the
/// smart-networking switch is on. Whom it saw is in `presence`, which outlives a stop. Main thread only, but for
/// `presence`.
class KVQSmartNetworkingService : public MainThreadObject {
public:
    enum Status : unsigned { Stopped = 0, Running = 1 };

    static KVQSmartNetworkingService &sharedInstance();
    /// Replaces the singleton; null makes a new one on next use.
    static void setSharedInstance(std::shared_ptr<KVQSmartNetworkingService> service);

    KVQSmartNetworkingService();

    static bool smartNetworkingEnabledForApp();
    /// The downloaded events with the "proximity" feature that are under way today.
    static QStringList eventsWithSmartNetworkingEnabledNow();
    /// The user's oid and the event's, for the event broadcast last if it still qualifies, else the first that does.
    static std::optional<Value::Object> userSmartNetworkingBroadcastData();

    void start();
    void stop();
    /// Starts, stops or re-broadcasts as the events and the user now allow.
    void refreshServiceState();
    void beginBroadcastingSmartNetworkData(const Value::Object &data);
    void beginScanningForSmartNetworkServices();

    static QString deviceName();
    /// 300 s in scan mode 0, else 15 s.
    Seconds foregroundScanInterval() const { return m_scanMode == 0 ? 300s : 15s; }
    void setScanMode(unsigned mode);

    Status status() const { return m_status; }
    KVQBluetoothManager *bluetoothManager() const { return m_bluetoothManager.get(); }
    /// Null until the first start. From any thread.
    std::shared_ptr<KVQNearbyAttendeePresence> presence() const;

private:
    Status m_status = Stopped;
    unsigned m_scanMode = 0;
    std::unique_ptr<KVQBluetoothManager> m_bluetoothManager;
    mutable std::mutex m_mutex;
    std::shared_ptr<KVQNearbyAttendeePresence> m_presence;
};

} // namespace qh
