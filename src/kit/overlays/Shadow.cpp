/*
 * Draws soft shadows by three routes that share no drawing code. A floating rounded rectangle gets
 * a small cached tile stretched to its size, a free shape gets an image blurred afresh on each
 * call, and an upright edge gets a plain gradient. The tile cache is the only state kept between
 * calls.
 */
#include "kit/overlays/Shadow.h"

#include "kit/Style.h"

#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <qdrawutil.h>

namespace qh {
namespace {

/// The shadow of a rounded square just large enough to be stretched to any size.
const QPixmap &shadowTile(int reach, int radius) {
    // Allocated once and never freed, so no pixmap is destroyed at exit after the application
    // object has gone.
    static auto &tiles = *new QMap<std::pair<int, int>, QPixmap>;
    QPixmap &tile = tiles[{reach, radius}];
    if (!tile.isNull())
        return tile;
    const int middle = reach + radius;
    // The odd side leaves one centre pixel to stretch: a reach of 44 and a radius of 8 give a
    // middle of 52 and a side of 105.
    QImage image(2 * middle + 1, 2 * middle + 1, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // It is 1 up to `radius` from the centre and falls to 0 at `middle`. With 44 and 8, a
            // pixel 30 away gets (52 - 30) / 44 = 0.5, and so an alpha of 56 * 0.25 = 14.
            const qreal nearness = std::clamp((middle - std::hypot(x - middle, y - middle)) / reach, 0.0, 1.0);
            image.setPixel(x, y, qRgba(0, 0, 0, qRound(56 * nearness * nearness)));
        }
    }
    return tile = QPixmap::fromImage(image);
}

/// Spreads each row's and then each column's alpha over `radius` on either side; three runs come close to a blur of a
/// bell's shape.
void boxBlur(QImage &image, int radius) {
    const int width = image.width(), height = image.height();
    std::vector<int> line(size_t(std::max(width, height)));
    auto *bits = reinterpret_cast<QRgb *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    const auto run = [&](int count, int length, auto &&at) {
        for (int index = 0; index < count; ++index) {
            // The window slides, so each pixel costs one addition and one subtraction whatever the
            // radius. It starts with what lies right of the first pixel.
            int sum = 0;
            for (int i = 0; i <= radius && i < length; ++i)
                sum += qAlpha(at(index, i));
            for (int i = 0; i < length; ++i) {
                // Dividing by the full window even at the ends counts what lies outside as
                // transparent. With a radius of 1, the alphas 0, 90, 0 become 30, 30, 30. Results
                // wait in `line` because the window still has to subtract old values.
                line[size_t(i)] = sum / (2 * radius + 1);
                const int leaving = i - radius, entering = i + radius + 1;
                sum += (entering < length ? qAlpha(at(index, entering)) : 0) -
                       (leaving >= 0 ? qAlpha(at(index, leaving)) : 0);
            }
            for (int i = 0; i < length; ++i)
                at(index, i) = qRgba(0, 0, 0, line[size_t(i)]);
        }
    };
    run(height, width, [&](int y, int x) -> QRgb & { return bits[y * stride + x]; });
    run(width, height, [&](int x, int y) -> QRgb & { return bits[y * stride + x]; });
}

} // namespace

QImage blurredShadow(const QPainterPath &shape, QSize size, qreal blur, const QColor &color, qreal scale) {
    QImage image(((QSizeF(size) + QSizeF(2 * blur, 2 * blur)) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the blur works on the pixels directly.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.fillPath(shape.translated(blur, blur), QColor(0, 0, 0, color.alpha()));
    }
    for (int pass = 0; pass < 3; ++pass)
        boxBlur(image, qRound(blur / 2 * scale));
    // The blur works on the alpha alone; the colour goes on at the end.
    {
        QPainter painter(&image);
        // SourceIn keeps the blurred alpha and replaces the colour. The fill is opaque because the
        // colour's own alpha already went in with the shape.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), QColor(color.red(), color.green(), color.blue()));
    }
    // Set last: earlier, it would scale the painters' coordinates a second time.
    image.setDevicePixelRatio(scale);
    return image;
}

void drawShadow(QPainter &painter, const QRectF &rect, qreal cornerRadius, qreal strength) {
    // Of the tile's 44 pixels of fade, 32 lie outside the rectangle and the rest under it. The
    // drop makes that 42 below and 22 above.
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
    // With x = 100 and a reach of -20 the gradient runs from 100 down to 80. The rectangle then
    // has a negative width, hence normalized().
    QLinearGradient gradient(x, 0, x + reach, 0);
    gradient.setColorAt(0, style::faded(Qt::black, 0.16 * strength));
    gradient.setColorAt(0.4, style::faded(Qt::black, 0.05 * strength));
    gradient.setColorAt(1, style::kClear);
    painter.fillRect(QRectF(x, 0, reach, height).normalized(), gradient);
}

} // namespace qh
