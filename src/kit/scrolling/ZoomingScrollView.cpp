/*
 * Zooms a scroll view's content about a point that stays put. Wheel, keys, touchpad gestures,
 * touches and callers all end in applyZoom, the one place that sets m_zoomScale, which resizes the
 * zoomed view and moves the offset to match. The rule behind it is that offset plus anchor,
 * divided by the scale, gives the unscaled point under the anchor. Both kinds of pinch run between
 * beginPinch and endPinch, which switch scrolling off and on again; a pinch may overshoot the
 * limits, and endPinch then animates back.
 */
#include "kit/scrolling/ZoomingScrollView.h"

#include "kit/gestures/TwoFingers.h"

#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

namespace qh {
namespace {

constexpr qreal kKeyStep = 1.5;
/// How far past a limit a pinch may go, as a factor.
constexpr qreal kZoomBounce = 1.25;
// Raised to the power of the wheel's angle delta: a usual notch of 120 units zooms by about 1.27.
constexpr qreal kWheelSensitivity = 1.002;
/// A two-finger tap lasts no longer, and moves no further, than this.
constexpr qint64 kTwoFingerTapTime = 300;
constexpr qreal kTwoFingerTapTravel = 12;
constexpr Seconds kZoomDuration{0.25};

} // namespace

ZoomingScrollView::ZoomingScrollView(QWidget *parent) : ScrollView(Qt::Horizontal | Qt::Vertical, parent) {
    // Without this attribute Qt delivers no touch events to the widget, and handleTouch would not
    // run.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void ZoomingScrollView::setZoomingView(QWidget *view, QSizeF unscaledSize) {
    // Passing the present view again keeps it, so a caller can change just the unscaled size.
    if (m_zoomingView && m_zoomingView != view)
        m_zoomingView->deleteLater();
    m_zoomingView = view;
    m_unscaledSize = unscaledSize;
    if (view) {
        view->setParent(contentView());
        view->move(0, 0);
        view->show();
    }
    // The scale is kept, so didZoom stays silent, and the offset returns to the top left. An
    // unscaled size of 100 by 50 at scale 2 gives content of 200 by 100.
    applyZoom(m_zoomScale, {}, {});
}

void ZoomingScrollView::setZoomScale(qreal scale, bool animated) {
    // QRectF gives the true middle, where QRect::center() would round to a whole pixel. With
    // offset 100, width 400 and scale 2, the middle shows unscaled 150; at scale 4 the offset
    // becomes 600 - 200 = 400.
    const QPointF middle = QRectF(rect()).center();
    const QPointF point = (QPointF(contentOffset()) + middle) / m_zoomScale;
    // std::clamp needs a minimum no larger than the maximum. Both start at 1, so the scale stays
    // at 1 here until a limit is changed.
    const qreal target = std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale);
    if (animated)
        animateTo(target, point, middle, [this] { didEndZooming.notify(m_zoomScale); });
    else
        applyZoom(target, point, middle);
}

void ZoomingScrollView::setZoomScale(qreal scale, QPointF anchor) {
    applyZoom(std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale),
              (QPointF(contentOffset()) + anchor) / m_zoomScale, anchor);
}

void ZoomingScrollView::zoomToRect(const QRectF &rect, bool animated) {
    // An empty rectangle would divide by zero below.
    if (rect.isEmpty())
        return;
    // The smaller ratio lets the whole rectangle fit. For a view of 800 by 600 and a rectangle of
    // 200 by 100, the ratios are 4 and 6, and 4 is taken before the limits apply.
    const qreal scale =
        std::clamp(std::min(width() / rect.width(), height() / rect.height()), m_minimumZoomScale, m_maximumZoomScale);
    const QPointF middle = QRectF(this->rect()).center();
    if (animated)
        animateTo(scale, rect.center(), middle, [this, scale] { didEndZooming.notify(scale); });
    else
        applyZoom(scale, rect.center(), middle);
}

// Puts unscaledPoint under anchor at the given scale. It doesn't apply the zoom limits, since
// pinches and the bounce pass through values outside them; callers clamp first.
void ZoomingScrollView::applyZoom(qreal scale, QPointF unscaledPoint, QPointF anchor) {
    // Written as a negation so that NaN is refused along with zero and negative scales.
    if (!(scale > 0))
        return;
    const bool changed = scale != m_zoomScale;
    m_zoomScale = scale;
    const QSize size = (m_unscaledSize * scale).toSize();
    if (m_zoomingView)
        m_zoomingView->resize(size);
    setContentSize(size);
    setContentOffset((unscaledPoint * scale - anchor).toPoint());
    // Told last, so listeners find the new scale, size and offset in place. A call that just moves
    // the offset tells nothing.
    if (changed)
        didZoom.notify();
}

void ZoomingScrollView::animateTo(qreal scale, QPointF unscaledPoint, QPointF anchor, Job completion) {
    const qreal from = m_zoomScale;
    // The point moves from where it is on the screen to the anchor while the scale changes.
    const QPointF start = unscaledPoint * from - QPointF(contentOffset());
    m_zoomAnimation.start(
        kZoomDuration,
        [=, this](qreal progress) {
            // Interpolates by ratio, so equal steps of progress multiply the scale equally: from 1
            // to 4, halfway is 2 and not 2.5.
            const qreal current = from * std::pow(scale / from, progress);
            applyZoom(current, unscaledPoint, start + (anchor - start) * progress);
        },
        std::move(completion));
}

