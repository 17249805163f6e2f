#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>

class QPainter;
class QPainterPath;

namespace qh {

/// Paints the soft shadow of a rounded rectangle that floats above the screen.
void drawShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, qreal strength = 1);

/// The shadow that a shape of this colour casts, blurred over `blur` points: as large as `size` and the blur on every
/// side, so that it is drawn at (-blur, -blur) plus its offset. `scale` is the device's pixel ratio.
QImage blurredShadow(const QPainterPath &shape, QSize size, qreal blur, const QColor &color, qreal scale = 1);

/// Paints the shadow that an upright edge at `x` casts: to the left for a negative reach.
void drawEdgeShadow(QPainter &painter, qreal x, qreal height, qreal reach, qreal strength = 1);

} // namespace qh
