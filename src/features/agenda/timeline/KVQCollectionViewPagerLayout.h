#pragma once

#include "kit/scrolling/FlowLayout.h"

namespace qh {

class Cell;

/// A flow layout that always comes to rest with one item centred: the one nearest to the middle, or, after a fling,
/// the outermost one of the middle of the view in the fling's direction.
class KVQCollectionViewPagerLayout : public FlowLayout {
public:
    KVQCollectionViewPagerLayout() : FlowLayout(Qt::Horizontal) {}

    QPoint targetContentOffset(QPoint proposed, QPointF velocity) override;

    /// The cells in view whose frames reach into the middle four fifths of the view, from left to right.
    QList<Cell *> candidateCells() const;
    /// The cell in view whose centre is nearest to a point of the content; null when none is in view.
    Cell *closestCellToPoint(QPointF point) const;

private:
    /// In the coordinates of the content.
    QRect frameOf(Cell *cell) const;
};

} // namespace qh
