/*
 * Turns drags, wheel turns, keys and calls into one fractional offset, and places the content view
 * at its negative. A drag sets the offset directly, while a fling, a step or an animated move
 * starts glideTo(), whose frame timer runs advance() until both glides rest and comeToRest()
 * reports the end. Changes pass through applyOffset(), which tells subclasses, overlays and
 * listeners; shiftOffset() alone goes round it. m_motion says what drives the offset, and clamping
 * to the limits after a layout waits until it is None, because a drag or a bounce may lie past
 * them.
 */
#include "kit/scrolling/ScrollView.h"

#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/RefreshControl.h"
#include "kit/scrolling/ScrollIndicator.h"

#include <QApplication>
#include <QWheelEvent>
#include <QtMath>

namespace qh {

namespace {

// Time constants, in seconds.
constexpr qreal kFlingTime = 0.4;
constexpr qreal kFastFlingTime = 0.12;
constexpr qreal kSnapTime = 0.075;
constexpr qreal kStepTime = 0.05;

constexpr qreal kLongestFrame = 0.05;
// In pixels a second: a slower release does not fling, and a fling still faster than this is
// caught by a mere press.
constexpr qreal kFlingSpeed = 120;
constexpr qreal kPageTurnSpeed = 250;
constexpr qreal kResistance = 0.55;
constexpr int kLineStep = 48;

/// How far content follows a pointer that has gone some way past the end: ever less, and never the view's length.
qreal resisted(qreal excess, qreal length) {
    return excess * kResistance * length / (length + kResistance * std::abs(excess));
}

qreal unresisted(qreal excess, qreal length) {
    // The inverse of resisted(): in a view of 400, 100 past the end shows as about 48, and 48
    // gives about 100 back. The floor of 1 keeps the divisor positive when the excess reaches the
    // length.
    return excess * length / (kResistance * std::max(1.0, length - std::abs(excess)));
}

} // namespace

ScrollView::ScrollView(Qt::Orientations axes, QWidget *parent)
    : View(parent), m_contentView(new View(this)), m_pan(new PanGesture(this, axes)),
      m_indicator(new ScrollIndicator(this)), m_axes(axes) {
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_contentView->resize(0, 0);

    // While the content moves, a pan in any direction takes hold of it; at rest the pan must run
    // along an axis that can scroll, or it is left to others.
    m_pan->shouldBegin = [this] { return isMoving() ? m_isScrollEnabled : canScroll(m_pan->pointer().direction()); };
    m_pan->beginsAtPress = [this] {
        return m_motion == Motion::Flung && std::max(m_glideX.speed(), m_glideY.speed()) > kFlingSpeed;
    };
    m_pan->began.connect(this, [this] { beginDrag(); });
    m_pan->moved.connect(this, [this] { drag(); });
    m_pan->ended.connect(this, [this] { endDrag(); });

    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { advance(); });
}

void ScrollView::setContentSize(QSize size) {
    m_contentView->resize(size);
    keepWithinLimits();
}

void ScrollView::setFillsViewport(bool fills) {
    m_fillsViewport = fills;
    setNeedsLayout();
}

void ScrollView::setContentInset(const QMargins &inset) {
    // Asked before the inset changes, since minimumOffset() depends on it. A view resting at 0
    // that gets a top inset of 20 then goes to -20; clamping alone would leave it at 0 with the
    // new room out of sight.
    const bool wasAtStart = !isMoving() && contentOffset() == minimumOffset();
    m_inset = inset;
    if (wasAtStart)
        applyOffset(minimumOffset());
    keepWithinLimits();
    setNeedsLayout();
}

void ScrollView::setAxes(Qt::Orientations axes) {
    m_axes = axes;
    m_pan->setAxes(axes);
}

QPoint ScrollView::minimumOffset() const {
    const int refreshing = m_refreshControl && m_refreshControl->isRefreshing() ? RefreshControl::kHeight : 0;
    return {-m_inset.left(), -m_inset.top() - refreshing};
}

QPoint ScrollView::maximumOffset() const {
    const QSize overflow = contentSize() - size();
    // Never below the minimum, which std::clamp needs and which holds short content at its start:
    // 300 of content in a view of 500 with a top inset of 20 gives -20 for both limits.
    return {std::max(minimumOffset().x(), overflow.width() + m_inset.right()),
            std::max(minimumOffset().y(), overflow.height() + m_inset.bottom())};
}

