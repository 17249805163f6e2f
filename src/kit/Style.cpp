/*
 * Makes the kit's fonts, does its colour arithmetic and paints its lines and focus rings, in free
 * functions that share no state.
 */
#include "kit/Style.h"

#include "platform/Text.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace qh::style {

QFont font(qreal pixelSize, QFont::Weight weight) {
    QFont font(u"Inter"_s);
    // Qt refuses a pixel size of 0 or less. A size of 16.5 becomes 17.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(weight);
    // Unhinted text measures the same at every scale and keeps the typeface's own spacing.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    return font;
}

QFont mediumFont(qreal pixelSize) {
    return font(pixelSize, QFont::Medium);
}

QFont boldFont(qreal pixelSize) {
    return font(pixelSize, QFont::DemiBold);
}

QColor faded(QColor color, qreal factor) {
    color.setAlphaF(float(color.alphaF() * std::clamp(factor, 0.0, 1.0)));
    return color;
}

QColor mixed(const QColor &from, const QColor &to, qreal fraction) {
    // Beyond 0 and 1 the fraction stops at the nearer colour. From 0 to 200, a quarter gives 50.
    const auto mix = [fraction](int a, int b) { return qRound(a + (b - a) * std::clamp(fraction, 0.0, 1.0)); };
    return {mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()),
            mix(from.alpha(), to.alpha())};
}

qreal contrastRatio(const QColor &one, const QColor &other) {
    const auto luminance = [](const QColor &color) {
        const auto linear = [](float channel) {
            // Undoes the sRGB curve, as luminance adds up in linear light; the curve is straight
            // near black.
            return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const qreal first = luminance(one), second = luminance(other);
    // White and black give 1.05 / 0.05 = 21; the 0.05 also keeps the divisor above 0. Alpha plays
    // no part.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

qreal hairline(const QWidget *widget) {
    return 1 / widget->devicePixelRatioF();
}

void drawHairline(QPainter &painter, const QRectF &rect, Qt::Edge edge, const QColor &color) {
    const qreal thickness = 1 / std::max(1.0, painter.deviceTransform().m22());
    QRectF line = rect;
    switch (edge) {
    case Qt::TopEdge:
        line.setHeight(thickness);
        break;
    case Qt::LeftEdge:
        line.setWidth(thickness);
        break;
    case Qt::RightEdge:
        line.setLeft(rect.right() - thickness);
        break;
    case Qt::BottomEdge:
        line.setTop(rect.bottom() - thickness);
        break;
    }
    painter.fillRect(line, color);
}

void drawFocusRing(QPainter &painter, const QRectF &rect, qreal cornerRadius, const QColor &color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(faded(color, 0.7), 2));
    painter.setBrush(Qt::NoBrush);
    // Moving in by half the pen's width of 2 keeps the ring inside the rectangle.
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
    painter.restore();
}

bool showsFocus(const QWidget *widget) {
    // A widget that hands its focus on leaves the ring to the one that takes it.
    return widget->hasFocus() && !widget->focusProxy() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace qh::style
