/*
 * Arranges sections as a stack of lines: a header, the items wrapped into lines, and a footer. All
 * the work is done as if scrolling were vertical; sizes and rectangles are turned on the way in
 * and out for the horizontal case. prepare() builds the elements and lines in order, and
 * stackLines() then gives them their tops. Lookups rely on that order, and a newly measured height
 * restacks only from its own line down.
 */
#include "kit/scrolling/FlowLayout.h"

#include "kit/scrolling/ItemView.h"

#include <span>

namespace qh {

// Turning twice gives the original, so the same call serves both directions.
QSize FlowLayout::turned(QSize size) const {
    return scrollDirection == Qt::Vertical ? size : size.transposed();
}

QRect FlowLayout::turned(const QRect &rect) const {
    return scrollDirection == Qt::Vertical ? rect : QRect(rect.topLeft().transposed(), rect.size().transposed());
}

void FlowLayout::prepare() {
    m_elements.clear();
    m_lines.clear();
    // Holds one entry more than there are sections, so that each section ends where the next entry
    // starts. A header and three items followed by a section of two items give 0, 4, 6.
    m_sectionStarts = {0};
    m_breadth = turned(collectionView()->size().shrunkBy(collectionView()->contentInset())).width();
    // The space owed before the next line, handed on from section to section. What is left after
    // the last one becomes the end gap.
    int gap = 0;
    for (int section = 0, count = collectionView()->numberOfSections(); section < count; ++section) {
        addSupplementaryLine(kSectionHeader, section,
                             headerExtentForSection ? headerExtentForSection(section) : headerExtent, gap);
        addItemLines(section, gap);
        addSupplementaryLine(kSectionFooter, section,
                             footerExtentForSection ? footerExtentForSection(section) : footerExtent, gap);
        m_sectionStarts.push_back(int(m_elements.size()));
    }
    m_endGap = gap;
    stackLines(0);
}

void FlowLayout::addElement(const QString &kind, IndexPath indexPath, QSize size) {
    const bool isSelfSizing = size.height() == kAutomaticHeight && scrollDirection == Qt::Vertical;
    if (isSelfSizing) {
        // A height measured earlier outlives a new prepare(), so the element does not fall back to
        // the estimate.
        const auto measured = m_measuredHeights.find({kind, indexPath});
        size.setHeight(measured == m_measuredHeights.end() ? estimatedHeight : std::max(1, measured->second));
    }
    m_elements.push_back({.indexPath = indexPath, .frame = {{}, size}, .kind = kind, .isSelfSizing = isSelfSizing});
}

void FlowLayout::addSupplementaryLine(const QString &kind, int section, int extent, int &gap) {
    // An extent of 0 means no element at all, and the pending gap passes to whatever comes next.
    if (extent == 0)
        return;
    m_lines.push_back({.first = int(m_elements.size()), .count = 1, .gapBefore = std::exchange(gap, 0)});
    addElement(kind, {section, 0}, {m_breadth, extent});
}

void FlowLayout::addItemLines(int section, int &gap) {
    const int count = collectionView()->numberOfItems(section);
    // A section without items leaves out its insets too.
    if (count == 0)
        return;
    QMargins inset = insetForSection ? insetForSection(section) : sectionInset;
    // Swaps the margins to match the turned axes: the top inset becomes the left one.
    if (scrollDirection == Qt::Horizontal)
        inset = {inset.top(), inset.left(), inset.bottom(), inset.right()};
    const QSize room = turned(collectionView()->size().shrunkBy(collectionView()->contentInset())).shrunkBy(inset);

    const int first = int(m_elements.size());
    for (int row = 0; row < count; ++row) {
        QSize size = turned(sizeForItem ? sizeForItem({section, row}) : itemSize);
        // A room of 320 with three items per line and a spacing of 10 gives (320 - 20) / 3 = 100
        // each.
        if (itemsPerLine > 0)
            size.setWidth((room.width() - (itemsPerLine - 1) * interitemSpacing) / itemsPerLine);
        // A width of 0 or less takes the whole line, and a wider item is cut to the room, so that
        // even one item alone fits.
        size.setWidth(size.width() > 0 ? std::min(size.width(), room.width()) : room.width());
        addElement({}, {section, row}, {size.width(), size.height() == 0 ? room.height() : size.height()});
    }

    gap += inset.top();
    qreal spacing = interitemSpacing;
    const auto widthAt = [this](int element) { return m_elements[element].frame.width(); };
    // Takes as many items as fit, then shares out the slack. In a room of 340, five items of 100
    // with a spacing of 10 make a line of three with 20 left over, so the spacing grows to 20 and
    // they stand at 0, 120 and 240. The last two keep that spacing and stand at 0 and 120.
    for (int start = first, end = first + count; start < end;) {
        int next = start + 1;
        int used = widthAt(start);
        while (next < end && used + interitemSpacing + widthAt(next) <= room.width())
            used += interitemSpacing + widthAt(next++);
        // A last line that is not full keeps to the columns of the line before.
        const int slack = room.width() - used;
        // The last line counts as full when another item as wide as its last would not fit.
        const bool isFull = next < end || slack < interitemSpacing + widthAt(next - 1);
        // A line that is not full keeps the spacing of the line before, unless that would push its
        // items past the room.
        if (isFull && next - start > 1)
            spacing = interitemSpacing + qreal(slack) / (next - start - 1);
        else if (used + (spacing - interitemSpacing) * (next - start - 1) > room.width())
            spacing = interitemSpacing;
        // A single item that fills its line is centred. On a last line below a line of several it
        // stays left, in their first column. The test for the first line must precede
        // m_lines.back(), which would otherwise be a line of another section or none.
        const bool standsAlone =
            isFull && next - start == 1 && (next < end || start == first || m_lines.back().count == 1);
        qreal left = inset.left() + (standsAlone ? slack / 2 : 0);
        for (int element = start; element < next; ++element) {
            // Rounds each place from the exact sum, so that fractions of the spacing do not add up
            // along the line.
            m_elements[element].frame.moveLeft(qRound(left));
            left += widthAt(element) + spacing;
        }
        m_lines.push_back({.first = start, .count = next - start, .gapBefore = std::exchange(gap, lineSpacing)});
        start = next;
    }
    // Replaces the line spacing that the last line left behind.
    gap = inset.bottom();
}

// The lines before `firstLine` must have been stacked already, as the first top follows from the
// bottom above it. Each line is as tall as its tallest element, and shorter ones sit at its top.
void FlowLayout::stackLines(size_t firstLine) {
    int bottom = firstLine == 0 ? 0 : m_lines[firstLine - 1].top + m_lines[firstLine - 1].height;
    for (Line &line : std::span(m_lines).subspan(firstLine)) {
        line.top = bottom + line.gapBefore;
        line.height = 0;
        for (LayoutAttributes &element : std::span(m_elements).subspan(line.first, line.count)) {
            element.frame.moveTop(line.top);
            line.height = std::max(line.height, element.frame.height());
        }
        bottom = line.top + line.height;
    }
}

QSize FlowLayout::contentSize() const {
    return turned(QSize(m_breadth, m_lines.empty() ? 0 : m_lines.back().top + m_lines.back().height + m_endGap));
}

LayoutAttributes FlowLayout::attributesAt(int element) const {
    LayoutAttributes attributes = m_elements[element];
    attributes.frame = turned(attributes.frame);
    return attributes;
}

QList<LayoutAttributes> FlowLayout::attributesInRect(const QRect &rect) const {
    const QRect area = turned(rect);
    QList<LayoutAttributes> found;
    // Skips by binary search the lines that end above the area; the walk then stops at the first
    // line that starts below it.
    auto line =
        std::ranges::partition_point(m_lines, [&](const Line &line) { return line.top + line.height <= area.top(); });
    for (; line != m_lines.end() && line->top <= area.bottom(); ++line) {
        for (int element = line->first; element < line->first + line->count; ++element)
            found << attributesAt(element);
    }
    return found;
}

std::optional<int> FlowLayout::find(const QString &kind, IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section + 1 >= std::ssize(m_sectionStarts) || indexPath.row < 0)
        return std::nullopt;
    const int start = m_sectionStarts[indexPath.section];
    const int end = m_sectionStarts[indexPath.section + 1];
    if (start == end)
        return std::nullopt;
    // Items start one later when the section has a header: with a start of 4, row 2 is element 4 +
    // 1 + 2 = 7.
    const int firstItem = start + (m_elements[start].kind == kSectionHeader);
    const int element = kind.isEmpty() ? firstItem + indexPath.row : kind == kSectionHeader ? start : end - 1;
    // Comparing the kind rejects a row past the last item that lands on the footer, and a header
    // or footer that the section lacks.
    return element < end && m_elements[element].kind == kind ? std::optional(element) : std::nullopt;
}

std::optional<LayoutAttributes> FlowLayout::attributesForItem(IndexPath indexPath) const {
    return attributesForSupplementaryView({}, indexPath);
}

std::optional<LayoutAttributes> FlowLayout::attributesForSupplementaryView(const QString &kind,
                                                                           IndexPath indexPath) const {
    const auto element = find(kind, indexPath);
    return element ? std::optional(attributesAt(*element)) : std::nullopt;
}

bool FlowLayout::setMeasuredHeight(const LayoutAttributes &attributes, int height) {
    const auto element = find(attributes.kind, attributes.indexPath);
    if (!element)
        return false;
    // Stored even when it equals the present height, so that the next prepare() uses it instead of
    // the estimate.
    m_measuredHeights[{attributes.kind, attributes.indexPath}] = height;
    if (m_elements[*element].frame.height() == height)
        return false;
    m_elements[*element].frame.setHeight(height);
    // Finds the line that holds the element. Lines above it keep their places.
    const auto line =
        std::ranges::partition_point(m_lines, [&](const Line &line) { return line.first + line.count <= *element; });
    stackLines(line - m_lines.begin());
    return true;
}

} // namespace qh
