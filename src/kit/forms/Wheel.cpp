/*
 * Draws a vertical list around a fixed middle band and turns it under a drag, tap, mouse wheel or
 * arrow key. The user's input ends in turnTo(), which goes through setCurrentIndex() to clamp,
 * describe and repaint, and notifies turned when the index has changed. A drag under way only
 * shifts the drawing; the index follows once the drag ends.
 */
#include "kit/forms/Wheel.h"

#include "kit/gestures/Gesture.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace qh {
namespace {

constexpr qreal kRowHeight = 34;
constexpr int kVisibleRows = 5;

} // namespace

Wheel::Wheel(const QString &accessibleName) {
    setAccessibleName(accessibleName);
    setFixedHeight(kVisibleRows * kRowHeight);
    setFocusPolicy(Qt::StrongFocus);

    auto *pan = new PanGesture(this, Qt::Vertical);
    pan->moved.connect(this, [this, pan] {
        m_draggedRows = -pan->translation().y() / kRowHeight;
        update();
    });
    // The offset is zeroed before turnTo() runs, so its repaint shows the wheel at rest even when
    // the index stays. Dragging up 60 pixels is 1.76 rows, which turns it by two.
    pan->ended.connect(this, [this] { turnTo(m_index + qRound(std::exchange(m_draggedRows, 0))); });

    auto *tap = new TapGesture(this);
    tap->tapped.connect(this,
                        [this, tap] { turnTo(m_index + qRound((tap->location().y() - height() / 2.0) / kRowHeight)); });
}

void Wheel::setItems(const QStringList &items) {
    m_items = items;
    // Clamps the old index to the new list, without notifying turned.
    setCurrentIndex(m_index);
}

void Wheel::setCurrentIndex(int index) {
    m_index = clamped(index);
    setAccessibleDescription(m_items.value(m_index));
    update();
}

int Wheel::clamped(int index) const {
    // The outer max comes last so that an empty list gives 0, not -1.
    return std::max(0, std::min(index, int(m_items.size()) - 1));
}

void Wheel::turnTo(int index) {
    const int before = m_index;
    setCurrentIndex(index);
    if (m_index != before)
        turned.notify(m_index);
}

void Wheel::draw(QPainter &painter) {
    const QRectF band(2, (height() - kRowHeight) / 2, width() - 4, kRowHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(style::kFill);
    painter.drawRoundedRect(band, 8, 8);
    if (style::showsFocus(this))
        style::drawFocusRing(painter, band, 8);

    for (int index = 0; index < m_items.size(); ++index) {
        const qreal rows = index - m_index - m_draggedRows;
        const qreal distance = std::abs(rows);
        // At three rows the opacity 0.75 - 3 / 4 has reached zero.
        if (distance >= 3)
            continue;
        painter.setFont(distance < 0.5 ? style::mediumFont(17) : style::font());
        painter.setPen(style::faded(style::kText, distance < 0.5 ? 1 : 0.75 - distance / 4));
        painter.drawText(band.translated(0, rows * kRowHeight), Qt::AlignCenter, m_items[index]);
    }
}

void Wheel::wheelEvent(QWheelEvent *event) {
    m_wheelAngle += event->angleDelta().y();
    turnTo(m_index - m_wheelAngle / QWheelEvent::DefaultDeltasPerStep);
    // Keeps what is left of a step for finely reporting devices: an angle of 200 turns one row and
    // leaves 80.
    m_wheelAngle %= QWheelEvent::DefaultDeltasPerStep;
}

void Wheel::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        turnTo(m_index + (event->key() == Qt::Key_Up ? -1 : 1));
    else
        View::keyPressEvent(event);
}

} // namespace qh
