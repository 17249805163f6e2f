/*
 * Picks the resting offset of a horizontal strip so that one cell ends up centred. The visible
 * cells in the middle band and the sign of the velocity decide which cell, and its frame in
 * content coordinates gives the offset. Without a view or a cell in that band, the proposed offset
 * stands.
 */
#include "features/agenda/timeline/KVQCollectionViewPagerLayout.h"

#include "kit/scrolling/ItemView.h"

#include <QLineF>

#include <algorithm>

namespace qh {

QPoint KVQCollectionViewPagerLayout::targetContentOffset(QPoint proposed, QPointF velocity) {
    ItemView *view = collectionView();
    const QList<Cell *> candidates = candidateCells();
    if (!view || candidates.isEmpty())
        return proposed;

    // The decision rests on where the view is now: a fling of any speed moves no further than the middle reaches.
    const QPoint offset = view->contentOffset();
    Cell *picked = velocity.x() > 0 ? candidates.last()
                   : velocity.x() < 0
                       ? candidates.first()
                       : closestCellToPoint(QPointF(offset.x() + view->width() / 2.0, view->height() / 2.0));
    // For a view 300 wide and a cell spanning 200 to 299, the centres are 149 and 249, so the
    // offset is 100.
    return {frameOf(picked).center().x() - view->rect().center().x(), proposed.y()};
}

QList<Cell *> KVQCollectionViewPagerLayout::candidateCells() const {
    ItemView *view = collectionView();
    if (!view)
        return {};
    const int width = view->width();
    const QRect band(view->contentOffset().x() + width / 10, 0, width * 8 / 10, view->height());
    QList<Cell *> candidates;
    for (Cell *cell : view->visibleCells()) {
        if (frameOf(cell).intersects(band))
            candidates << cell;
    }
    // targetContentOffset takes the first and the last entry as the leftmost and the rightmost
    // cell.
    std::ranges::sort(candidates, std::less(), [this](Cell *cell) { return frameOf(cell).center().x(); });
    return candidates;
}

Cell *KVQCollectionViewPagerLayout::closestCellToPoint(QPointF point) const {
    ItemView *view = collectionView();
    if (!view)
        return nullptr;
    const QList<Cell *> cells = view->visibleCells();
    const auto closest = std::ranges::min_element(
        cells, std::less(), [&](Cell *cell) { return QLineF(QRectF(frameOf(cell)).center(), point).length(); });
    return closest == cells.end() ? nullptr : *closest;
}

// Needs a collection view, which the callers check first. A cell without an index path or
// attributes gets an empty frame, which intersects no band and so never makes it a candidate.
QRect KVQCollectionViewPagerLayout::frameOf(Cell *cell) const {
    const auto indexPath = collectionView()->indexPathFor(cell);
    const auto attributes = indexPath ? attributesForItem(*indexPath) : std::nullopt;
    return attributes ? attributes->frame : QRect();
}

} // namespace qh
