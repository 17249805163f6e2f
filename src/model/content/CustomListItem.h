#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"

namespace qh {

/// One link of a flat menu that the organiser has put together.
class CustomListItem : public Entity<CustomListItem, LFSyncAggregateDataObject>, public LFLaunchable {
public:
    static const EntityClass &entityClass();
    /// The items of one of the current event's lists, in order.
    static List fetchListItemsByName(const MaybeText &listName);

    MaybeText platform;
    MaybeText listName;
    MaybeText listItemName;
    std::optional<qint64> sortIndex;
    MaybeText url;
    MaybeText appUrl;

    MaybeText launchUrl() const override { return url; }
    MaybeText launchAppUrl() const override { return appUrl; }
    QString description() const override;
};

} // namespace qh
