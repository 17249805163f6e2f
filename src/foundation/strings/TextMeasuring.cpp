/*
 * Lays text out in a box of the given width and practically endless height, then rounds the bounds
 * to whole points.
 */
#include "foundation/strings/TextMeasuring.h"

#include <QFontMetricsF>

namespace qh {

QSize lf_sizeWithFont(const QString &text, const QFont &font, int width, int wrapping) {
    constexpr qreal kUnlimitedHeight = 1 << 24;
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, kUnlimitedHeight), wrapping, text);
    const QSize size = bounds.toAlignedRect().size();
    // Rounding outward or an unbreakable word can exceed the width, so it is capped; the height is
    // not.
    return {std::min(size.width(), width), size.height()};
}

int lf_heightWithFont(const QString &text, const QFont &font, int width, int wrapping) {
    return lf_sizeWithFont(text, font, width, wrapping).height();
}

} // namespace qh
