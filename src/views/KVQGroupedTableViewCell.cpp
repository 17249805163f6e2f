/*
 * Draws each row as its slice of a rounded card, so that the rows of a section join without a
 * seam. The position of a row in its section decides which corners are round and whether a
 * separator follows; it must be set again when rows are added or removed around it.
 */
#include "views/KVQGroupedTableViewCell.h"

#include <QPainter>

namespace qh {

namespace {

constexpr int kInset = 12;
constexpr int kRadius = 10;

} // namespace

SectionPosition sectionPositionOfRow(int row, int rowCount) {
    // Checked first, so that a lone row is Only and not First. Of three rows, 0 is First, 1 is
    // Middle and 2 is Last.
    if (rowCount <= 1)
        return SectionPosition::Only;
    if (row == 0)
        return SectionPosition::First;
    return row == rowCount - 1 ? SectionPosition::Last : SectionPosition::Middle;
}

KVQGroupedTableViewCell::KVQGroupedTableViewCell(SectionPosition position, QWidget *parent)
    : TableCell(parent), m_position(position) {
    setBackgroundColor(style::kClear);
    // Keeps the cell's content within the card, which draw() insets by the same amount.
    setContentsMargins(kInset, 0, kInset, 0);
}

void KVQGroupedTableViewCell::setSectionPosition(SectionPosition position) {
    m_position = position;
    update();
}

void KVQGroupedTableViewCell::draw(QPainter &painter) {
    const bool continuesAbove = m_position == SectionPosition::Middle || m_position == SectionPosition::Last;
    const bool continuesBelow = m_position == SectionPosition::Middle || m_position == SectionPosition::First;
    const QRectF slice = rect().adjusted(kInset, 0, -kInset, 0);
    // Where the card goes on, its corners fall outside the cell.
    const QRectF card = slice.adjusted(0, continuesAbove ? -kRadius : 0, 0, continuesBelow ? kRadius : 0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isHighlighted() || isSelected() ? style::mixed(style::kBackground, Qt::black, 0.08)
                                                     : style::kBackground);
    // A middle row 44 high draws its card from -10 to 54, and what the cell shows of it has
    // straight sides.
    painter.drawRoundedRect(card, kRadius, kRadius);
    if (continuesBelow)
        style::drawHairline(painter, slice.adjusted(style::kMargin, 0, 0, 0), Qt::BottomEdge);
}

} // namespace qh
