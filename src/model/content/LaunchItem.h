#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"

namespace qh {

/// One tile of the home screen, and one row of the side menu.
class LaunchItem : public Entity<LaunchItem, LFSyncAggregateDataObject>, public LFLaunchable {
public:
    static const EntityClass &entityClass();
    /// The items that the user may see, in the organiser's order.
    static List allObjectsOrderedBySequenceInDatabaseQueue(const KVQDatabaseQueue &queue);

    MaybeText name;
    MaybeText platform;
    MaybeText displayName;
    MaybeText url;
    MaybeText appUrl;
    std::optional<qint64> sequenceNumber;
    /// A theme image's key.
    MaybeText iconName;
    /// As the server sent it; ask `isAuthRequired`.
    Value authRequired;
    /// Not stored.
    MaybeText style;

    /// Only an item that is plainly marked as open needs no signed-in user.
    bool isAuthRequired() const { return !authRequired.isNumber() || authRequired.toBool(); }

    MaybeText launchUrl() const override { return url; }
    MaybeText launchAppUrl() const override { return appUrl; }
};

} // namespace qh
