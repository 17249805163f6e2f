#pragma once

#include "foundation/IndexPath.h"

#include <QList>

#include <optional>

namespace qh {

/// What happened to a list's data in one go. Changed and removed entries are numbered as they were before, added ones
/// as they are after. The rows of a removed or added section may be listed or left out.
struct Changeset {
    QList<IndexPath> changedIndexPaths;
    QList<IndexPath> removedIndexPaths;
    QList<IndexPath> addedIndexPaths;
    QList<int> removedSectionIndexes;
    QList<int> addedSectionIndexes;

    bool hasChanges() const;
    /// Where a section or row is afterwards; nothing when it was removed.
    std::optional<int> sectionAfter(int section) const;
    std::optional<IndexPath> indexPathAfter(IndexPath indexPath) const;
    /// Whether it leads from the first row counts, by section, to the second.
    bool explains(const QList<int> &countsBefore, const QList<int> &countsAfter) const;
};

} // namespace qh