QPoint ScrollView::clamped(QPoint offset) const {
    const QPoint minimum = minimumOffset();
    const QPoint maximum = maximumOffset();
    return {std::clamp(offset.x(), minimum.x(), maximum.x()), std::clamp(offset.y(), minimum.y(), maximum.y())};
}

QPoint ScrollView::alongAxes(QPoint offset, QPoint elsewhere) const {
    return {(m_axes & Qt::Horizontal ? offset : elsewhere).x(), (m_axes & Qt::Vertical ? offset : elsewhere).y()};
}

void ScrollView::setContentOffset(QPoint offset, bool animated) {
    offsetRequested();
    // The limits come from the content's size, so a pending layout has to run before moveTo()
    // clamps. scrollToBottom() relies on this, as it asks for a huge offset and lets the clamp
    // find the end.
    layoutIfNeeded();
    moveTo(offset, animated);
}

void ScrollView::scrollToTop(bool animated) {
    setContentOffset({contentOffset().x(), minimumOffset().y()}, animated);
}

void ScrollView::scrollToBottom(bool animated) {
    setContentOffset({contentOffset().x(), QWIDGETSIZE_MAX}, animated);
}

void ScrollView::scrollRectToVisible(const QRect &rect, bool animated) {
    setContentOffset(offsetRevealing(rect), animated);
}

QPoint ScrollView::offsetRevealing(const QRect &rect) const {
    const QRect visible = visibleRect() - m_inset;
    // With 0 to 399 in view, a rectangle from 350 to 449 shifts by 50, and one that is wholly in
    // view by 0. One too long to fit, from 100 to 699, shifts by 100 and not 300, so its start is
    // shown.
    const auto shift = [](int before, int after) { return std::min(before, std::max(0, after)); };
    return contentOffset() + QPoint(shift(rect.left() - visible.left(), rect.right() - visible.right()),
                                    shift(rect.top() - visible.top(), rect.bottom() - visible.bottom()));
}

void ScrollView::moveTo(QPoint offset, bool animated) {
    if (animated && !isDragging()) {
        // With animations off it is there at once, so that what it brings into view is placed in this turn; the glide
        // still ends, and says so, on a later one.
        if (!Animation::isEnabled())
            applyOffset(clamped(offset));
        glideTo(clamped(offset), kSnapTime, Motion::Animating);
        return;
    }
    // Shifts a drag in progress by the same amount, so that the next pointer move goes on from the
    // new offset. It needs the old m_offset, and so comes before applyOffset().
    m_dragOrigin += clamped(offset) - m_offset;
    m_glideX.stop();
    m_glideY.stop();
    applyOffset(clamped(offset));
    m_restingPage = currentPage();
}

void ScrollView::stopScrolling() {
    if (isMoving() && !isDragging()) {
        comeToRest();
        // Has an effect only after comeToRest() has cleared the motion; it brings back content
        // that was halted in mid-bounce.
        keepWithinLimits();
    }
}

void ScrollView::shiftOffset(QPoint delta) {
    m_offset += delta;
    m_dragOrigin += delta;
    if (m_motion == Motion::Animating) { // It is bound for a fixed offset.
        m_glideX.extend(-delta.x());
        m_glideY.extend(-delta.y());
    }
    m_contentView->move(-contentOffset());
}

void ScrollView::flashScrollIndicator() {
    if (m_showsIndicator)
        m_indicator->flash();
}

void ScrollView::setPagingEnabled(bool enabled) {
    m_isPaging = enabled;
    // Overwrites what setShowsScrollIndicator() set, so a different choice has to be made after
    // this call.
    m_showsIndicator = !enabled;
}

int ScrollView::currentPage() const {
    return std::max(0, qRound(m_axes & Qt::Horizontal ? m_offset.x() / std::max(1, width())
                                                      : m_offset.y() / std::max(1, height())));
}

void ScrollView::setCurrentPage(int page, bool animated) {
    setContentOffset(pageOffset(page), animated);
    // Set last, because an unanimated move stores the page it reached after clamping. The page
    // asked for is kept instead, and the next layout tries it again, when the content may have
    // grown.
    m_restingPage = page;
}