void ZoomingScrollView::beginPinch() {
    // A running animation would keep setting its own scale against the fingers.
    m_zoomAnimation.stop();
    m_isPinching = true;
    setScrollEnabled(false);
    willBeginZooming.notify();
}

void ZoomingScrollView::endPinch() {
    m_isPinching = false;
    setScrollEnabled(true);
    const qreal target = std::clamp(m_zoomScale, m_minimumZoomScale, m_maximumZoomScale);
    // Exact comparison is enough, as std::clamp returns a value within the limits unchanged.
    if (target == m_zoomScale) {
        didEndZooming.notify(m_zoomScale);
        return;
    }
    m_isBouncing = true;
    const QPointF middle = QRectF(rect()).center();
    // The bounce holds the middle of the view, and didEndZooming waits until it is over.
    animateTo(target, (QPointF(contentOffset()) + middle) / m_zoomScale, middle, [this] {
        m_isBouncing = false;
        didEndZooming.notify(m_zoomScale);
    });
}

bool ZoomingScrollView::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (handleTouch(static_cast<QTouchEvent *>(event)))
            return true;
        break;
    case QEvent::NativeGesture: {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        const QPointF anchor = mapFromGlobal(gesture->globalPosition());
        switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            beginPinch();
            return true;
        case Qt::ZoomNativeGesture: {
            // With limits of 1 and 4, a bouncing pinch can reach from 0.8 to 5; a factor of 1
            // allows no overshoot.
            const qreal limit = m_bouncesZoom ? kZoomBounce : 1;
            // The gesture's value is a change since the last event: 0.1 enlarges the present scale
            // by a tenth.
            const qreal scale = std::clamp(m_zoomScale * (1 + gesture->value()), m_minimumZoomScale / limit,
                                           m_maximumZoomScale * limit);
            applyZoom(scale, (QPointF(contentOffset()) + anchor) / m_zoomScale, anchor);
            return true;
        }
        case Qt::EndNativeGesture:
            endPinch();
            return true;
        default:
            break;
        }
        break;
    }
    default:
        break;
    }
    return ScrollView::event(event);
}

bool ZoomingScrollView::handleTouch(QTouchEvent *event) {
    // One finger is left to the scroll view, except during a pinch, where its event must get
    // through to end the pinch.
    if (event->points().size() < 2 && !m_isPinching)
        return false;
    if (const std::optional<TwoFingers> fingers = twoFingersOf(*event)) {
        const auto [middle, distance] = *fingers;
        if (!m_isPinching) {
            // Comes before the start values are read, because it stops an animation and runs
            // listeners, either of which can affect the scale and offset.
            beginPinch();
            m_pinchStartDistance = distance;
            m_pinchStartScale = m_zoomScale;
            m_pinchStartMiddle = middle;
            // This point follows the fingers' middle for the whole pinch, so moving both fingers
            // together also pans.
            m_pinchUnscaledPoint = (QPointF(contentOffset()) + middle) / m_zoomScale;
            m_pinchHasMoved = false;
            m_pinchClock.start();
        }
        const bool hasTravelled = QLineF(middle, m_pinchStartMiddle).length() > kTwoFingerTapTravel ||
                                  std::abs(distance - m_pinchStartDistance) > kTwoFingerTapTravel;
        // Once set it stays set, so fingers that return to where they began don't count as a tap.
        m_pinchHasMoved = m_pinchHasMoved || hasTravelled;
        if (m_pinchHasMoved) {
            const qreal limit = m_bouncesZoom ? kZoomBounce : 1;
            // Measured from the start of the pinch, so rounding doesn't build up: scale 2 with
            // fingers going from 100 to 150 apart gives 3.
            const qreal scale = std::clamp(m_pinchStartScale * distance / m_pinchStartDistance,
                                           m_minimumZoomScale / limit, m_maximumZoomScale * limit);
            applyZoom(scale, m_pinchUnscaledPoint, middle);
        }
        return true;
    }
    if (m_isPinching) {
        const bool isTap =
            !m_pinchHasMoved && m_pinchClock.elapsed() < kTwoFingerTapTime && event->type() != QEvent::TouchCancel;
        // Runs before the tap is told, so its listeners find scrolling enabled and the pinch over.
        endPinch();
        if (isTap)
            twoFingerTapped.notify(m_pinchUnscaledPoint);
    }
    return true;
}

void ZoomingScrollView::wheelEvent(QWheelEvent *event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        return ScrollView::wheelEvent(event);
    const QPointF anchor = event->position();
    // As a power, equal turns up and down cancel out while the limits aren't met.
    setZoomScale(m_zoomScale * std::pow(kWheelSensitivity, event->angleDelta().y()), anchor);
    // A wheel has no end of gesture, so each event counts as a finished zoom.
    didEndZooming.notify(m_zoomScale);
    event->accept();
}

void ZoomingScrollView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    // On many keyboards plus shares a key with equals, so this zooms in without Shift.
    case Qt::Key_Equal:
        setZoomScale(m_zoomScale * kKeyStep, true);
        break;
    case Qt::Key_Minus:
        setZoomScale(m_zoomScale / kKeyStep, true);
        break;
    default:
        return ScrollView::keyPressEvent(event);
    }
    event->accept();
}

} // namespace qh
