#pragma once

#include "platform/bluetooth/LoopbackAir.h"

namespace qh {

/// The service by which phones of nearby attendees know one another: two static values, read-only.
inline const QString kSmartNetworkingBroadcastUUIDString = u"1765742E-62D2-4E96-A105-F32E6D881721"_s;
/// The attendee's user oid, 24 characters of UTF-8 without a terminator.
inline const QString kSmartNetworkingBroadcastAttendeeUUIDString = u"AEABBDA0-2A68-47FB-B795-3C2B6A5AE056"_s;
/// The event's oid, 10 characters of UTF-8 without a terminator.
inline const QString kSmartNetworkingBroadcastEventUUIDString = u"E51B100E-7AC0-44E8-9ED1-3BDE8FDA127E"_s;

inline constexpr int kPresenceUserOidLength = 24;
inline constexpr int kPresenceEventOidLength = 10;

/// The profile as a loopback air enforces it.
inline GattProfile presenceProfile() {
    return {QUuid(kSmartNetworkingBroadcastUUIDString),
            {{QUuid(kSmartNetworkingBroadcastAttendeeUUIDString), kPresenceUserOidLength},
             {QUuid(kSmartNetworkingBroadcastEventUUIDString), kPresenceEventOidLength}}};
}

} // namespace qh
