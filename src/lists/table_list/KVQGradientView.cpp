/*
 * Paints a linear gradient between two optional colours over the view's outline. The setters of
 * colours and direction repaint only on a real change, and draw paints no gradient unless both
 * colours are set and the background is clear.
 */
#include "lists/table_list/KVQGradientView.h"

#include <QPainter>
#include <QPainterPath>

namespace qh {

namespace {

// The line starts at the base colour's edge: in an area 100 wide and 40 high, Up goes from (0, 40)
// to (0, 0) and Right from (0, 0) to (100, 0).
QLinearGradient gradientAcross(const QRectF &area, KVQGradientView::Direction direction) {
    using enum KVQGradientView::Direction;
    const QPointF far = direction == Up || direction == Down ? area.bottomLeft() : area.topRight();
    return direction == Down || direction == Right ? QLinearGradient(area.topLeft(), far)
                                                   : QLinearGradient(far, area.topLeft());
}

} // namespace

KVQGradientView::KVQGradientView(const QColor &baseColor, const std::optional<QColor> &toColor, Direction direction)
    : m_baseColor(baseColor), m_toColor(toColor.value_or(baseColor)), m_direction(direction) {}

void KVQGradientView::setBaseColor(const std::optional<QColor> &color) {
    if (std::exchange(m_baseColor, color) != color)
        update();
}

void KVQGradientView::setToColor(const std::optional<QColor> &color) {
    if (std::exchange(m_toColor, color) != color)
        update();
}

void KVQGradientView::setDirection(Direction direction) {
    if (std::exchange(m_direction, direction) != direction)
        update();
}

// The colours are cleared for kClear as well, so to return from a solid colour to a gradient, set
// the background first and the two colours after it.
void KVQGradientView::setBackgroundColor(const QColor &color) {
    View::setBackgroundColor(color);
    m_baseColor.reset();
    m_toColor.reset();
}

void KVQGradientView::draw(QPainter &painter) {
    if (!m_baseColor || !m_toColor || backgroundColor() != style::kClear)
        return;
    QLinearGradient gradient = gradientAcross(rect(), m_direction);
    gradient.setStops({{0, *m_baseColor}, {1, *m_toColor}});
    painter.fillPath(outline(), gradient);
}

} // namespace qh
