#pragma once

#include "kit/scrolling/CollectionLayout.h"

#include <QMargins>

#include <vector>

namespace qh {

/// Fills one line after another with items, as text does with words. Call invalidateLayout() after changing a
/// setting of a layout that is on screen.
class FlowLayout : public CollectionLayout {
public:
    explicit FlowLayout(Qt::Orientation scrollDirection = Qt::Vertical) : scrollDirection(scrollDirection) {}

    Qt::Orientation scrollDirection;
    /// A side of zero is as long as there is room for. When scrolling vertically, the height may be kAutomaticHeight.
    QSize itemSize{50, 50};
    /// Above zero, this many items share a line equally, whatever their size says about it.
    int itemsPerLine = 0;
    int estimatedHeight = 100;
    int lineSpacing = 10;
    /// The least gap within a line; the gaps of a full line share what is left over.
    int interitemSpacing = 10;
    QMargins sectionInset;
    /// The extent of a section's header and footer along the scroll direction: zero for none, or kAutomaticHeight.
    int headerExtent = 0;
    int footerExtent = 0;

    /// These take the place of the plain settings when given.
    std::function<QSize(IndexPath)> sizeForItem;
    std::function<QMargins(int section)> insetForSection;
    std::function<int(int section)> headerExtentForSection;
    std::function<int(int section)> footerExtentForSection;

    Qt::Orientations scrollAxes() const override { return scrollDirection; }
    void prepare() override;
    QSize contentSize() const override;
    QList<LayoutAttributes> attributesInRect(const QRect &rect) const override;
    std::optional<LayoutAttributes> attributesForItem(IndexPath indexPath) const override;
    std::optional<LayoutAttributes> attributesForSupplementaryView(const QString &kind,
                                                                   IndexPath indexPath) const override;
    bool setMeasuredHeight(const LayoutAttributes &attributes, int height) override;

private:
    // Everything below is as if scrolling were vertical; turned() makes up for it when it is not.

    /// Elements side by side. A header or footer has a line to itself.
    struct Line {
        int first = 0;
        int count = 0;
        int gapBefore = 0;
        int top = 0;
        int height = 0;
    };

    QSize turned(QSize size) const;
    QRect turned(const QRect &rect) const;
    void addSupplementaryLine(const QString &kind, int section, int extent, int &gap);
    void addItemLines(int section, int &gap);
    void addElement(const QString &kind, IndexPath indexPath, QSize size);
    void stackLines(size_t firstLine);
    std::optional<int> find(const QString &kind, IndexPath indexPath) const;
    LayoutAttributes attributesAt(int element) const;

    std::vector<LayoutAttributes> m_elements;
    std::vector<Line> m_lines;
    /// Where each section's elements start, and where the last one's end.
    std::vector<int> m_sectionStarts;
    std::map<std::pair<QString, IndexPath>, int> m_measuredHeights;
    int m_breadth = 0;
    int m_endGap = 0;
};

} // namespace qh
