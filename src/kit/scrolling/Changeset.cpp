/*
 * Works out where sections and rows end up after a changeset, and whether a changeset accounts for
 * the difference between two sets of counts. The index lists become sorted sets, which drops
 * duplicates and makes range checks and counting simple. Removed indexes are taken off in the old
 * numbering first, then added ones are counted in using the new numbering.
 */
#include "kit/scrolling/Changeset.h"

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

// The sets are sorted, so checking their first and last index covers the rest. Five rows with {1,
// 3} removed and {0} added must leave 5 - 2 + 1 = 4; a removed index of 5 would be out of range.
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

// Reads the whole changeset on each call; keep a Renumbering to ask about many.
std::optional<int> Changeset::sectionAfter(int section) const {
    return Renumbering(*this).sectionAfter(section);
}

std::optional<IndexPath> Changeset::indexPathAfter(IndexPath indexPath) const {
    return Renumbering(*this).indexPathAfter(indexPath);
}

bool Changeset::explains(const QList<int> &countsBefore, const QList<int> &countsAfter) const {
    // This must come first: once the sections add up, `*after` below is a valid index into
    // `countsAfter`.
    if (!addsUp(countsBefore.size(), setOf(removedSectionIndexes), setOf(addedSectionIndexes), countsAfter.size()))
        return false;
    // Removed and added sections are not compared row by row, since their rows need not be listed.
    for (int before = 0; before < countsBefore.size(); ++before) {
        const auto after = sectionAfter(before);
        if (after && !addsUp(countsBefore[before], rowsIn(before, removedIndexPaths), rowsIn(*after, addedIndexPaths),
                             countsAfter[*after]))
            return false;
    }
    return true;
}

Renumbering::Renumbering(const Changeset &changes)
    : m_removedSections(setOf(changes.removedSectionIndexes)), m_addedSections(setOf(changes.addedSectionIndexes)) {
    for (const IndexPath &indexPath : changes.removedIndexPaths)
        m_removedRows[indexPath.section].insert(indexPath.row);
    for (const IndexPath &indexPath : changes.addedIndexPaths)
        m_addedRows[indexPath.section].insert(indexPath.row);
}

std::optional<int> Renumbering::sectionAfter(int section) const {
    return indexAfter(section, m_removedSections, m_addedSections);
}

std::optional<IndexPath> Renumbering::indexPathAfter(IndexPath indexPath) const {
    const auto section = sectionAfter(indexPath.section);
    if (!section)
        return std::nullopt;
    // Removed rows are looked up under the old section number, added ones under the new.
    const auto row = indexAfter(indexPath.row, rowsOf(m_removedRows, indexPath.section), rowsOf(m_addedRows, *section));
    return row ? std::optional(IndexPath{*section, *row}) : std::nullopt;
}

// Gives the answers of indexAfter() in one walk. For four rows with {1} removed and {0, 2} added,
// the result is 1, -1, 3, 4.
std::vector<int> Renumbering::rowsAfter(int section, int count) const {
    std::vector<int> after(std::max(0, count), -1);
    const auto moved = sectionAfter(section);
    if (!moved)
        return after;
    const Indexes &removed = rowsOf(m_removedRows, section);
    const Indexes &added = rowsOf(m_addedRows, *moved);
    // The rows that stay keep their order and fill the places that no added row takes.
    auto addition = added.begin();
    int next = 0;
    for (int row = 0; row < count; ++row) {
        if (removed.contains(row))
            continue;
        for (; addition != added.end() && *addition <= next; ++addition)
            next = std::max(next, *addition + 1);
        after[row] = next++;
    }
    return after;
}

// Ascending order matters, as each addition at or before the index pushes it on and may bring the
// next one into play. Index 4 with {1} removed and {0, 2, 4} added goes to 3, then 4, 5 and 6.
std::optional<int> Renumbering::indexAfter(int index, const Indexes &removed, const Indexes &added) {
    if (removed.contains(index))
        return std::nullopt;
    index -= int(std::distance(removed.begin(), removed.lower_bound(index)));
    for (const int addition : added)
        index += addition <= index;
    return index;
}

// Answers a shared empty set for a section without entries, so that callers can hold a reference
// and the map stays unchanged.
const Renumbering::Indexes &Renumbering::rowsOf(const std::map<int, Indexes> &rows, int section) {
    static const Indexes none;
    const auto found = rows.find(section);
    return found == rows.end() ? none : found->second;
}

} // namespace qh
