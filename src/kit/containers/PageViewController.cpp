/*
 * Keeps one page in view and slides a second one past it, placing both from a single horizontal
 * offset. A swipe goes through dragMoved, which asks a source for the neighbour and follows the
 * pointer, to dragEnded, which decides whether the page turns; an animated setPage makes its page
 * the pending one itself. Both end in settle, which animates the offset and, once done, makes the
 * pending page current or drops it. Without animation, setPage swaps the pages on the spot.
 */
#include "kit/containers/PageViewController.h"

#include "kit/View.h"
#include "kit/gestures/Gesture.h"

namespace qh {

namespace {

/// A swipe turns the page once it has come this far across, or is let go this fast.
constexpr qreal kTurningFraction = 0.3;
constexpr qreal kTurningSpeed = 400;
/// How much a swipe towards no page moves the one in view.
constexpr qreal kResistance = 0.25;

} // namespace

QWidget *PageViewController::loadView() {
    auto *view = new View(style::kClear);
    view->setAttribute(Qt::WA_NoSystemBackground);
    m_pan = new PanGesture(view, Qt::Horizontal);
    // No swipe starts during a turn or without a current page, so dragMoved can hand m_current to
    // a source unchecked.
    m_pan->shouldBegin = [this] { return m_isSwipeEnabled && m_current && !m_turn.isRunning(); };
    m_pan->began.connect(this, [this] {
        m_asked.reset();
        dragBegan.notify();
    });
    m_pan->moved.connect(this, [this] { dragMoved(); });
    m_pan->ended.connect(this, [this] { dragEnded(); });
    return view;
}

ViewControllers PageViewController::visibleChildren() const {
    ViewControllers shown;
    if (m_current)
        shown << m_current;
    if (m_pending)
        shown << m_pending;
    return shown;
}

void PageViewController::viewDidLayoutSubviews() {
    // A resize refits the resting pages here; during a turn or a drag the next step places them
    // anyway.
    if (!m_turn.isRunning() && !m_pan->isActive())
        place(m_offset);
}

void PageViewController::setSwipeEnabled(bool enabled) {
    m_isSwipeEnabled = enabled;
}

void PageViewController::reloadNeighbours() {
    // Neighbours are asked for afresh at every swipe; one that is sliding in now stays.
    m_asked.reset();
}

void PageViewController::place(qreal offset) {
    m_offset = offset;
    const int width = view()->width();
    const QSize size = view()->size();
    if (m_current) {
        m_current->view()->setGeometry(QRect(QPoint(qRound(offset), 0), size));
        m_current->view()->show();
    }
    if (m_pending) {
        // At width 400 and offset -100, a forward page stands at 300, right against the edge of
        // the current one.
        const int side = m_pendingDirection == Direction::Forward ? width : -width;
        m_pending->view()->setGeometry(QRect(QPoint(qRound(offset) + side, 0), size));
        m_pending->view()->show();
    }
}

void PageViewController::setPage(const ViewControllerPtr &page, Direction direction, bool animated, Job completion) {
    // Goes first, as ending a turn can change m_current, which the tests below compare with.
    m_turn.finish();
    if (!page || page == m_current) {
        if (completion)
            mainQueue().async(completion);
        return;
    }
    if (!m_current || !animated || !isOnScreen()) {
        const ViewControllerPtr previous = std::exchange(m_current, page);
        if (m_pending && m_pending != page)
            m_pending->removeFromParent();
        m_pending.reset();
        addChild(page);
        page->view()->setParent(view());
        if (previous)
            previous->removeFromParent();
        place(0);
        if (completion)
            mainQueue().async(completion);
        return;
    }
    if (m_pending && m_pending != page)
        m_pending->removeFromParent();
    m_pending = page;
    m_pendingDirection = direction;
    addChild(page);
    page->view()->setParent(view());
    // Puts the new page just outside the view and the offset at 0, where settle starts from.
    place(0);
    settle(true, kTransitionDuration, std::move(completion));
}

void PageViewController::dragMoved() {
    const qreal dx = m_pan->translation().x();
    const Direction way = dx < 0 ? Direction::Forward : Direction::Reverse;
    // The direction is remembered even when the source has no page, so it is not asked again at
    // each move. Crossing to the other side of the starting point drops the pending page and asks
    // the other source.
    if (dx != 0 && m_asked != way) {
        m_asked = way;
        if (m_pending)
            m_pending->removeFromParent();
        m_pending.reset();
        const PageSource &source = way == Direction::Forward ? pageAfter : pageBefore;
        if (ViewControllerPtr next = source ? source(m_current) : nullptr) {
            m_pending = next;
            m_pendingDirection = way;
            addChild(next);
            next->view()->setParent(view());
            next->view()->lower();
            willTransition.notify(next);
        }
    }
    place(m_pending ? dx : dx * kResistance);
}

void PageViewController::dragEnded() {
    const qreal dx = m_pan->translation().x();
    const qreal speed = m_pan->velocity().x();
    const qreal width = std::max(1, view()->width());
    if (!m_pending) {
        const bool forward = dx < 0;
        settle(false, durationIf(true, kFadeDuration));
        if (forward)
            forwardSwipeFailed.notify();
        return;
    }
    const qreal sign = m_pendingDirection == Direction::Forward ? -1 : 1;
    // The sign makes movement towards the pending page positive. At width 400 a forward drag to
    // -130 turns, as 130 exceeds 120; one to -30 turns only if let go faster than 400 that way.
    const bool turns = dx * sign > width * kTurningFraction || (speed * sign > kTurningSpeed && dx * sign > 0);
    settle(turns, kTransitionDuration);
}

void PageViewController::settle(bool stays, Seconds duration, Job completion) {
    const qreal width = view()->width();
    const qreal target = !m_pending || !stays ? 0 : (m_pendingDirection == Direction::Forward ? -width : width);
    const qreal from = m_offset;
    m_turn.start(
        duration, [this, from, target](qreal progress) { place(std::lerp(from, target, progress)); },
        [this, stays, hadPending = bool(m_pending), completion = std::move(completion)] {
            // Held here so that the page leaving still exists for didFinish after its removal.
            ViewControllerPtr previous = m_current;
            if (m_pending && stays) {
                m_current = std::exchange(m_pending, nullptr);
                previous->removeFromParent();
            } else if (m_pending) {
                std::exchange(m_pending, nullptr)->removeFromParent();
            }
            m_asked.reset();
            // After a turn the new page already stands at 0 as the pending one; as the current one
            // it needs offset 0 to stay there.
            place(0);
            if (hadPending)
                didFinish.notify(previous, stays);
            if (completion)
                completion();
        });
}

} // namespace qh
