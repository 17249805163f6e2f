/*
 * Arranges the sections of a detail page from top to bottom and tells the collection view where
 * elements start and end during an animated change. For a batch, prepareForChanges records the old
 * frames and the changed indexes, then prepare builds the new frames and completes that record.
 * The methods for appearing and disappearing elements read the record, while the others answer
 * from the current frames alone. Where they return nothing, the layout names no position of its
 * own.
 */
#include "detail/layout/LFDetailLayout.h"

#include "kit/scrolling/ItemView.h"

namespace qh {
namespace {

LayoutAttributes cellAttributes(IndexPath indexPath, const QRect &frame, qreal alpha = 1) {
    return {.indexPath = indexPath, .frame = frame, .alpha = alpha};
}

LayoutAttributes headerAttributes(int section, const QRect &frame, qreal alpha = 1) {
    return {.indexPath = {section, 0}, .frame = frame, .kind = kSectionHeader, .alpha = alpha};
}

} // namespace

LFDetailLayoutDataSource LFDetailLayout::buildDataSource() {
    QList<DetailLayoutSection> sections;
    const int width = collectionView()->width();
    int top = 0;
    // Asking the delegate may empty its size cache for a new width, so the contents are fetched
    // once per build and each section is laid out in turn.
    for (const auto &content : m_delegate->sectionContents(width)) {
        sections.append(DetailLayoutSection::layOut(content, top, width));
        // Computed from y and height, because QRect::bottom() is one less than their sum and the
        // sections would overlap by a pixel.
        top = sections.last().frame.y() + sections.last().frame.height();
    }
    return LFDetailLayoutDataSource(std::move(sections));
}

void LFDetailLayout::prepare() {
    // Any pass that no batch asked for, after a new size or a cell's new height, begins a batch of its own that names
    // nothing, so that what it brings into view takes the view's own way in.
    if (!std::exchange(m_isChangePending, false))
        m_datasourceChange.emplace(m_datasource);
    // By now the change holds a copy of the former frames. Replacing m_datasource any earlier
    // would make old and new the same, and nothing would appear to move.
    m_datasource = buildDataSource();
    m_datasourceChange->newSource = m_datasource;
}

// Has to run before prepare, while m_datasource still describes the page as it was. Added paths
// and sections count in the new order, removed and reloaded ones in the old. The flag tells the
// next prepare to complete this change and not to begin an empty one.
void LFDetailLayout::prepareForChanges(const Changeset &changes) {
    LFDetailLayoutDataSourceChange change(m_datasource);
    for (const IndexPath &indexPath : changes.addedIndexPaths)
        change.addNewIndexPath(indexPath);
    for (const IndexPath &indexPath : changes.removedIndexPaths)
        change.removeOldIndexPath(indexPath);
    for (const int section : changes.addedSectionIndexes)
        change.addNewSectionIndex(section);
    for (const int section : changes.removedSectionIndexes)
        change.removeOldSectionIndex(section);
    for (const IndexPath &indexPath : changes.changedIndexPaths)
        change.reloadOldIndexPath(indexPath);
    m_datasourceChange = std::move(change);
    m_isChangePending = true;
}

std::optional<LayoutAttributes>
LFDetailLayout::initialAttributesForAppearingElement(const LayoutAttributes &element) const {
    if (!m_datasourceChange)
        return std::nullopt;
    const LFDetailLayoutDataSourceChange &change = *m_datasourceChange;
    const IndexPath at = element.indexPath;
    // Only the header of a new section gets a start, its own final frame at full opacity, so it
    // neither moves nor fades in.
    if (!element.isItem()) {
        const auto header =
            change.isSectionIndexNew(at.section) ? m_datasource.sectionHeaderItemForIndexPath(at) : std::nullopt;
        return header ? std::optional(headerAttributes(at.section, *header)) : std::nullopt;
    }
    // An item that takes the place of another starts from where that one stood; the items of a new section are
    // simply there.
    std::optional<QRect> start;
    // An item inserted at {0, 1} starts from the frame of the old item 1, which itself moves on.
    // If no old frame is found for the path, as can happen at the end of a section, the function
    // returns nothing.
    if (change.isIndexPathNewItem(at))
        start = change.oldSectionItemForOldIndexPath(at);
    else if (change.isSectionIndexNew(at.section))
        start = m_datasource.sectionItemForIndexPath(at);
    else if (change.isIndexPathReloaded(at))
        start = change.oldSectionItemForOldIndexPath(at);
    return start ? std::optional(cellAttributes(at, *start)) : std::nullopt;
}

std::optional<LayoutAttributes>
LFDetailLayout::finalAttributesForDisappearingElement(const LayoutAttributes &element) const {
    // The change outlives its batch until the next prepare replaces it, so an element is matched
    // against the latest change.
    if (!m_datasourceChange || !collectionView())
        return std::nullopt;
    const LFDetailLayoutDataSourceChange &change = *m_datasourceChange;
    const IndexPath at = element.indexPath;
    // A header goes only with its whole section, fading to opacity 0 where it stood. The header of
    // a section that stays gets no attributes here.
    if (!element.isItem()) {
        const auto header =
            change.isSectionIndexRemoved(at.section) ? change.oldSectionHeaderItemForOldIndexPath(at) : std::nullopt;
        return header ? std::optional(headerAttributes(at.section, *header, 0)) : std::nullopt;
    }
    // What goes fades where it stood; a reloaded item's former cell goes along to the item's new place.
    if (change.isIndexPathRemoved(at) || change.isSectionIndexRemoved(at.section)) {
        const auto end = change.oldSectionItemForOldIndexPath(at);
        return end ? std::optional(cellAttributes(at, *end, 0)) : std::nullopt;
    }
    // Mirrors the reloaded case for appearing items: the new cell starts at the old frame and the
    // former one ends at the new frame, so both travel the same way and seem to be one cell that
    // changes its height.
    if (change.isIndexPathReloaded(at)) {
        const auto end = change.newSectionItemForNewIndexPath(at);
        return end ? std::optional(cellAttributes(at, *end)) : std::nullopt;
    }
    return std::nullopt;
}

// The last section's lower edge is the page's height, as sections are stacked without gaps and
// every frame includes its header and margins.
QSize LFDetailLayout::contentSize() const {
    const QList<DetailLayoutSection> &sections = m_datasource.sections();
    if (sections.isEmpty())
        return {0, 0};
    const QRect &last = sections.last().frame;
    return {last.width(), last.y() + last.height()};
}

QList<LayoutAttributes> LFDetailLayout::attributesInRect(const QRect &rect) const {
    QList<LayoutAttributes> found;
    const QList<DetailLayoutSection> &sections = m_datasource.sections();
    for (int index = 0; index < sections.size(); ++index) {
        const DetailLayoutSection &section = sections[index];
        // A section's frame encloses its header and items, so one outside the rectangle is skipped
        // without looking at its items.
        if (!section.frame.intersects(rect))
            continue;
        if (section.header && section.header->intersects(rect))
            found.append(headerAttributes(index, *section.header));
        for (int item = 0; item < section.items.size(); ++item) {
            if (section.items[item].intersects(rect))
                found.append(cellAttributes({index, item}, section.items[item]));
        }
    }
    return found;
}

// Returns nothing for a path that has no frame, so callers have to check the result.
std::optional<LayoutAttributes> LFDetailLayout::attributesForItem(IndexPath indexPath) const {
    const auto frame = m_datasource.sectionItemForIndexPath(indexPath);
    return frame ? std::optional(cellAttributes(indexPath, *frame)) : std::nullopt;
}

// A page has no other kind of supplementary view.
std::optional<LayoutAttributes> LFDetailLayout::attributesForSupplementaryView(const QString &,
                                                                               IndexPath indexPath) const {
    const auto header = m_datasource.sectionHeaderItemForIndexPath(indexPath);
    return header ? std::optional(headerAttributes(indexPath.section, *header)) : std::nullopt;
}

} // namespace qh
