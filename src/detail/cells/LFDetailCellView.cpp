/*
 * Binds a detail page's cell to its row and finds the size it needs. configure() stores the row,
 * follows its changes and has the subclass fill its views; measure() takes the same path on a
 * hidden cell and then asks for the fitting size.
 */
#include "detail/cells/LFDetailCellView.h"

#include <QPainter>

namespace qh {

void drawDetailTopLine(QPainter &painter, const QRectF &rect) {
    painter.fillRect(QRectF(rect.topLeft(), QSizeF(rect.width(), kDetailHorizontalLineHeight)), lf_lightGrayColor());
}

LFDetailCellView::LFDetailCellView() {
    setBackgroundColor(lf_detailViewBackgroundColor());
    setHighlightColor(lf_lightGrayColor());
}

void LFDetailCellView::configure(LFDetailCellViewModelPtr viewModel, CellPosition position, int width) {
    m_viewModel = std::move(viewModel);
    m_position = position;
    m_maximumCellWidth = width;
    // A sizing cell passes from row to row without being shown, so following them would only cause
    // useless refreshes.
    if (!m_isSizingCell)
        m_viewModel->changed.connect(untilReuse(), [this] { refreshViews(); });
    refreshViews();
    update();
}

QSize LFDetailCellView::measure(LFDetailCellViewModelPtr viewModel, CellPosition position, int width) {
    // Must be set before configure(), which reads it. It is never reset, so a cell used for
    // measuring cannot serve for display.
    m_isSizingCell = true;
    configure(std::move(viewModel), position, width);
    return sizeThatFits(width);
}

QSize LFDetailCellView::sizeThatFits(int width) {
    return {width, fittingHeight(this, width)};
}

void LFDetailSectionCellView::setContent(std::initializer_list<StackItem> items) {
    // The top margin leaves room for the line: 1 + 18 = 19 above, 18 below.
    row(items)
        .spacing(kDetailViewDefaultHorizontalPadding)
        .margins({kDetailViewDefaultHorizontalPadding, kDetailHorizontalLineHeight + kDetailViewDefaultVerticalPadding,
                  kDetailViewDefaultHorizontalPadding, kDetailViewDefaultVerticalPadding})
        .into(this);
}

void LFDetailSectionCellView::draw(QPainter &painter) {
    LFDetailCellView::draw(painter);
    if (!cellPosition().isFirst)
        drawDetailTopLine(painter, rect().adjusted(kDetailViewDefaultHorizontalPadding, 0, 0, 0));
}

} // namespace qh