QPoint ScrollView::pageOffset(int page) const {
    return m_axes & Qt::Horizontal ? QPoint(page * width(), contentOffset().y())
                                   : QPoint(contentOffset().x(), page * height());
}

RefreshControl *ScrollView::refreshControl() {
    if (!m_refreshControl)
        m_refreshControl = new RefreshControl(this);
    return m_refreshControl;
}

void ScrollView::setBackgroundView(QWidget *view) {
    // Without this, setting the same view again would hide it and have it deleted.
    if (view == m_backgroundView)
        return;
    if (m_backgroundView) {
        m_backgroundView->hide();
        m_backgroundView->deleteLater();
    }
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

QSize ScrollView::sizeHint() const {
    return m_contentView->layout() ? m_contentView->sizeHint().grownBy(m_inset) : QSize(0, 0);
}

bool ScrollView::canScroll(Qt::Orientation axis) const {
    if (!m_isScrollEnabled || !(m_axes & axis))
        return false;
    const QPoint range = maximumOffset() - minimumOffset();
    return m_alwaysBounces || (axis == Qt::Horizontal ? range.x() > 0 : range.y() > 0 || m_refreshControl);
}

bool ScrollView::isInsideVerticalScroller() const {
    for (const QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *scroller = dynamic_cast<const ScrollView *>(ancestor); scroller && scroller->canScroll(Qt::Vertical))
            return true;
    }
    return false;
}

QPoint ScrollView::restingOffset(QPoint proposed, QPointF velocity) {
    if (m_isPaging) {
        const bool isHorizontal = m_axes & Qt::Horizontal;
        const qreal speed = isHorizontal ? velocity.x() : velocity.y();
        const qreal page = isHorizontal ? m_offset.x() / std::max(1, width()) : m_offset.y() / std::max(1, height());
        // Counts from the present offset and not the proposed one, so a fling turns one page at
        // most. At page 1.3 a fast scroll forward gives 2, a fast one back gives 1, and a slow one
        // rounds to 1.
        proposed = pageOffset(speed > kPageTurnSpeed    ? qFloor(page) + 1
                              : speed < -kPageTurnSpeed ? qCeil(page) - 1
                                                        : qRound(page));
    }
    return chooseRestingOffset ? chooseRestingOffset(proposed, velocity) : proposed;
}

void ScrollView::beginDrag() {
    m_frameTimer.stop();
    m_motion = Motion::Dragging;
    const QPointF limit = clamped(contentOffset());
    const QPointF excess = contentOffset() - limit;
    // Undoes the resistance on content caught past an end, because drag() applies it again;
    // otherwise the content would jump at the first move.
    m_dragOrigin = limit + QPointF(unresisted(excess.x(), width()), unresisted(excess.y(), height()));
    offsetRequested();
    willBeginDragging.notify();
}

void ScrollView::drag() {
    const QPoint wanted = alongAxes((m_dragOrigin - m_pan->translation()).toPoint(), contentOffset());
    const QPoint limit = clamped(wanted);
    const QPoint excess = m_bounces ? wanted - limit : QPoint();
    flashScrollIndicator();
    applyOffset(limit + QPointF(resisted(excess.x(), width()), resisted(excess.y(), height())));
}

void ScrollView::endDrag() {
    // Triggering the refresh may run code that deletes this view.
    const QPointer alive(this);
    if (m_refreshControl && m_refreshControl->isPulledFarEnough())
        m_refreshControl->trigger();
    if (!alive)
        return;

    QPointF velocity = alongAxes(-m_pan->velocity().toPoint(), {});
    // Content already past an end does not fling either; with no velocity it glides back to the
    // limit.
    if (velocity.manhattanLength() < kFlingSpeed || clamped(contentOffset()) != contentOffset())
        velocity = {};
    const qreal flingTime = m_deceleratesFast ? kFastFlingTime : kFlingTime;
    // The time constant turns speed into distance: 1000 pixels a second at 0.4 s proposes a rest
    // 400 pixels on.
    const QPoint proposed = (m_offset + velocity * flingTime).toPoint();
    const QPoint resting = restingOffset(proposed, velocity);
    const bool fliesFreely = resting == proposed && !velocity.isNull();
    // A free fling may aim past the end, which makes it bounce there. A target that
    // restingOffset() changed is clamped and reached with the quicker snap.
    const QPoint target = fliesFreely && m_bounces ? resting : clamped(resting);

    const bool willDecelerate = target != contentOffset();
    m_motion = Motion::None;
    if (willDecelerate)
        glideTo(target, fliesFreely ? flingTime : kSnapTime, Motion::Flung);
    else
        m_restingPage = currentPage();
    didEndDragging.notify(willDecelerate);
}

