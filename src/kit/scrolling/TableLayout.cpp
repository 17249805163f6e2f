/*
 * Numbers everything in a table from top to bottom as elements, and keeps their heights in a tree
 * of sums that turns an element into a position and back. prepare() builds the numbering with
 * guessed heights, carrying over what was measured before. attributesInRect() then offers what is
 * in view, and setMeasuredHeight() replaces a guess by the real height, which moves all that lies
 * below. m_heights, m_isMeasured and m_isSettled are indexed by element and must stay equally
 * long, and m_sectionStarts must match them.
 */
#include "kit/scrolling/TableLayout.h"

#include "kit/scrolling/TableView.h"

#include <bit>

namespace qh {

// Node n is numbered from 1 and sums the n & -n heights that end with entry n - 1. Each node hands
// its finished sum to its parent, so building takes linear time: {5, 3, 4, 2} gives the sums 5, 8,
// 4, 14. The size is read from m_heights, which therefore has to be declared before m_sums.
HeightIndex::HeightIndex(std::vector<int> heights) : m_heights(std::move(heights)), m_sums(m_heights.size() + 1) {
    for (int node = 1; node <= count(); ++node) {
        m_sums[node] += m_heights[node - 1];
        if (const int parent = node + (node & -node); parent <= count())
            m_sums[parent] += m_sums[node];
    }
}

// Only the nodes whose range holds the entry are touched: of four entries, changing the one at
// index 2 updates nodes 3 and 4.
void HeightIndex::setHeight(int index, int height) {
    const int growth = height - std::exchange(m_heights[index], height);
    for (int node = index + 1; node <= count(); node += node & -node)
        m_sums[node] += growth;
}

void HeightIndex::insert(int index, int count, int height) {
    if (count <= 0)
        return;
    m_heights.insert(m_heights.begin() + index, count, height);
    m_sums.resize(m_heights.size() + 1);
    // Node n sums the entries after n - (n & -n) up to n, so the nodes up to the index keep their sums, and those after
    // it are summed again from running totals.
    std::vector<int> totals(this->count() - index + 1);
    // totals[i] is the height of the first index + i entries. The first can come from top()
    // because it reads only nodes that kept their sums.
    totals[0] = top(index);
    const auto totalAt = [&](int node) { return node >= index ? totals[node - index] : top(node); };
    for (int node = index + 1; node <= this->count(); ++node) {
        totals[node - index] = totals[node - index - 1] + m_heights[node - 1];
        m_sums[node] = totals[node - index] - totalAt(node - (node & -node));
    }
}

// Sums the heights before the index, so top(count()) is the height of everything. top(6) adds
// nodes 6 and 4, which cover entries 4 to 5 and 0 to 3.
int HeightIndex::top(int index) const {
    int sum = 0;
    for (int node = index; node > 0; node -= node & -node)
        sum += m_sums[node];
    return sum;
}

// Goes down the tree in halving strides, skipping a node's entries while they end above what is
// left of the position. With heights {5, 3, 4, 2}, position 8 gives 1, as the second entry ends
// right on it, and 9 gives 2. Heights must not be negative for this to hold, and an empty index
// gives 0.
int HeightIndex::countAbove(int position) const {
    int node = 0;
    for (int stride = int(std::bit_floor(m_heights.size())); stride > 0; stride /= 2) {
        if (node + stride <= count() && m_sums[node + stride] < position) {
            node += stride;
            position -= m_sums[node];
        }
    }
    return node;
}

// Kept for the next prepare(), which takes the changes out again so that they count only once.
void TableLayout::prepareForChanges(const Changeset &changes) {
    m_changes = changes;
}

void TableLayout::prepare() {
    const int rowGuess = m_table.m_rowHeight >= 0 ? m_table.m_rowHeight : m_table.m_estimatedRowHeight;
    const Guesses guesses{rowGuess, m_table.m_headerHeight, m_table.m_footerHeight};
    const int width = m_table.size().shrunkBy(m_table.contentInset()).width();
    const auto changeset = std::exchange(m_changes, std::nullopt);
    // A message list grows at its end one row at a time, which must not cost what the whole list does.
    if (changeset && m_guesses == guesses && m_width == width && appendRows(*changeset, rowGuess)) {
        // Every element has to be settled anew after a prepare, even where its height is kept.
        m_isSettled.assign(m_heights.count(), false);
        return;
    }
    m_guesses = guesses;
    // Element 0 is the table's header and the last one its footer. Two sections of 2 and 1 rows
    // give nine elements, with section starts 1, 5 and 8: the headers at 1 and 5, the section
    // footers at 4 and 7, the table's footer at 8.
    std::vector<int> heights{0};
    std::vector<int> starts;
    for (int section = 0, count = m_table.numberOfSections(); section < count; ++section) {
        starts.push_back(int(heights.size()));
        // A negative height, which asks for measuring, starts as 0; attributesInRect() still
        // offers such an element until it is settled.
        heights.push_back(std::max(0, m_table.m_headerHeight));
        heights.insert(heights.end(), m_table.numberOfItems(section), rowGuess);
        heights.push_back(std::max(0, m_table.m_footerHeight));
    }
    starts.push_back(int(heights.size()));
    heights.push_back(0);

    // What was measured before is the best guess now.
    std::vector<bool> measured(heights.size(), false);
    // Unmeasured elements keep the new guess, so a changed estimate reaches them.
    const auto carry = [&](int before, int after) {
        if (m_isMeasured[before]) {
            heights[after] = m_heights.height(before);
            measured[after] = true;
        }
    };
    const auto changes = changeset ? std::optional<Renumbering>(*changeset) : std::nullopt;
    if (m_heights.count() > 0) {
        carry(0, 0);
        carry(m_heights.count() - 1, int(heights.size()) - 1);
    }
    for (int section = 0; section < sectionCount(); ++section) {
        // Without a changeset sections and rows are matched by their position; with one, each old
        // number is translated to its new one.
        const auto moved = changes ? changes->sectionAfter(section) : std::optional(section);
        if (!moved || *moved >= int(starts.size()) - 1)
            continue;
        const int header = m_sectionStarts[section], footer = m_sectionStarts[section + 1] - 1;
        const int newHeader = starts[*moved], newFooter = starts[*moved + 1] - 1;
        carry(header, newHeader);
        carry(footer, newFooter);
        const int rows = footer - header - 1, newRows = newFooter - newHeader - 1;
        const std::vector<int> rowsAfter = changes ? changes->rowsAfter(section, rows) : std::vector<int>();
        for (int row = 0; row < rows; ++row) {
            const int after = changes ? rowsAfter[row] : row;
            if (after >= 0 && after < newRows)
                carry(header + 1 + row, newHeader + 1 + after);
        }
    }
    // The old starts are needed until here, as sectionCount() and the loop above read them.
    m_sectionStarts = std::move(starts);
    m_isMeasured = std::move(measured);
    // The size has to be read before the next statements move heights away.
    m_isSettled.assign(heights.size(), false);
    m_heights = HeightIndex(std::move(heights));
    m_width = width;
}

// Checks everything before it changes anything, so that after a false prepare() can still rebuild
// from the old state. m_isSettled is left to prepare(), which resets it at the new length.
bool TableLayout::appendRows(const Changeset &changes, int rowGuess) {
    if (!changes.removedIndexPaths.isEmpty() || !changes.removedSectionIndexes.isEmpty() ||
        !changes.addedSectionIndexes.isEmpty() || changes.addedIndexPaths.isEmpty() ||
        m_table.numberOfSections() != sectionCount())
        return false;
    const int section = changes.addedIndexPaths.front().section;
    if (section < 0 || section >= sectionCount())
        return false;
    const int footer = m_sectionStarts[section + 1] - 1;
    const int rows = footer - m_sectionStarts[section] - 1;
    const int added = int(changes.addedIndexPaths.size());
    if (m_table.numberOfItems(section) != rows + added)
        return false;
    // Each new row must be one of those after the old ones: then they fill that room, whatever their order.
    std::vector<bool> taken(added, false);
    for (const IndexPath &indexPath : changes.addedIndexPaths) {
        // With 3 old rows, new rows 4 and 3 take places 1 and 0. A repeated row, or one put among
        // the old ones, fails.
        const int place = indexPath.row - rows;
        if (indexPath.section != section || place < 0 || place >= added || taken[place])
            return false;
        taken[place] = true;
    }
    // The rows go in before the section's footer, which moves down by their number, as do all
    // later starts including the table's footer.
    m_heights.insert(footer, added, rowGuess);
    m_isMeasured.insert(m_isMeasured.begin() + footer, added, false);
    for (int later = section + 1; later < int(m_sectionStarts.size()); ++later)
        m_sectionStarts[later] += added;
    return true;
}

QSize TableLayout::contentSize() const {
    return {m_width, m_heights.top(m_heights.count())};
}

// With starts {1, 5, 8}, element 0 gives -1 for the table's header, 4 gives 0, and 8 gives 2,
// which equals sectionCount() and stands for the table's footer.
int TableLayout::sectionOf(int element) const {
    return int(std::ranges::upper_bound(m_sectionStarts, element) - m_sectionStarts.begin()) - 1;
}

// An empty kind stands for a row. The index path is ignored for the table's own header and footer,
// and a row outside its section gives nothing.
std::optional<int> TableLayout::find(const QString &kind, IndexPath indexPath) const {
    if (kind == kTableHeader || kind == kTableFooter)
        return kind == kTableHeader ? 0 : m_sectionStarts.back();
    if (indexPath.section < 0 || indexPath.section >= sectionCount())
        return std::nullopt;
    const int header = m_sectionStarts[indexPath.section];
    const int footer = m_sectionStarts[indexPath.section + 1] - 1;
    if (!kind.isEmpty())
        return kind == kSectionHeader ? header : footer;
    const int row = header + 1 + indexPath.row;
    return row > header && row < footer ? std::optional(row) : std::nullopt;
}

LayoutAttributes TableLayout::attributesAt(int element) const {
    LayoutAttributes attributes{.frame = {0, m_heights.top(element), m_width, m_heights.height(element)},
                                .isSelfSizing = true};
    const int section = sectionOf(element);
    if (section < 0 || section == sectionCount()) {
        attributes.kind = section < 0 ? kTableHeader : kTableFooter;
        attributes.indexPath = {kNoSection, 0};
    } else if (element == m_sectionStarts[section] || element == m_sectionStarts[section + 1] - 1) {
        attributes.kind = element == m_sectionStarts[section] ? kSectionHeader : kSectionFooter;
        attributes.indexPath = {section, 0};
        // Lifts section headers and footers over the rows, which pass beneath a pinned header.
        attributes.zIndex = 1;
    } else {
        attributes.indexPath = {section, element - m_sectionStarts[section] - 1};
    }
    return attributes;
}

// In a plain table the header stays at the visible top edge within its own section. With its place
// at 100, a height of 30 and the section's footer at 500, an edge at 300 puts it at 300, and one
// at 490 puts it at 470, pushed up by the footer. The lower bound cannot exceed the upper, as no
// row has a negative height.
LayoutAttributes TableLayout::pinnedHeader(int section) const {
    LayoutAttributes header = attributesAt(m_sectionStarts[section]);
    if (m_table.tableStyle() == TableView::Style::Plain) {
        const int edge = m_table.contentOffset().y() + m_table.contentInset().top();
        const int lowest = m_heights.top(m_sectionStarts[section + 1] - 1) - header.frame.height();
        header.frame.moveTop(std::clamp(edge, header.frame.top(), lowest));
    }
    return header;
}

QList<LayoutAttributes> TableLayout::attributesInRect(const QRect &rect) const {
    QList<LayoutAttributes> found;
    // Something without height may yet turn out to have one, so it is offered until that is settled.
    const auto offer = [&](int element, const LayoutAttributes &attributes) {
        const int bottom = attributes.frame.top() + attributes.frame.height();
        if (attributes.frame.height() > 0 ? bottom > rect.top() : !m_isSettled[element])
            found << attributes;
    };
    // The first element may end right on the rectangle's top: offer() drops it if it has height,
    // but an unsettled one without height must not be missed.
    const int first = m_heights.countAbove(rect.top());
    // The header of a section that began further up is not among the elements walked below, yet it
    // may be pinned into view.
    if (const int section = sectionOf(first);
        section >= 0 && section < sectionCount() && m_sectionStarts[section] < first)
        offer(m_sectionStarts[section], pinnedHeader(section));
    for (int element = first; element < m_heights.count(); ++element) {
        const LayoutAttributes attributes = attributesAt(element);
        // QRect::bottom() is the last pixel inside, so an element without height that sits right
        // on the lower edge is let through. For a rectangle from 0 to 99 that is one at 100, where
        // a row with height ends the walk.
        if (attributes.frame.top() > rect.bottom() + (attributes.frame.height() == 0))
            break;
        offer(element, attributes.kind == kSectionHeader ? pinnedHeader(attributes.indexPath.section) : attributes);
    }
    return found;
}

std::optional<LayoutAttributes> TableLayout::attributesForItem(IndexPath indexPath) const {
    return attributesForSupplementaryView({}, indexPath);
}

std::optional<LayoutAttributes> TableLayout::attributesForSupplementaryView(const QString &kind,
                                                                            IndexPath indexPath) const {
    const auto element = find(kind, indexPath);
    // Before the first prepare() there are no heights, though find() already answers for the
    // table's header and footer. A section header is given at its own place here, not where it is
    // pinned.
    return element && *element < m_heights.count() ? std::optional(attributesAt(*element)) : std::nullopt;
}

// The delegate's answer goes before the table's setting, and a negative result means that the view
// has to be measured. Nobody is asked about the table's own header and footer, which keep
// kAutomaticHeight.
std::optional<int> TableLayout::knownHeight(const LayoutAttributes &attributes) {
    const auto &delegate = m_table.m_delegate;
    const IndexPath indexPath = attributes.indexPath;
    int height = kAutomaticHeight;
    if (attributes.isItem())
        height = delegate->heightForRow(m_table, indexPath).value_or(m_table.m_rowHeight);
    else if (attributes.kind == kSectionHeader)
        height = delegate->heightForHeader(m_table, indexPath.section).value_or(m_table.m_headerHeight);
    else if (attributes.kind == kSectionFooter)
        height = delegate->heightForFooter(m_table, indexPath.section).value_or(m_table.m_footerHeight);
    return height >= 0 ? std::optional(height) : std::nullopt;
}

// True only when the height changed and so moved what lies below. The element is settled either
// way, so one that measures 0 is not offered again.
bool TableLayout::setMeasuredHeight(const LayoutAttributes &attributes, int height) {
    const auto element = find(attributes.kind, attributes.indexPath);
    if (!element)
        return false;
    m_isSettled[*element] = true;
    m_isMeasured[*element] = true;
    if (m_heights.height(*element) == height)
        return false;
    m_heights.setHeight(*element, height);
    return true;
}

// A pinned header can lie over any row of its section. Without pinning it counts only for row 0,
// which it stands directly above.
int TableLayout::pinnedHeightAbove(IndexPath indexPath) const {
    const auto header = find(kSectionHeader, indexPath);
    return header && (m_table.tableStyle() == TableView::Style::Plain || indexPath.row == 0) ? m_heights.height(*header)
                                                                                             : 0;
}

} // namespace qh
