#pragma once

#include "database/LFSyncAggregateDataObject.h"

#include <QTimeZone>

namespace qh {

inline const QString kSerializableTriggerTableName = u"beacon_triggers"_s;
inline const QString kSerializableTriggerBeaconUUIDKey = u"beacon_id_uuid"_s;
/// The trigger also fires while the app is not active.
inline const QString kTriggerBeaconNotifyAlways = u"always"_s;

/// A message to show when the device comes close to a beacon within a span of time.
class BeaconTrigger : public Entity<BeaconTrigger, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText name;
    /// The farthest distance that counts: "near", "moderate" or "far".
    MaybeText proximity;
    MaybeText beaconUUID;
    std::optional<int> beaconMajor;
    std::optional<int> beaconMinor;
    MaybeText notifyWhen;
    /// On the event's wall clock.
    std::optional<QDateTime> startAt;
    std::optional<QDateTime> endAt;
    MaybeText url;

    /// Not stored: whoever reads the triggers of several events notes here where each came from.
    MaybeText eventOid;
    std::optional<QTimeZone> eventTimeZone;
};

} // namespace qh
