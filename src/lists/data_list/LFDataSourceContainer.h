#pragma once

#include "kit/scrolling/Changeset.h"
#include "kit/scrolling/Delegate.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <functional>

namespace qh {

class ItemView;

struct LFDataSourceItem {
    virtual ~LFDataSourceItem() = default;
    /// A row whose identifier is empty is shown, but can never be found, updated or removed.
    virtual QString uniqueIdentifier() const = 0;
};

struct LFDataSourceSection {
    virtual ~LFDataSourceSection() = default;
    virtual QString uniqueIdentifier() const = 0;
    virtual bool shouldContainItem(const LFDataSourceItem &item) const = 0;
};

using LFDataSourceItemPtr = std::shared_ptr<LFDataSourceItem>;
using LFDataSourceItems = QList<LFDataSourceItemPtr>;
using LFDataSourceSectionPtr = std::shared_ptr<LFDataSourceSection>;

/// Orders a container's rows and sections. Both tests answer false for equal keys.
struct LFDataSourceContainerDatasource : Delegate {
    /// Makes the section for a row that no section wants. Null puts the row into the first section, which then needs
    /// no section object.
    virtual LFDataSourceSectionPtr sectionForItem(const LFDataSourceItemPtr &) { return nullptr; }
    virtual bool isItemBeforeItem(const LFDataSourceItem &, const LFDataSourceItem &) const { return false; }
    virtual bool isSectionBeforeSection(const LFDataSourceSection &, const LFDataSourceSection &) const {
        return false;
    }
    /// Whether the rows' test is a true order, so that a place can be found by bisection. Otherwise a row goes before
    /// the first one that it claims to precede.
    virtual bool hasConsistentItemOrder() const { return false; }
};

/// What one merge or trim did.
struct LFDataSourceChangeset : Changeset {
    /// Updates the table or collection that shows the container.
    void sendChangesTo(ItemView &view, bool animated = true) const;
};

/// Where a row stands in its section. A lone row is both first and last.
struct CellPosition {
    bool isFirst = false;
    bool isLast = false;

    bool operator==(const CellPosition &) const = default;
};

/// The rows of a list, in sections and in order. It merges batches of changes and describes what they did.
/// Main thread only.
class LFDataSourceContainer {
public:
    explicit LFDataSourceContainer(LFDataSourceContainerDatasource *datasource = nullptr) : m_datasource(datasource) {}

    void setDatasource(LFDataSourceContainerDatasource *datasource) { m_datasource = datasource; }

    int numberOfSections() const { return int(m_groups.size()); }
    /// Zero for a section that does not exist.
    int numberOfItemsInSection(int section) const { return int(sectionItemsForIndex(section).size()); }
    int totalNumberOfItems() const;

    // What is not there is null, absent or empty.
    LFDataSourceItemPtr itemAtIndexPath(IndexPath indexPath) const;
    LFDataSourceItemPtr itemWithUniqueIdentifier(const QString &identifier) const;
    /// Of the row with the same identifier.
    std::optional<IndexPath> indexPathForItem(const LFDataSourceItem &item) const;
    LFDataSourceItemPtr firstItem() const { return itemAtIndexPath({}); }
    LFDataSourceItemPtr lastItem() const;
    LFDataSourceSectionPtr sectionForIndex(int section) const;
    LFDataSourceItems sectionItemsForIndex(int section) const;
    std::optional<int> indexForSection(const LFDataSourceSection &section) const;
    /// The first section that wants the row.
    std::optional<int> sectionIndexForItem(const LFDataSourceItem &item) const;
    CellPosition cellPositionForIndexPath(IndexPath indexPath) const;

    QList<LFDataSourceSectionPtr> sectionObjects() const;
    /// Every row of that class, section by section.
    template <class Item = LFDataSourceItem>
    QList<std::shared_ptr<Item>> items() const {
        QList<std::shared_ptr<Item>> found;
        for (const Group &group : m_groups) {
            for (const LFDataSourceItemPtr &item : group.items) {
                if (auto match = std::dynamic_pointer_cast<Item>(item))
                    found.append(std::move(match));
            }
        }
        return found;
    }

    /// A known row is replaced where it stands unless it now belongs elsewhere; a new one goes after those it ties
    /// with. Of rows that share an identifier the first counts, and a removal outweighs an update.
    LFDataSourceChangeset addOrUpdateItems(const LFDataSourceItems &items, const LFDataSourceItems &itemsToRemove = {});
    /// Drops rows from one end until at most `count` are left.
    LFDataSourceChangeset trimSizeTo(int count, bool removeFromTop);
    /// Call it after changing the identifier of a row that is in the container.
    void refreshIndexPaths();

    // Measured sizes, by identifier. They outlast their rows; clear them when the width changes.
    void cacheItem(const LFDataSourceItem &item, std::optional<QSize> size);
    std::optional<QSize> cachedSizeForItem(const LFDataSourceItem &item) const;
    void cacheSection(const LFDataSourceSection &section, std::optional<QSize> size);
    std::optional<QSize> cachedSizeForSection(const LFDataSourceSection &section) const;
    void clearSizeCache();

private:
    struct Group {
        LFDataSourceSectionPtr section;
        LFDataSourceItems items;
        /// Made by the merge that is under way.
        bool isNew = false;
    };
    using Sections = QList<LFDataSourceSectionPtr>;

    bool fitsAt(const LFDataSourceItem &item, IndexPath indexPath) const;
    /// Removes the changeset's rows and adds the sections that this empties to it. Answers those sections.
    Sections removeRows(LFDataSourceChangeset &changes);
    void insertRows(const LFDataSourceItems &items, const Sections &spareSections, LFDataSourceChangeset &changes);
    Group &groupForItem(const LFDataSourceItemPtr &item, const Sections &spareSections);
    qsizetype newIndexForItem(const LFDataSourceItem &item, const LFDataSourceItems &items) const;
    qsizetype newIndexForSection(const LFDataSourceSection &section) const;

    DelegateRef<LFDataSourceContainerDatasource> m_datasource;
    QList<Group> m_groups;
    QHash<QString, IndexPath> m_indexPathsForItems;
    QHash<QString, std::optional<QSize>> m_itemSizeCache;
    QHash<QString, std::optional<QSize>> m_sectionSizeCache;
};

} // namespace qh
