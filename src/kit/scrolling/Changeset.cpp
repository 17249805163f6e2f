#include "kit/scrolling/Changeset.h"

#include <set>

namespace qh {

namespace {

using Indexes = std::set<int>;

Indexes setOf(const QList<int> &indexes) {
    return {indexes.begin(), indexes.end()};
}

Indexes rowsIn(int section, const QList<IndexPath> &indexPaths) {
    Indexes rows;
    for (const IndexPath &indexPath : indexPaths) {
        if (indexPath.section == section)
            rows.insert(indexPath.row);
    }
    return rows;
}

std::optional<int> indexAfter(int index, const Indexes &removed, const Indexes &added) {
    if (removed.contains(index))
        return std::nullopt;
    index -= int(std::distance(removed.begin(), removed.lower_bound(index)));
    for (const int addition : added)
        index += addition <= index;
    return index;
}

bool addsUp(qsizetype before, const Indexes &removed, const Indexes &added, qsizetype after) {
    const auto fits = [](const Indexes &indexes, qsizetype count) {
        return indexes.empty() || (*indexes.begin() >= 0 && *indexes.rbegin() < count);
    };
    return fits(removed, before) && fits(added, after) && before - std::ssize(removed) + std::ssize(added) == after;
}

} // namespace

bool Changeset::hasChanges() const {
    return !changedIndexPaths.isEmpty() || !removedIndexPaths.isEmpty() || !addedIndexPaths.isEmpty() ||
           !removedSectionIndexes.isEmpty() || !addedSectionIndexes.isEmpty();
}

std::optional<int> Changeset::sectionAfter(int section) const {
    return indexAfter(section, setOf(removedSectionIndexes), setOf(addedSectionIndexes));
}

std::optional<IndexPath> Changeset::indexPathAfter(IndexPath indexPath) const {
    const auto section = sectionAfter(indexPath.section);
    if (!section)
        return std::nullopt;
    const auto row =
        indexAfter(indexPath.row, rowsIn(indexPath.section, removedIndexPaths), rowsIn(*section, addedIndexPaths));
    return row ? std::optional(IndexPath{*section, *row}) : std::nullopt;
}

bool Changeset::explains(const QList<int> &countsBefore, const QList<int> &countsAfter) const {
    if (!addsUp(countsBefore.size(), setOf(removedSectionIndexes), setOf(addedSectionIndexes), countsAfter.size()))
        return false;
    for (int before = 0; before < countsBefore.size(); ++before) {
        const auto after = sectionAfter(before);
        if (after && !addsUp(countsBefore[before], rowsIn(before, removedIndexPaths), rowsIn(*after, addedIndexPaths),
                             countsAfter[*after]))
            return false;
    }
    return true;
}

} // namespace qh
