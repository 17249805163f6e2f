#pragma once

#include "detail/layout/DetailLayoutSection.h"
#include "foundation/IndexPath.h"

namespace qh {

/// The frames of a detail page as one pass laid them out, section by section. It is made whole and then only read.
class LFDetailLayoutDataSource {
public:
    LFDetailLayoutDataSource() = default;
    explicit LFDetailLayoutDataSource(QList<DetailLayoutSection> sections) : m_sections(std::move(sections)) {}

    const QList<DetailLayoutSection> &sections() const { return m_sections; }
    bool isIndexPathValid(IndexPath indexPath) const;
    std::optional<QRect> sectionItemForIndexPath(IndexPath indexPath) const;
    /// Only the section counts; nothing for a section without a header.
    std::optional<QRect> sectionHeaderItemForIndexPath(IndexPath indexPath) const;

private:
    QList<DetailLayoutSection> m_sections;
};

/// One batch of changes to a detail page: its frames before and after, and what was inserted, removed and reloaded,
/// as the batch named them. The two layouts are matched by index path alone.
struct LFDetailLayoutDataSourceChange {
    explicit LFDetailLayoutDataSourceChange(LFDetailLayoutDataSource source) : oldSource(std::move(source)) {}

    void addNewIndexPath(IndexPath indexPath) { insertedIndexPaths.append(indexPath); }
    void removeOldIndexPath(IndexPath indexPath) { removedIndexPaths.append(indexPath); }
    void addNewSectionIndex(int section) { insertedSectionIndices.append(section); }
    void removeOldSectionIndex(int section) { removedSectionIndices.append(section); }
    void reloadOldIndexPath(IndexPath indexPath) { reloadedIndexPaths.append(indexPath); }

    bool isIndexPathNewItem(IndexPath indexPath) const { return insertedIndexPaths.contains(indexPath); }
    bool isIndexPathRemoved(IndexPath indexPath) const { return removedIndexPaths.contains(indexPath); }
    bool isIndexPathReloaded(IndexPath indexPath) const { return reloadedIndexPaths.contains(indexPath); }
    bool isSectionIndexNew(int section) const { return insertedSectionIndices.contains(section); }
    bool isSectionIndexRemoved(int section) const { return removedSectionIndices.contains(section); }

    std::optional<QRect> oldSectionItemForOldIndexPath(IndexPath indexPath) const {
        return oldSource.sectionItemForIndexPath(indexPath);
    }
    std::optional<QRect> newSectionItemForNewIndexPath(IndexPath indexPath) const {
        return newSource.sectionItemForIndexPath(indexPath);
    }
    std::optional<QRect> oldSectionHeaderItemForOldIndexPath(IndexPath indexPath) const {
        return oldSource.sectionHeaderItemForIndexPath(indexPath);
    }

    LFDetailLayoutDataSource oldSource;
    /// Empty until the layout has laid the page out after the batch.
    LFDetailLayoutDataSource newSource;
    /// What came is numbered as after the batch; what went or was reloaded, as before it.
    QList<IndexPath> insertedIndexPaths;
    QList<IndexPath> removedIndexPaths;
    QList<int> insertedSectionIndices;
    QList<int> removedSectionIndices;
    QList<IndexPath> reloadedIndexPaths;
};

} // namespace qh
