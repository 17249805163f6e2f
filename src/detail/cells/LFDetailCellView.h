#pragma once

#include "detail/engine/DetailConstants.h"
#include "detail/engine/LFDetailCellViewModel.h"
#include "kit/Layout.h"
#include "kit/scrolling/Cell.h"

namespace qh {

/// The base of a detail page's cells. Give it a layout, and it is as tall as that needs.
class LFDetailCellView : public Cell {
public:
    LFDetailCellView();

    /// Shows the row, and follows its changes until the cell is reused.
    void configure(LFDetailCellViewModelPtr viewModel, CellPosition position, int width);
    /// The same for the hidden cell with which a page measures its rows. Answers the size that the row needs.
    QSize measure(LFDetailCellViewModelPtr viewModel, CellPosition position, int width);

    /// For a cell to notify once its row needs another height. The page then refreshes and resizes it.
    Signal<> needsResize;

protected:
    /// Sets everything that depends on the row.
    virtual void refreshViews() = 0;
    /// A row's size counts only by its height; a tile's also by its width.
    virtual QSize sizeThatFits(int width);

    /// The row, as the class for which this cell was registered.
    template <class Row>
    Row &viewModel() const {
        return static_cast<Row &>(*m_viewModel);
    }
    CellPosition cellPosition() const { return m_position; }
    /// The width that the page allows the cell.
    int maximumCellWidth() const { return m_maximumCellWidth; }
    /// Such a cell is never seen, so it need not load pictures.
    bool isSizingCell() const { return m_isSizingCell; }

private:
    LFDetailCellViewModelPtr m_viewModel;
    CellPosition m_position;
    int m_maximumCellWidth = 0;
    bool m_isSizingCell = false;
};

/// The light line along the top of a detail page's row or header, a point thick at any pixel density.
void drawDetailTopLine(QPainter &painter, const QRectF &rect);

/// A row of a list-like section: padded content side by side, and a line above all but the section's first.
class LFDetailSectionCellView : public LFDetailCellView {
protected:
    /// Call it once, from the constructor: `setContent({avatar, grow(labels), arrow})`.
    void setContent(std::initializer_list<StackItem> items);
    void draw(QPainter &painter) override;
};

} // namespace qh
