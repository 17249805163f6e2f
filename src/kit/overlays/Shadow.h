#pragma once

#include <QRectF>

class QPainter;

namespace qh {

/// Paints the soft shadow of a rounded rectangle that floats above the screen.
void drawShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, qreal strength = 1);

/// Paints the shadow that an upright edge at `x` casts: to the left for a negative reach.
void drawEdgeShadow(QPainter &painter, qreal x, qreal height, qreal reach, qreal strength = 1);

} // namespace qh
