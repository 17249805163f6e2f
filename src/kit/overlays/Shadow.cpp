#include "kit/overlays/Shadow.h"

#include "kit/Style.h"

#include <QLinearGradient>
#include <QPainter>

namespace qh {

void drawShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, qreal strength) {
    constexpr int kReach = 40;
    constexpr int kRing = 2;
    constexpr qreal kDrop = 10;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false); // Smoothed rings would leave seams between them.
    painter.setBrush(Qt::NoBrush);
    const QRectF core = rect.translated(0, kDrop).adjusted(kDrop, kDrop, -kDrop, -kDrop);
    for (int distance = 0; distance < kReach; distance += kRing) {
        const qreal nearness = 1 - qreal(distance) / kReach;
        const qreal spread = distance + kRing / 2.0;
        painter.setPen(QPen(style::faded(Qt::black, 0.2 * strength * nearness * nearness), kRing));
        painter.drawRoundedRect(core.adjusted(-spread, -spread, spread, spread), cornerRadius / 2 + spread,
                                cornerRadius / 2 + spread);
    }
    painter.restore();
}

void drawEdgeShadow(QPainter &painter, qreal x, qreal height, qreal reach, qreal strength) {
    QLinearGradient gradient(x, 0, x + reach, 0);
    gradient.setColorAt(0, style::faded(Qt::black, 0.16 * strength));
    gradient.setColorAt(0.4, style::faded(Qt::black, 0.05 * strength));
    gradient.setColorAt(1, style::kClear);
    painter.fillRect(QRectF(x, 0, reach, height).normalized(), gradient);
}

} // namespace qh
