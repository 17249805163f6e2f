#pragma once

#include <QPointF>
#include <QTouchEvent>

#include <optional>

namespace qh {

/// Where two fingers on a touch screen are, for a pinch.
struct TwoFingers {
    QPointF middle;
    /// Never below one point, so that it can divide.
    qreal distance = 1;
};

/// The first two fingers of a touch event while both are down; none once fewer are, or the touch ends.
inline std::optional<TwoFingers> twoFingersOf(const QTouchEvent &event) {
    const QList<QEventPoint> &points = event.points();
    if (points.size() < 2 || event.type() == QEvent::TouchEnd || event.type() == QEvent::TouchCancel)
        return std::nullopt;
    const QPointF first = points[0].position(), second = points[1].position();
    return TwoFingers{(first + second) / 2, std::max<qreal>(1, QLineF(first, second).length())};
}

} // namespace qh
