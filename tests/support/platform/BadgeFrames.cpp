/*
 * Draws each code on a pale badge, spaces the badges evenly over a grey gradient, then adds blur
 * if asked and grain in any case. The result depends on nothing but the codes and the look, so a
 * test sees the same picture in every run.
 */
#include "support/platform/BadgeFrames.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

namespace qh::test {
namespace {

constexpr QSize kFrameSize(1280, 720);

QSize codeSize(CodeSymbology symbology) {
    switch (symbology) {
    case CodeSymbology::Qr:
    case CodeSymbology::Aztec:
        return {240, 240};
    case CodeSymbology::Pdf417:
        return {640, 220};
    default:
        return {360, 120};
    }
}

} // namespace

QImage BadgeFrame::make(const QList<Code> &codes, Look look) {
    QImage frame(kFrameSize, QImage::Format_RGB32);
    QPainter painter(&frame);
    QLinearGradient light(0, 0, kFrameSize.width(), kFrameSize.height());
    light.setColorAt(0, QColor(150, 150, 150));
    light.setColorAt(1, QColor(90, 90, 90));
    painter.fillRect(frame.rect(), light);

    // The minimum of 1 keeps an empty list from dividing by zero. Two codes get slots of 640
    // pixels, centred at 320 and 960.
    const int slot = kFrameSize.width() / int(std::max<qsizetype>(1, codes.size()));
    for (qsizetype index = 0; index < codes.size(); ++index) {
        const QImage code =
            CodeReader::shared()->write(codes[index].symbology, codes[index].text, codeSize(codes[index].symbology));
        // The extra 40 pixels leave a pale margin of 20 on every side of the code.
        QImage badge(code.size() + QSize(40, 40), QImage::Format_RGB32);
        badge.fill(QColor(235, 235, 230));
        QPainter(&badge).drawImage(20, 20, code);
        if (look == Look::Turned)
            badge = badge.transformed(QTransform().rotate(90));
        const QPoint centre(slot * int(index) + slot / 2, kFrameSize.height() / 2);
        painter.drawImage(centre - QPoint(badge.width() / 2, badge.height() / 2), badge);
    }
    // The painter must let go of the frame before it is replaced or its pixels are rewritten.
    painter.end();

    if (look == Look::Blurred) {
        // Shrinking to 320 × 180 and back loses the fine detail. The conversion matters because
        // the loop below reads the pixels as QRgb.
        frame = frame.scaled(kFrameSize / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .scaled(kFrameSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    }
    // A fixed seed repeats the same grain.
    QRandomGenerator noise(7);
    for (int y = 0; y < frame.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            // bounded(17) gives 0 to 16, so the grain runs from -8 to 8.
            const int grain = int(noise.bounded(17)) - 8;
            const int grey = std::clamp(qGray(line[x]) + grain, 0, 255);
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return frame;
}

} // namespace qh::test
