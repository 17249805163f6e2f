/*
 * Draws hairlines inside strips 3 wide or high whose remaining part stays clear. The vertical
 * separator draws through the static drawLines, so other views can paint the same pair of lines
 * without a widget.
 */
#include "views/Separators.h"

#include "theme/Stylesheet.h"

namespace qh {

KVQHorizontalSeparator::KVQHorizontalSeparator(QWidget *parent) : View(parent), m_color(lf_avatarGrayColor()) {
    setObjectName(u"directory_horizontal_separator"_s);
    setFixedHeight(3);
}

void KVQHorizontalSeparator::useAlpha() {
    m_color = style::faded(Qt::black, 0.15);
    update();
}

void KVQHorizontalSeparator::draw(QPainter &painter) {
    // Moving the top down by 1 puts the line in the middle of the strip.
    style::drawHairline(painter, rect().adjusted(0, 1, 0, 0), Qt::TopEdge, m_color);
}

KVQVerticalSeparator::KVQVerticalSeparator(QWidget *parent) : View(parent) {
    setFixedSize(3, 47);
}

void KVQVerticalSeparator::draw(QPainter &painter) {
    drawLines(painter, rect());
}

void KVQVerticalSeparator::drawLines(QPainter &painter, const QRect &strip) {
    // Column 0 of the strip stays clear, the dark line starts at 1 and the light one at 2.
    style::drawHairline(painter, strip.adjusted(1, 0, 0, 0), Qt::LeftEdge, style::faded(Qt::black, 0.15));
    style::drawHairline(painter, strip.adjusted(2, 0, 0, 0), Qt::LeftEdge, style::faded(Qt::white, 0.6));
}

} // namespace qh
