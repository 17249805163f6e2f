/*
 * Paints and lays out a plain widget. Surface holds the look, such as the background, corners and
 * lines, and has its widget repaint when a setter changes it; View is both the widget and its
 * Surface. In paintEvent() the background goes first, then draw(), then the lines and the focus
 * ring on top. Layout requests are gathered under one flag and end in layoutSubviews(). setAlpha()
 * and alpha() work on plain widgets through an opacity effect.
 */
#include "kit/View.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>

namespace qh {

void Surface::setBackgroundColor(const QColor &color) {
    const QColor shown = color.isValid() ? color : style::kClear;
    if (std::exchange(m_backgroundColor, shown) != shown)
        m_widget->update();
}

void Surface::setCornerRadius(qreal radius) {
    m_cornerRadius = radius;
    m_widget->update();
}

void Surface::setBorder(const QColor &color, qreal width) {
    m_borderColor = color;
    m_borderWidth = width;
    m_widget->update();
}

void Surface::setHairlines(Qt::Edges edges, const QColor &color) {
    m_hairlines = edges;
    m_hairlineColor = color;
    m_widget->update();
}

qreal Surface::effectiveCornerRadius() const {
    // In a widget of 100 by 20, a radius of 16 comes out as 10, the roundest that fits.
    return std::min({m_cornerRadius, m_widget->width() / 2.0, m_widget->height() / 2.0});
}

QPainterPath Surface::outline() const {
    QPainterPath path;
    path.addRoundedRect(m_widget->rect(), effectiveCornerRadius(), effectiveCornerRadius());
    return path;
}

void Surface::paintBackground(QPainter &painter, const QColor &color) const {
    if (color.alpha() == 0)
        return;
    if (m_cornerRadius > 0)
        painter.fillPath(outline(), color);
    else
        painter.fillRect(m_widget->rect(), color);
}

void Surface::paintBorder(QPainter &painter) const {
    const QRectF rect = m_widget->rect();
    for (const Qt::Edge edge : {Qt::TopEdge, Qt::LeftEdge, Qt::RightEdge, Qt::BottomEdge}) {
        if (m_hairlines & edge)
            style::drawHairline(painter, rect, edge, m_hairlineColor);
    }
    if (m_borderWidth <= 0)
        return;
    const qreal half = m_borderWidth / 2;
    // The pen straddles its path, so the path moves in by half the width. With a radius of 8 and a
    // border of 2, the path has 7 and the outer edge 8.
    const qreal radius = std::max(0.0, effectiveCornerRadius() - half);
    painter.setPen(QPen(m_borderColor, m_borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius, radius);
}

View::View(QWidget *parent) : QWidget(parent), Surface(this) {}

View::View(const QColor &backgroundColor, QWidget *parent) : View(parent) {
    setBackgroundColor(backgroundColor);
}

View *View::separator(Qt::Orientation orientation, const QColor &color) {
    auto *rule = new View;
    if (orientation == Qt::Horizontal) {
        // One unit is room enough for the hairline, which may be thinner and lies at the lower
        // edge.
        rule->setFixedHeight(1);
        rule->setHairlines(Qt::BottomEdge, color);
    } else {
        rule->setFixedWidth(1);
        rule->setHairlines(Qt::RightEdge, color);
    }
    return rule;
}

void View::setNeedsLayout() {
    // Further calls before the layout runs post nothing more.
    if (!std::exchange(m_needsLayout, true))
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void View::layoutIfNeeded() {
    if (std::exchange(m_needsLayout, false))
        layoutSubviews();
}

void View::setSpokenText(const QString &text) {
    // A name given from elsewhere is kept: only an empty one, or the one last set here, is
    // replaced. The check must precede the update of m_spokenText.
    if (accessibleName() == m_spokenText || accessibleName().isEmpty())
        setAccessibleName(text);
    m_spokenText = text;
}

bool View::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) {
        // Cleared first, so that setNeedsLayout() called during the layout posts a new event.
        m_needsLayout = false;
        layoutSubviews();
    }
    return handled;
}

void View::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, backgroundColor());
    // Keeps the painter changes of draw() away from the border.
    painter.save();
    draw(painter);
    painter.restore();
    paintBorder(painter);
    if (focusPolicy() == Qt::TabFocus && style::showsFocus(this))
        style::drawFocusRing(painter, rect(), cornerRadius() > 0 ? effectiveCornerRadius() : 6);
}

qreal alpha(const QWidget *widget) {
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

void setAlpha(QWidget *widget, qreal alpha) {
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    // An effect of another kind is left alone here, but replaced below, since a widget has one
    // effect at most.
    if (alpha >= 1) {
        if (effect)
            widget->setGraphicsEffect(nullptr); // Painting through an effect is slow.
        return;
    }
    if (!effect)
        widget->setGraphicsEffect(effect = new QGraphicsOpacityEffect);
    effect->setOpacity(alpha);
}

} // namespace qh
