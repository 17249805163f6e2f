#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/RecordProtocols.h"
#include "model/people/KVQContactable.h"

namespace qh {

/// An exhibitor or a sponsor.
class Organization : public Entity<Organization, LFSyncAggregateDataObject>,
                     public ListedContactable,
                     public KVQDisplayable,
                     public KVQShareable,
                     public KVQSurveyMetadata,
                     public KVQGalleryDataSourceProtocol {
public:
    static const EntityClass &entityClass();

    /// What a list selects beyond its usual columns.
    static QString extraListQueryColumns() { return u"is_sponsor, location_oid"_s; }
    /// Whether a list highlights the organization of this result row.
    static bool highlightInListUsingValues(const Value::Object &row);

    MaybeText locationOid;
    /// Stands in when no location is linked.
    MaybeText locationName;
    std::optional<bool> isSponsor;
    MaybeText sponsorshipLevelOid;
    /// HTML.
    MaybeText orgDescription;
    /// The survey that the exhibitor's lead capture uses.
    MaybeText leadRetrievalSurveyOid;
    MaybeText source;
    /// The organiser's own values: numbers, and from the second on also dates.
    Value customOne, customTwo, customThree, customFour, customFive;

    bool highlightInList() const { return isSponsor.value_or(false); }
    /// Looks a linked location up through the current event's queue.
    MaybeText displayableLocationName() const;

    MaybeText displayableName() const override { return organizationName; }
    MaybeText contactDisplayName() const override { return organizationName; }
    QString remoteEntityName() const override { return u"organization"_s; }
    Value::Object surveyMetadata() const override;
};

} // namespace qh
