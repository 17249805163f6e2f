/*
 * Turns taps, long presses and keys into selection, activation and a moving current item. A touch
 * is first resolved to a cell and its index path; taps and activation keys then meet in
 * activate(), which checks again that the item is selectable. Arrow keys go through moveCurrent(),
 * which picks the nearest item by its layout frame and scrolls to it, and keys left unused here go
 * on to ScrollView.
 */
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ItemView.h"

#include <QAccessible>
#include <QKeyEvent>

namespace qh {

namespace {

/// How many items an arrow key looks through for the next line of a grid.
constexpr int kLongestLine = 64;

} // namespace

void ItemView::addGestures() {
    auto *tap = new TapGesture(this);
    // The cell found here is kept for the highlight and the tap that follow; false keeps the
    // gesture off touches with no selectable item.
    tap->shouldReceive = [this](const Pointer &pointer) {
        m_pressedCell = placedCell(selectableItemAround(pointer.touched));
        return !m_pressedCell.isNull();
    };
    tap->pressedChanged.connect(this, [this](bool pressed) {
        if (m_pressedCell)
            m_pressedCell->setHighlighted(pressed);
    });
    tap->tapped.connect(this, [this, tap] {
        // A reload since the press may have put another cell under the pointer.
        const auto indexPath = m_pressedCell && !m_needsReload ? indexPathFor(m_pressedCell)
                                                               : indexPathAt(tap->location() + contentOffset());
        if (indexPath)
            activate(*indexPath);
    });

    auto *longPress = new LongPressGesture(this);
    // Where a long press means nothing, a slow tap is still a tap.
    longPress->shouldBegin = [this, longPress] {
        const auto indexPath = indexPathFor(longPress->pointer().touched);
        // didLongPress() comes last, so it is not called while a reload is pending or for an item
        // the source no longer has.
        return indexPath && !m_needsReload && existsInSource({*indexPath}) && didLongPress(*indexPath);
    };
}

std::optional<IndexPath> ItemView::selectableItemAround(const QWidget *touched) {
    const auto indexPath = indexPathFor(touched);
    return indexPath && isSelectable(*indexPath) ? indexPath : std::nullopt;
}

bool ItemView::isSelectable(IndexPath indexPath) {
    return m_allowsSelection && existsInSource({indexPath}) && canSelect(indexPath);
}

void ItemView::activate(IndexPath indexPath) {
    if (!isSelectable(indexPath))
        return;
    // The current item and the selection are set first, so didSelect() runs with the new state in
    // place.
    m_current = indexPath;
    if (m_keepsSelection)
        selectItem(indexPath);
    didSelect(indexPath);
}

void ItemView::selectItem(std::optional<IndexPath> indexPath) {
    // Clearing comes before setting, so selecting the same item again leaves its cell selected.
    // Passing no path clears the selection.
    if (Cell *cell = placedCell(m_selected))
        cell->setSelected(false);
    m_selected = indexPath;
    if (Cell *cell = placedCell(m_selected))
        cell->setSelected(true);
}

std::optional<IndexPath> ItemView::adjacentItem(IndexPath indexPath, int direction) const {
    indexPath.row += direction;
    // Empty sections are stepped over: with counts 3, 0, 2, forward from section 0 row 2 gives
    // section 2 row 0. Backward from there, the empty section yields row -1, so the loop goes on
    // to section 0 row 2.
    while (indexPath.row < 0 || indexPath.row >= m_counts.value(indexPath.section)) {
        indexPath.section += direction;
        if (indexPath.section < 0 || indexPath.section >= m_counts.size())
            return std::nullopt;
        indexPath.row = direction > 0 ? 0 : m_counts[indexPath.section] - 1;
    }
    return indexPath;
}

std::optional<IndexPath> ItemView::itemToward(IndexPath indexPath, int key) const {
    const int direction = key == Qt::Key_Down || key == Qt::Key_Right ? 1 : -1;
    const bool isUpright = key == Qt::Key_Up || key == Qt::Key_Down;
    const auto frameOf = [&](IndexPath item) {
        const QRect frame = m_layout->attributesForItem(item).value_or(LayoutAttributes()).frame;
        // Left and right swap x and y, so the code below measures either kind of move as a
        // vertical one.
        return isUpright ? frame : QRect(frame.topLeft().transposed(), frame.size().transposed());
    };
    const QRect from = frameOf(indexPath);
    std::optional<IndexPath> best;
    qint64 bestDistance = 0;
    auto candidate = adjacentItem(indexPath, direction);
    for (int looked = 0; candidate && looked < kLongestLine;
         ++looked, candidate = adjacentItem(*candidate, direction)) {
        const QRect frame = frameOf(*candidate);
        const int gap = direction > 0 ? frame.top() - from.bottom() : from.top() - frame.bottom();
        // The gap along the move outweighs the sideways offset: at width 320, an item 11 ahead
        // scores 3520, and one also 110 to the side 3630. Items on the same line have no positive
        // gap and drop out; touching items still give 1, as QRect::bottom() is the last row
        // inside.
        const qint64 distance = qint64(gap) * width() + std::abs(frame.center().x() - from.center().x());
        if (gap > 0 && !frame.isEmpty() && (!best || distance < bestDistance)) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

bool ItemView::moveCurrent(int key) {
    const QList<IndexPath> visible = visibleIndexPaths();
    if (visible.isEmpty() || !m_allowsSelection)
        return false;
    // While m_destination is set, a current item outside the visible ones still counts as the
    // starting point, so repeated presses go on from it instead of restarting at the first visible
    // item.
    const bool isOnScreen = m_current && (visible.contains(*m_current) || m_destination);
    if (isOnScreen && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        // An item taller than the view is read through before it is left.
        const QRect frame = rectForItem(*m_current);
        const QRect view = visibleRect();
        if (frame.height() > height() &&
            (key == Qt::Key_Up ? frame.top() < view.top() : frame.bottom() > view.bottom()))
            return false;
    }
    const auto next = isOnScreen ? itemToward(*m_current, key) : visible.first();
    if (!next)
        return false;
    m_current = next;
    scrollToItem(*next, ScrollPosition::Nearest);
    if (Cell *cell = placedCell(m_current); cell && QAccessible::isActive()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    return true;
}

void ItemView::updateFocusRing() {
    const Cell *cell = hasFocus() && m_isUsingKeyboard ? placedCell(m_current) : nullptr;
    // The cell lies in content coordinates and the ring in the view's: a cell at y 500 with the
    // offset at 450 puts the ring at 51, one pixel inside.
    if (cell)
        m_focusRing->setGeometry(cell->geometry().translated(-contentOffset()).adjusted(1, 1, -1, -1));
    m_focusRing->setVisible(cell);
}

void ItemView::keyPressEvent(QKeyEvent *event) {
    const int key = event->key();
    const bool isArrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    const bool isMenu = key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier);
    m_isUsingKeyboard = m_isUsingKeyboard || isArrow;
    if (hasFocus()) {
        if (isArrow && moveCurrent(key))
            return;
        // Pending layout runs first, so the lookup below sees the cells as they are now placed.
        layoutIfNeeded();
        if (placedCell(m_current)) {
            if (isActivationKey(event))
                return activate(*m_current);
            if (isMenu && didLongPress(*m_current))
                return;
        }
    }
    ScrollView::keyPressEvent(event);
}

bool ItemView::event(QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Hiding the widget that had the focus passes it on with a Tab's reason, though no key was pressed; only a
        // real Tab marks the window.
        m_isUsingKeyboard = (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
                            window()->testAttribute(Qt::WA_KeyboardFocusChange);
        if (m_isUsingKeyboard && m_allowsSelection && !placedCell(m_current) && !visibleIndexPaths().isEmpty())
            m_current = visibleIndexPaths().first();
    } else if (event->type() == QEvent::MouseButtonPress) {
        m_isUsingKeyboard = false;
    } else if (event->type() == QEvent::Show) {
        layoutSubviews();
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut ||
        event->type() == QEvent::MouseButtonPress)
        updateFocusRing();
    return ScrollView::event(event);
}

} // namespace qh