bool ScrollView::step(QPoint distance) {
    distance = alongAxes(distance, {});
    if (!m_isScrollEnabled || isDragging() || distance.isNull())
        return false;
    const bool isUnderWay = m_motion == Motion::Stepping;
    // Starts from where the step under way will end, so that quick wheel turns add up: at 100 with
    // 30 to go, a step of 48 aims for 178.
    const QPoint from =
        (m_offset + (isUnderWay ? QPointF(m_glideX.remaining(), m_glideY.remaining()) : QPointF())).toPoint();
    // Along one axis this makes a speed of 500, twice what turns a page, so with paging even a
    // small step turns one.
    const QPointF velocity = QPointF(distance) * (2 * kPageTurnSpeed / distance.manhattanLength());
    const QPoint target = clamped(restingOffset(from + distance, velocity));
    // At the end of a step under way the input still counts as handled, so it does not spill over
    // to a scroller around this one. Once at rest there it gives false.
    if (target == from)
        return isUnderWay;

    glideTo(target, m_isPaging ? kSnapTime : kStepTime, Motion::Stepping);
    offsetRequested();
    // Steps that join one under way belong to the same short drag, so listeners hear of its start
    // and release just once.
    if (!isUnderWay) {
        willBeginDragging.notify();
        didEndDragging.notify(true);
    }
    return true;
}

void ScrollView::glideTo(QPointF offset, qreal timeConstant, Motion motion) {
    m_motion = motion;
    m_glideX.start(offset.x() - m_offset.x(), timeConstant);
    m_glideY.start(offset.y() - m_offset.y(), timeConstant);
    // A timer already running keeps its clock, so that a new target does not lose the time since
    // the last frame.
    if (!m_frameTimer.isActive()) {
        m_frameClock.start();
        m_frameTimer.start(Animation::isEnabled() ? 16 : 0);
    }
}

void ScrollView::advance() {
    const QPoint minimum = minimumOffset();
    const QPoint maximum = maximumOffset();
    if (m_glideX.isAtRest(m_offset.x(), minimum.x(), maximum.x()) &&
        m_glideY.isAtRest(m_offset.y(), minimum.y(), maximum.y())) {
        comeToRest();
        return;
    }
    if (isDecelerating())
        flashScrollIndicator();
    if (!Animation::isEnabled()) {
        moveTo((m_offset + QPointF(m_glideX.remaining(), m_glideY.remaining())).toPoint(), false);
        return;
    }
    // A late frame counts as 50 ms at most, so a stall slows the glide and does not make it leap.
    const qreal seconds = std::min(kLongestFrame, qreal(m_frameClock.restart()) / 1000);
    applyOffset({m_glideX.advance(m_offset.x(), seconds, minimum.x(), maximum.x()),
                 m_glideY.advance(m_offset.y(), seconds, minimum.y(), maximum.y())});
}

void ScrollView::comeToRest() {
    m_frameTimer.stop();
    m_restingPage = currentPage();
    setNeedsLayout();
    // The motion is cleared before anyone is told, so a listener may start a new scroll from here.
    const bool wasAnimating = std::exchange(m_motion, Motion::None) == Motion::Animating;
    (wasAnimating ? didEndScrollingAnimation : didEndDecelerating).notify();
}

void ScrollView::applyOffset(QPointF offset) {
    // The fraction is stored even when the whole pixel stays the same, so slow glides add up: from
    // 10.2 to 10.4 nothing moves and nobody is told.
    if (std::exchange(m_offset, offset).toPoint() == offset.toPoint())
        return;
    m_contentView->move(-contentOffset());
    offsetChanged();
    arrangeOverlays();
    didScroll.notify();
}

