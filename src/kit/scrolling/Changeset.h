#pragma once

#include "foundation/IndexPath.h"

#include <QList>

#include <map>
#include <optional>
#include <set>
#include <vector>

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

/// Where the sections and rows of before a changeset are after it, for asking of many: the changeset is read once.
class Renumbering {
public:
    explicit Renumbering(const Changeset &changes);

    std::optional<int> sectionAfter(int section) const;
    std::optional<IndexPath> indexPathAfter(IndexPath indexPath) const;
    /// Where each of the first `count` rows of a section is afterwards, in that section's place; -1 when removed.
    std::vector<int> rowsAfter(int section, int count) const;

private:
    using Indexes = std::set<int>;

    static std::optional<int> indexAfter(int index, const Indexes &removed, const Indexes &added);
    static const Indexes &rowsOf(const std::map<int, Indexes> &rows, int section);

    Indexes m_removedSections;
    Indexes m_addedSections;
    std::map<int, Indexes> m_removedRows; ///< By section, as numbered before.
    std::map<int, Indexes> m_addedRows;   ///< By section, as numbered after.
};

} // namespace qh
