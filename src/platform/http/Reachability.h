#pragma once

#include "platform/Text.h"

namespace qh {

/// Posted on the main thread when monitoring starts and whenever the answer of `Reachability::isOnline` changes.
inline const QString kReachabilityStatusChanged = u"reachabilityStatusChanged"_s;
/// Its user-info key, of a boolean.
inline const QString kReachabilityIsOnlineKey = u"isOnline"_s;

/// Whether the device has a network. Unless the system says otherwise, it has. Thread-safe.
class Reachability {
public:
    static bool isOnline();

    /// Follows the system's network state from now on. Main thread only.
    static void startMonitoring();

    /// While on, the device is offline and every new request fails as not connected, even over loopback.
    static void setAirplaneMode(bool on);
    static bool isInAirplaneMode();
};

} // namespace qh
