#include "views/KVQBlurView.h"

#include <algorithm>
#include <cmath>

namespace qh {

namespace {

/// Shrinking averages; enlarging again by doubling smooths what one step would leave blocky.
QImage blurred(const QImage &picture, QSize size) {
    const auto scaled = [&](const QImage &image, int divisor) {
        return image.scaled((size / divisor).expandedTo({1, 1}), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    QImage result = picture;
    for (const int divisor : {20, 10, 5, 2})
        result = scaled(result, divisor);
    return result;
}

/// One pass of a box of that width, odd, along the rows or the columns; run three times each way, it comes close to a
/// Gaussian whose deviation is the radius that the width was made for.
QImage boxBlurred(const QImage &image, int width, bool alongRows) {
    QImage result(image.size(), image.format());
    result.setDevicePixelRatio(image.devicePixelRatio());
    const int half = width / 2;
    const int lines = alongRows ? image.height() : image.width();
    const int last = (alongRows ? image.width() : image.height()) - 1;
    const auto *in = reinterpret_cast<const QRgb *>(image.constBits());
    auto *out = reinterpret_cast<QRgb *>(result.bits());
    const qsizetype stride = image.bytesPerLine() / 4;
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int position) { return alongRows ? line * stride + position : position * stride + line; };
        int sums[4] = {};
        const auto add = [&](QRgb pixel, int sign) {
            sums[0] += sign * qRed(pixel);
            sums[1] += sign * qGreen(pixel);
            sums[2] += sign * qBlue(pixel);
            sums[3] += sign * qAlpha(pixel);
        };
        // The edge pixels stand in for what lies beyond the picture.
        for (int position = -half; position <= half; ++position)
            add(in[at(std::clamp(position, 0, last))], 1);
        for (int position = 0; position <= last; ++position) {
            out[at(position)] = qRgba(sums[0] / width, sums[1] / width, sums[2] / width, sums[3] / width);
            add(in[at(std::min(position + half + 1, last))], 1);
            add(in[at(std::max(position - half, 0))], -1);
        }
    }
    return result;
}

/// Saturation raised by the factor, along the luminance's weights.
void saturate(QImage &image, qreal factor) {
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const qreal luminance = 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
            const auto channel = [&](int value) {
                return std::clamp(qRound(luminance + (value - luminance) * factor), 0, qAlpha(pixel));
            };
            line[x] = qRgba(channel(qRed(pixel)), channel(qGreen(pixel)), channel(qBlue(pixel)), qAlpha(pixel));
        }
    }
}

constexpr qreal kFrostSaturation = 1.8;
/// The radius, in pixels of the picture as it is blurred.
constexpr qreal kBlurPixels = 2;

} // namespace

KVQBlurView::KVQBlurView(QWidget *source) {
    setContentMode(ContentMode::ScaleToFill);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!source || source->size().isEmpty())
        return;
    setImage(Image(blurred(source->grab().toImage(), source->size())).resized(source->size()));
    resize(source->size());
}

void KVQBlurView::clear() {
    setImage({});
    hide();
}

void KVQBlurView::blurFromImage(const QImage &picture, qreal radius) {
    if (picture.isNull()) {
        clear();
        return;
    }
    // Blurred this much, the picture loses nothing at a few pixels a point, which spares blurring every pixel.
    const qreal pixelsPerPoint = picture.devicePixelRatio();
    const qreal shrink = std::max<qreal>(1, radius * pixelsPerPoint / kBlurPixels);
    QImage image = picture
                       .scaled((QSizeF(picture.size()) / shrink).toSize().expandedTo({1, 1}), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three boxes of this width spread a point about as far as a Gaussian of the radius.
    const int width = int(std::floor(radius * pixelsPerPoint / shrink * 3 * std::sqrt(2 * M_PI) / 4 + 0.5)) | 1;
    for (const bool alongRows : {true, true, true, false, false, false})
        image = boxBlurred(image, width, alongRows);
    saturate(image, kFrostSaturation);
    const QSizeF pictureSize = QSizeF(picture.size()) / pixelsPerPoint;
    setImage(Image(image).resized(size().isEmpty() ? pictureSize : QSizeF(size())));
    show();
}

} // namespace qh
