/*
 * Draws a column of texts that moves under a fixed marker, and turns drags, taps, keys and wheel
 * steps into a new index. User input ends in choose(), which notifies only if the clamped index
 * differs; setSelectedIndex() does the same move silently. During a drag only m_turn changes, and
 * the selection follows at its end.
 */
#include "kit/forms/PickerWheel.h"

#include "kit/gestures/Gesture.h"

#include <QPainter>
#include <QWheelEvent>

namespace qh {
namespace {

constexpr int kItemHeight = 34;
constexpr int kItemsEachSide = 2;

} // namespace

PickerWheel::PickerWheel(const QString &accessibleName, QWidget *parent) : View(parent) {
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kItemHeight * (2 * kItemsEachSide + 1));

    auto *pan = new PanGesture(this, Qt::Vertical);
    pan->moved.connect(this, [this, pan] {
        // Dragging up by 68 gives a turn of 2, towards later items.
        m_turn = -pan->translation().y() / kItemHeight;
        update();
    });
    // The turn is cleared before choosing, or it would be drawn on top of the new index. Choosing
    // repaints even without a change, so a short drag snaps back.
    pan->ended.connect(this, [this] { choose(m_selectedIndex + qRound(std::exchange(m_turn, 0))); });
    auto *tap = new TapGesture(this);
    tap->tapped.connect(this,
                        [this, tap] { choose(m_selectedIndex + tap->location().y() / kItemHeight - kItemsEachSide); });
}

void PickerWheel::setItems(const QStringList &items) {
    m_items = items;
    setSelectedIndex(m_selectedIndex);
}

void PickerWheel::setSelectedIndex(int index) {
    m_selectedIndex = clamped(index);
    setAccessibleDescription(m_items.value(m_selectedIndex));
    update();
}

void PickerWheel::draw(QPainter &painter) {
    const QRectF marker(0, kItemsEachSide * kItemHeight, width(), kItemHeight);
    painter.fillRect(marker, style::kFill);
    if (style::showsFocus(this))
        style::drawFocusRing(painter, marker, 0);
    const qreal position = m_selectedIndex + m_turn;
    painter.setFont(style::font(18));
    // Goes one item past each side, as a drag brings parts of these into view. Indices outside the
    // list give empty texts.
    for (int index = qRound(position) - kItemsEachSide - 1; index <= qRound(position) + kItemsEachSide + 1; ++index) {
        const qreal distance = index - position;
        // One item away from the marker has an opacity of 0.62, two have 0.24, and from about 2.6
        // nothing is left.
        painter.setPen(style::faded(style::kText, std::max(0.0, 1 - std::abs(distance) * 0.38)));
        painter.drawText(marker.translated(0, distance * kItemHeight), Qt::AlignCenter, m_items.value(index));
    }
}

void PickerWheel::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        choose(m_selectedIndex + (event->key() == Qt::Key_Up ? -1 : 1));
    else
        View::keyPressEvent(event);
}

void PickerWheel::wheelEvent(QWheelEvent *event) {
    m_wheelAngle += event->angleDelta().y();
    // Angles add up to whole steps of 120: three events of 40 move one item on the third. Turning
    // up goes to earlier items, and the remainder waits for the next event.
    choose(m_selectedIndex - m_wheelAngle / QWheelEvent::DefaultDeltasPerStep);
    m_wheelAngle %= QWheelEvent::DefaultDeltasPerStep;
}

int PickerWheel::clamped(int index) const {
    // The outer bound is 0, so an empty list gives 0 and not -1.
    return std::max(0, std::min(index, int(m_items.size()) - 1));
}

void PickerWheel::choose(int index) {
    const int former = m_selectedIndex;
    setSelectedIndex(index);
    if (m_selectedIndex != former)
        changed.notify(m_selectedIndex);
}

} // namespace qh
