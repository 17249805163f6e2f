#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

inline const QString kSponsorshipLevelDatabaseName = u"sponsorship_levels"_s;
inline const QString kSponsorshipLevelSingularName = u"sponsorship_level"_s;
inline const QString kSponsorshipLevelNameProperty = u"name"_s;
inline const QString kSponsorshipLevelPositionProperty = u"position"_s;

/// A tier of sponsors.
class SponsorshipLevel : public Entity<SponsorshipLevel, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText name;
    std::optional<int> position = 0;
};

} // namespace qh
