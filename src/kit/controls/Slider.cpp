/*
 * Draws a track with a thumb and turns pointer, wheel and key input into a value. Each kind of
 * input ends in userMoved(), which bounds the value, stores it, repaints and notifies
 * valueChanged; setValue() does the same silently. track() is the shared geometry: valueAt() maps
 * a position on it to a value, and xFor() maps a value back for painting. touchEnded follows once
 * per drag, wheel event or handled key press.
 */
#include "kit/controls/Slider.h"

#include "kit/gestures/Gesture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qh {

namespace {

constexpr qreal kThumbRadius = 13;
constexpr qreal kTrackHeight = 4;

} // namespace

Slider::Slider(const QString &accessibleName, QWidget *parent) : QWidget(parent) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A drag that starts on the slider moves the slider, not the scrolling or paging views around it.
    setAttribute(Qt::WA_NoMousePropagation);
}

void Slider::setValue(double value) {
    m_value = adjusted(value);
    update();
}

void Slider::setRange(double minimum, double maximum) {
    m_minimum = minimum;
    // std::clamp in adjusted() needs a lower bound no greater than the upper one, so a reversed
    // range collapses to the minimum. The current value is then fitted into the new bounds.
    m_maximum = std::max(minimum, maximum);
    setValue(m_value);
}

// Only the painting uses the limit; adjusted() clamps to the minimum and maximum alone.
void Slider::setReachableLimit(std::optional<double> value, const QColor &color) {
    m_limit = value;
    m_limitColor = color;
    update();
}

void Slider::setColors(const QColor &filled, const QColor &track) {
    m_filled = filled;
    m_track = track;
    update();
}

QRectF Slider::track() const {
    // Inset by the thumb's radius, so that the thumb stays inside the widget at both ends. A
    // widget 226 wide has a track from 13 to 213.
    return QRectF(kThumbRadius, height() / 2.0 - kTrackHeight / 2, std::max<qreal>(0, width() - 2 * kThumbRadius),
                  kTrackHeight);
}

double Slider::valueAt(qreal x) const {
    const QRectF line = track();
    // Positions beyond the ends count as the ends. On a track from 13 to 213 with a range of 0 to
    // 100, x = 63 gives 0.25 and so 25.
    const qreal fraction = line.width() > 0 ? std::clamp((x - line.left()) / line.width(), 0.0, 1.0) : 0;
    return m_minimum + fraction * (m_maximum - m_minimum);
}

qreal Slider::xFor(double value) const {
    const QRectF line = track();
    const double span = m_maximum - m_minimum;
    // An empty range puts the thumb at the left end instead of dividing by zero. Values are not
    // clamped here, so the caller passes one within the bounds.
    return line.left() + (span > 0 ? (value - m_minimum) / span : 0) * line.width();
}

double Slider::adjusted(double value) const {
    value = std::clamp(value, m_minimum, m_maximum);
    return m_snaps ? std::round(value) : value;
}

void Slider::userMoved(double value) {
    const double next = adjusted(value);
    // Stored before the signal, so a handler that reads value() sees the new one. A handler may
    // also call setValue(), and touchEnded then reports what it left.
    m_value = next;
    update();
    valueChanged.notify(next);
}

void Slider::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF line = track();
    const qreal radius = kTrackHeight / 2;
    // Painted from back to front: the track, the reachable stretch, the filled part, then the
    // thumb over the end of the fill.
    painter.setBrush(m_track);
    painter.drawRoundedRect(line, radius, radius);
    if (m_limit) {
        painter.setBrush(m_limitColor);
        const qreal reach = xFor(std::clamp(*m_limit, m_minimum, m_maximum));
        painter.drawRoundedRect(QRectF(line.topLeft(), QPointF(reach, line.bottom())), radius, radius);
    }
    const qreal thumb = xFor(m_value);
    painter.setBrush(isEnabled() ? m_filled : style::faded(m_filled, 0.45));
    painter.drawRoundedRect(QRectF(line.topLeft(), QPointF(thumb, line.bottom())), radius, radius);
    const QPointF centre(thumb, line.center().y());
    painter.setBrush(style::kHighlight);
    painter.drawEllipse(centre + QPointF(0, 1), kThumbRadius, kThumbRadius);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, kThumbRadius - 1, kThumbRadius - 1);
    if (style::showsFocus(this))
        style::drawFocusRing(painter,
                             QRectF(centre, centre).adjusted(-kThumbRadius, -kThumbRadius, kThumbRadius, kThumbRadius),
                             kThumbRadius);
}

void Slider::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    m_isDragging = true;
    userMoved(valueAt(event->position().x()));
}

void Slider::mouseMoveEvent(QMouseEvent *event) {
    if (m_isDragging)
        userMoved(valueAt(event->position().x()));
}

void Slider::mouseReleaseEvent(QMouseEvent *event) {
    // A release that ends no drag, such as that of another button, is passed over.
    if (!std::exchange(m_isDragging, false))
        return event->ignore();
    userMoved(valueAt(event->position().x()));
    touchEnded.notify(m_value);
}

void Slider::wheelEvent(QWheelEvent *event) {
    // Whole notches of 120 only; a smaller turn gives 0 and is ignored.
    const int steps = event->angleDelta().y() / 120;
    if (!steps)
        return event->ignore();
    userMoved(m_value + steps * std::max(1.0, (m_maximum - m_minimum) / 100));
    touchEnded.notify(m_value);
}

void Slider::keyPressEvent(QKeyEvent *event) {
    // A hundredth of the range, but at least 1: over a range of 10 a step of 0.1 would be rounded
    // away when snapping.
    const double step = std::max(1.0, (m_maximum - m_minimum) / 100);
    double next = m_value;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        next -= step;
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        next += step;
        break;
    case Qt::Key_Home:
        next = m_minimum;
        break;
    case Qt::Key_End:
        next = m_maximum;
        break;
    default:
        return event->ignore();
    }
    userMoved(next);
    touchEnded.notify(m_value);
}

} // namespace qh