void ScrollView::keepWithinLimits() {
    if (!isMoving())
        applyOffset(clamped(contentOffset()));
}

void ScrollView::layoutSubviews() {
    fitLaidOutContent();
    // Uses the remembered page, since the old offset means another page at a new size: page 2 at
    // 800 in a width of 400 moves to 1000 when the width becomes 500.
    if (m_isPaging && !isMoving())
        applyOffset(clamped(pageOffset(m_restingPage)));
    keepWithinLimits();
    arrangeOverlays();
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
}

void ScrollView::fitLaidOutContent() {
    if (!m_contentView->layout())
        return;
    const QSize room = size().shrunkBy(m_inset);
    // The width is settled first because the height is measured at that width. An axis that does
    // not scroll takes the room inside the insets.
    QSize content(m_axes & Qt::Horizontal ? fittingSize(m_contentView).width() : room.width(), room.height());
    if (m_axes & Qt::Vertical)
        content.setHeight(fittingHeight(m_contentView, content.width()));
    m_contentView->resize(m_fillsViewport ? content.expandedTo(room) : content);
}

void ScrollView::arrangeOverlays() {
    m_indicator->arrange();
    if (m_refreshControl)
        m_refreshControl->arrange();
}

void ScrollView::wheelEvent(QWheelEvent *event) {
    // Without pixel distances, a usual wheel notch of 120 scrolls 96 pixels. The sign turns
    // because the deltas describe the content's movement and step() takes the offset's.
    QPoint distance = event->pixelDelta().isNull() ? -event->angleDelta() * 0.8 : -event->pixelDelta();
    const bool isUpright = std::abs(distance.y()) > std::abs(distance.x());
    if (isUpright && m_axes == Qt::Horizontal) {
        // An ordinary wheel turns a strip too, unless the page around the strip has a better claim.
        const bool isForStrip = event->modifiers() & Qt::ShiftModifier || !isInsideVerticalScroller();
        distance = isForStrip ? distance.transposed() : QPoint();
    }
    // An empty distance or a step with nowhere to go leaves the event unaccepted, and Qt then
    // offers it to the parent.
    event->setAccepted(step(distance));
}

void ScrollView::keyPressEvent(QKeyEvent *event) {
    // A page is one line step short of the view, so 48 pixels stay in sight as a guide: a height
    // of 600 moves by 552.
    const QPoint page(width() - kLineStep, height() - kLineStep);
    bool isHandled = m_isScrollEnabled;
    switch (m_isScrollEnabled ? event->key() : 0) {
    case Qt::Key_Up:
        isHandled = step({0, -kLineStep});
        break;
    case Qt::Key_Down:
        isHandled = step({0, kLineStep});
        break;
    case Qt::Key_Left:
        isHandled = step({-kLineStep, 0});
        break;
    case Qt::Key_Right:
        isHandled = step({kLineStep, 0});
        break;
    case Qt::Key_PageUp:
        isHandled = step(-page);
        break;
    case Qt::Key_PageDown:
        isHandled = step(page);
        break;
    case Qt::Key_Home:
        isHandled = step({-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX});
        break;
    case Qt::Key_End:
        // Calls the virtual method, so a subclass's own idea of the bottom applies to the key too.
        if (m_axes == Qt::Vertical)
            scrollToBottom();
        else
            isHandled = step({QWIDGETSIZE_MAX, QWIDGETSIZE_MAX});
        break;
    case Qt::Key_F5:
        isHandled = m_refreshControl;
        if (m_refreshControl)
            m_refreshControl->trigger();
        break;
    default:
        isHandled = false;
    }
    event->setAccepted(isHandled);
}

bool ScrollView::focusNextPrevChild(bool next) {
    if (!View::focusNextPrevChild(next))
        return false;
    // The focus has already moved here; a child reached with Tab may lie out of view, so its
    // rectangle is mapped to the content and revealed.
    if (const QWidget *focused = QApplication::focusWidget(); focused && m_contentView->isAncestorOf(focused))
        scrollRectToVisible({focused->mapTo(m_contentView, QPoint()), focused->size()}, true);
    return true;
}

} // namespace qh
