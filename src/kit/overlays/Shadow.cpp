#include "kit/overlays/Shadow.h"

#include "kit/Style.h"

#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <qdrawutil.h>

namespace qh {
namespace {

/// The shadow of a rounded square just large enough to be stretched to any size.
const QPixmap &shadowTile(int reach, int radius) {
    static auto &tiles = *new QMap<std::pair<int, int>, QPixmap>;
    QPixmap &tile = tiles[{reach, radius}];
    if (!tile.isNull())
        return tile;
    const int middle = reach + radius;
    QImage image(2 * middle + 1, 2 * middle + 1, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const qreal nearness = std::clamp((middle - std::hypot(x - middle, y - middle)) / reach, 0.0, 1.0);
            image.setPixel(x, y, qRgba(0, 0, 0, qRound(56 * nearness * nearness)));
        }
    }
    return tile = QPixmap::fromImage(image);
}

} // namespace

void drawShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, qreal strength) {
    constexpr int kReach = 44;
    constexpr int kSpread = 32;
    constexpr int kDrop = 10;
    const QPixmap &tile = shadowTile(kReach, qRound(cornerRadius / 2));
    const int border = tile.width() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false); // It would leave seams between the stretched parts.
    painter.setOpacity(painter.opacity() * strength);
    qDrawBorderPixmap(&painter, rect.toRect().translated(0, kDrop).adjusted(-kSpread, -kSpread, kSpread, kSpread),
                      {border, border, border, border}, tile);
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
