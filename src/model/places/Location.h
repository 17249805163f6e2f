#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"
#include "model/people/KVQContactable.h"

#include <QRectF>

namespace qh {

/// A place of the event: a room on a floor plan, or a point on a geographic map.
class Location : public Entity<Location, LFSyncAggregateDataObject>,
                 public ListedContactable,
                 public KVQDisplayable,
                 public KVQShareable,
                 public LFEntityHTMLDescribable,
                 public LFSocialSharable {
public:
    static const EntityClass &entityClass();

    MaybeText name;
    /// HTML.
    MaybeText locationDescription;
    MaybeText mapOid;
    /// "{{x, y}, {width, height}}" on the floor plan.
    MaybeText coordinates;
    std::optional<double> latitude;
    std::optional<double> longitude;
    MaybeText mainSponsor;
    std::optional<qint64> isPersisted;

    /// The coordinates; the zero rectangle when they are missing or malformed.
    QRectF bounds() const;
    /// Looks the map up through the current event's queue.
    MaybeText mapType() const;

    MaybeText displayableName() const override { return name; }
    MaybeText htmlDescription() const override { return locationDescription; }
    bool hasSocialShareLinks() const override { return hasSocialProfile(); }
    QString remoteEntityName() const override { return u"location"_s; }
};

} // namespace qh
