/*
 * Declares a track as a plain synced record with a name, a color and a position.
 */
#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

inline const QString kSerializableTrackTableName = u"tracks"_s;
inline const QString kSerializableTrackName = u"name"_s;
inline const QString kSerializableTrackColor = u"color"_s;

/// A strand of the programme.
class Track : public Entity<Track, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText name;
    MaybeText trackDescription;
    /// "r,g,b", as delivered.
    MaybeText color;
    // Can be missing, which differs from 0, so check it before sorting.
    std::optional<int> sequenceNumber;
};

} // namespace qh
