/*
 * Keeps a list's rows grouped into ordered sections and turns each batch of changes into a
 * changeset for the view. A merge sorts its batch into in-place replacements, removals and
 * insertions, carries out the removals before the insertions, and at the end rebuilds the map from
 * identifier to index path. Until that rebuild the map describes the old layout, so lookups by
 * identifier have to come before the removal step. The data source decides the order of rows and
 * sections.
 */
#include "lists/data_list/LFDataSourceContainer.h"

#include "foundation/Collections.h"
#include "kit/scrolling/ItemView.h"

#include <QSet>

namespace qh {

namespace {

template <class List, class Test>
std::optional<int> indexWhere(const List &list, Test test) {
    const auto found = std::ranges::find_if(list, test);
    return found == list.end() ? std::nullopt : std::optional(int(found - list.begin()));
}

} // namespace

void LFDataSourceChangeset::sendChangesTo(ItemView &view, bool animated) const {
    if (hasChanges())
        view.applyChanges(*this, animated);
}

int LFDataSourceContainer::totalNumberOfItems() const {
    qsizetype total = 0;
    for (const Group &group : m_groups)
        total += group.items.size();
    return int(total);
}

LFDataSourceItemPtr LFDataSourceContainer::itemAtIndexPath(IndexPath indexPath) const {
    // Both lookups go through QList::value, so a section or row out of range, even a negative one,
    // ends in null.
    return sectionItemsForIndex(indexPath.section).value(indexPath.row);
}

LFDataSourceItemPtr LFDataSourceContainer::itemWithUniqueIdentifier(const QString &identifier) const {
    const auto found = m_indexPathsForItems.constFind(identifier);
    return found == m_indexPathsForItems.cend() ? nullptr : itemAtIndexPath(*found);
}

std::optional<IndexPath> LFDataSourceContainer::indexPathForItem(const LFDataSourceItem &item) const {
    const auto found = m_indexPathsForItems.constFind(item.uniqueIdentifier());
    return found == m_indexPathsForItems.cend() ? std::nullopt : std::optional(*found);
}

LFDataSourceItemPtr LFDataSourceContainer::lastItem() const {
    // Taking the last row unchecked relies on every group holding at least one row. removeRows
    // drops emptied groups, and insertRows fills a new group as soon as groupForItem has made it.
    return m_groups.isEmpty() ? nullptr : m_groups.last().items.last();
}

LFDataSourceSectionPtr LFDataSourceContainer::sectionForIndex(int section) const {
    return m_groups.value(section).section;
}

LFDataSourceItems LFDataSourceContainer::sectionItemsForIndex(int section) const {
    return m_groups.value(section).items;
}

std::optional<int> LFDataSourceContainer::indexForSection(const LFDataSourceSection &section) const {
    return indexWhere(m_groups, [&](const Group &group) { return group.section.get() == &section; });
}

std::optional<int> LFDataSourceContainer::sectionIndexForItem(const LFDataSourceItem &item) const {
    return indexWhere(m_groups,
                      [&](const Group &group) { return group.section && group.section->shouldContainItem(item); });
}

CellPosition LFDataSourceContainer::cellPositionForIndexPath(IndexPath indexPath) const {
    return {.isFirst = indexPath.row == 0, .isLast = indexPath.row == numberOfItemsInSection(indexPath.section) - 1};
}

QList<LFDataSourceSectionPtr> LFDataSourceContainer::sectionObjects() const {
    return lf_map(m_groups, &Group::section);
}

LFDataSourceChangeset LFDataSourceContainer::addOrUpdateItems(const LFDataSourceItems &items,
                                                              const LFDataSourceItems &itemsToRemove) {
    QSet<QString> seen;
    // Records each identifier on first sight, so the first row of a batch wins. An empty
    // identifier is never a repeat: two rows without one are both inserted.
    const auto isRepeat = [&seen](const LFDataSourceItem &item) {
        const QString identifier = item.uniqueIdentifier();
        if (seen.contains(identifier))
            return !identifier.isEmpty();
        seen.insert(identifier);
        return false;
    };

    LFDataSourceChangeset changes;
    for (const LFDataSourceItemPtr &item : itemsToRemove) {
        // isRepeat runs even when the row is not in the container. Its identifier is then marked
        // as seen, and a row in `items` that shares it is skipped below.
        if (const auto indexPath = indexPathForItem(*item); !isRepeat(*item) && indexPath)
            changes.removedIndexPaths.append(*indexPath);
    }

    LFDataSourceItems itemsToInsert;
    for (const LFDataSourceItemPtr &item : items) {
        if (isRepeat(*item))
            continue;
        const auto indexPath = indexPathForItem(*item);
        if (indexPath && fitsAt(*item, *indexPath)) {
            m_groups[indexPath->section].items[indexPath->row] = item;
            changes.changedIndexPaths.append(*indexPath);
            continue;
        }
        // A known row that no longer fits is taken out here and goes back in through insertRows.
        if (indexPath)
            changes.removedIndexPaths.append(*indexPath);
        itemsToInsert.append(item);
    }

    // removeRows is evaluated as an argument, so the old rows are gone before insertRows looks for
    // places. Removed and changed paths therefore count in the old layout, added ones in the new.
    insertRows(itemsToInsert, removeRows(changes), changes);
    refreshIndexPaths();
    return changes;
}

LFDataSourceChangeset LFDataSourceContainer::trimSizeTo(int count, bool removeFromTop) {
    const int total = totalNumberOfItems();
    LFDataSourceChangeset changes;
    int position = 0;
    for (int section = 0; section < numberOfSections(); ++section) {
        for (int row = 0; row < m_groups.at(section).items.size(); ++row, ++position) {
            // `position` counts rows across sections. With 10 rows and a count of 4, trimming from
            // the top takes positions 0 to 5, from the bottom 4 to 9. A count of at least the
            // total takes none.
            if (removeFromTop ? position < total - count : position >= count)
                changes.removedIndexPaths.append({section, row});
        }
    }
    removeRows(changes);
    refreshIndexPaths();
    return changes;
}

void LFDataSourceContainer::refreshIndexPaths() {
    m_indexPathsForItems.clear();
    for (int section = 0; section < numberOfSections(); ++section) {
        const LFDataSourceItems &items = m_groups.at(section).items;
        for (int row = 0; row < items.size(); ++row) {
            if (const QString identifier = items[row]->uniqueIdentifier(); !identifier.isEmpty())
                m_indexPathsForItems.insert(identifier, {section, row});
        }
    }
}

void LFDataSourceContainer::cacheItem(const LFDataSourceItem &item, std::optional<QSize> size) {
    m_itemSizeCache.insert(item.uniqueIdentifier(), size);
}

std::optional<QSize> LFDataSourceContainer::cachedSizeForItem(const LFDataSourceItem &item) const {
    return m_itemSizeCache.value(item.uniqueIdentifier());
}

void LFDataSourceContainer::cacheSection(const LFDataSourceSection &section, std::optional<QSize> size) {
    m_sectionSizeCache.insert(section.uniqueIdentifier(), size);
}

std::optional<QSize> LFDataSourceContainer::cachedSizeForSection(const LFDataSourceSection &section) const {
    return m_sectionSizeCache.value(section.uniqueIdentifier());
}

void LFDataSourceContainer::clearSizeCache() {
    m_itemSizeCache.clear();
    m_sectionSizeCache.clear();
}

bool LFDataSourceContainer::fitsAt(const LFDataSourceItem &item, IndexPath indexPath) const {
    const Group &group = m_groups.at(indexPath.section);
    if (group.section && sectionIndexForItem(item) != indexPath.section)
        return false;
    // At either end value() gives null, which sets no limit. The test is strict: between keys 10
    // and 30, a row changed from 20 to 25 stays, while one changed to 30 does not fit, because 30
    // is not before 30.
    const LFDataSourceItemPtr previous = group.items.value(indexPath.row - 1);
    const LFDataSourceItemPtr next = group.items.value(indexPath.row + 1);
    return (!previous || m_datasource->isItemBeforeItem(*previous, item)) &&
           (!next || m_datasource->isItemBeforeItem(item, *next));
}

LFDataSourceContainer::Sections LFDataSourceContainer::removeRows(LFDataSourceChangeset &changes) {
    // Rows are blanked before any is taken out, since taking out row 0 of three would make the
    // path of row 2 wrong.
    for (const IndexPath &indexPath : std::as_const(changes.removedIndexPaths))
        m_groups[indexPath.section].items[indexPath.row] = nullptr;

    Sections emptied;
    for (int section = 0; section < numberOfSections(); ++section) {
        Group &group = m_groups[section];
        group.items.removeAll(nullptr);
        if (!group.items.isEmpty())
            continue;
        changes.removedSectionIndexes.append(section);
        if (group.section)
            emptied.append(group.section);
    }
    m_groups.removeIf([](const Group &group) { return group.items.isEmpty(); });
    return emptied;
}

void LFDataSourceContainer::insertRows(const LFDataSourceItems &items, const Sections &spareSections,
                                       LFDataSourceChangeset &changes) {
    QSet<const LFDataSourceItem *> inserted;
    for (const LFDataSourceItemPtr &item : items) {
        LFDataSourceItems &siblings = groupForItem(item, spareSections).items;
        siblings.insert(newIndexForItem(*item, siblings), item);
        inserted.insert(item.get());
    }

    // Paths are read off only when all rows are in. With keys 10 and 30 present, 40 lands in row
    // 2, then 20 lands in row 1 and pushes it to row 3, so rows 1 and 3 are reported.
    for (int section = 0; section < numberOfSections(); ++section) {
        Group &group = m_groups[section];
        // A new section is reported as a whole, without paths for its rows. Resetting the flag
        // keeps the next merge from reporting it again.
        if (std::exchange(group.isNew, false)) {
            changes.addedSectionIndexes.append(section);
            continue;
        }
        for (int row = 0; row < group.items.size(); ++row) {
            if (inserted.contains(group.items.at(row).get()))
                changes.addedIndexPaths.append({section, row});
        }
    }
}

LFDataSourceContainer::Group &LFDataSourceContainer::groupForItem(const LFDataSourceItemPtr &item,
                                                                  const Sections &spareSections) {
    const auto wantsItem = [&](const LFDataSourceSectionPtr &section) {
        return section && section->shouldContainItem(*item);
    };
    // Paging down appends row after row, which this spares the search.
    if (!m_groups.isEmpty() && wantsItem(m_groups.last().section) && m_datasource->isItemBeforeItem(*lastItem(), *item))
        return m_groups.last();
    if (const auto index = sectionIndexForItem(*item))
        return m_groups[*index];

    // A section that this merge has just emptied is taken up again before the data source is asked
    // for one, so its object survives when all its rows are swapped.
    const auto spare = indexWhere(spareSections, wantsItem);
    const LFDataSourceSectionPtr section = spare ? spareSections[*spare] : m_datasource->sectionForItem(item);
    if (!section && !m_groups.isEmpty())
        return m_groups.first();
    // A group without a section object is made only in an empty container, at index 0. The group
    // starts empty, so the caller must put the row in.
    return *m_groups.insert(section ? newIndexForSection(*section) : 0, {.section = section, .isNew = true});
}

qsizetype LFDataSourceContainer::newIndexForItem(const LFDataSourceItem &item, const LFDataSourceItems &items) const {
    const auto followsItem = [&](const LFDataSourceItemPtr &other) {
        return m_datasource->isItemBeforeItem(item, *other);
    };
    // Both searches look for the first row that the new one precedes. With keys 10, 20, 20, 30 a
    // new 20 gets index 3, behind its equals. Bisection works only if no such row comes before one
    // that the new row does not precede.
    const auto place = m_datasource->hasConsistentItemOrder()
                           ? std::ranges::partition_point(items, std::not_fn(followsItem))
                           : std::ranges::find_if(items, followsItem);
    return place - items.begin();
}

qsizetype LFDataSourceContainer::newIndexForSection(const LFDataSourceSection &section) const {
    const auto followsSection = [&](const Group &group) {
        return group.section && m_datasource->isSectionBeforeSection(section, *group.section);
    };
    return indexWhere(m_groups, followsSection).value_or(numberOfSections());
}

} // namespace qh
