/*
 * Shows one picture that pans and zooms, its view state held in a scale and the offset of the
 * view's top left within the scaled picture. Drags, the wheel, pinches and callers end in
 * setContentOffset() or setZoomScale(), which pass the offset through clamped() and repaint. A new
 * picture or layout clamps it again, as the old offset may no longer fit. Taps wait on a timer
 * that tells single from double ones.
 */
#include "kit/controls/ZoomingImageView.h"

#include "kit/gestures/Gesture.h"

#include <QGestureEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qh {

ZoomingImageView::ZoomingImageView(QWidget *parent) : View(parent), m_pan(new PanGesture(this)) {
    setFocusPolicy(Qt::NoFocus);
    // The half pixel of slack keeps rounding from making a fitted picture draggable: content 400.3
    // wide in a view of 400 does not pan.
    m_pan->shouldBegin = [this] {
        const QSizeF content = contentSize();
        return content.width() > width() + 0.5 || content.height() > height() + 0.5;
    };
    m_pan->began.connect(this, [this] { m_panStartOffset = m_offset; });
    // Counts from the offset at the start of the drag. Subtracting makes the picture follow: 30 to
    // the right lowers the offset by 30.
    m_pan->moved.connect(this, [this] { setContentOffset(m_panStartOffset - m_pan->translation()); });
    auto *tap = new TapGesture(this);
    tap->tapped.connect(this, [this, tap] { tapped(tap->location()); });
    m_tapTimer.setSingleShot(true);
    m_tapTimer.setInterval(kDoubleTapInterval);
    QObject::connect(&m_tapTimer, &QTimer::timeout, this, [this] {
        m_pendingTap.reset();
        singleTapped.notify();
    });
    grabGesture(Qt::PinchGesture);
}

void ZoomingImageView::setImage(const QImage &image) {
    m_image = image;
    m_offset = clamped(m_offset);
    update();
}

void ZoomingImageView::setZoomScales(qreal minimum, qreal maximum) {
    m_minimumZoomScale = minimum;
    // setZoomScale() hands both limits to std::clamp(), which needs them in order.
    m_maximumZoomScale = std::max(minimum, maximum);
    setZoomScale(m_zoomScale);
}

qreal ZoomingImageView::fittingScale() const {
    // Without a picture the scale is 1, which avoids dividing by zero. A picture of 800 by 400 in
    // a view of 400 by 400 fits at 0.5 and fills at 1.
    const QSizeF size = m_image.deviceIndependentSize();
    return size.isEmpty() ? 1 : std::min(width() / size.width(), height() / size.height());
}

qreal ZoomingImageView::fillingScale() const {
    const QSizeF size = m_image.deviceIndependentSize();
    return size.isEmpty() ? 1 : std::max(width() / size.width(), height() / size.height());
}

void ZoomingImageView::setZoomScale(qreal scale, bool animated, std::optional<QPointF> focus) {
    scale = std::clamp(scale, m_minimumZoomScale, m_maximumZoomScale);
    const QPointF anchor = focus.value_or(QPointF(width() / 2.0, height() / 2.0));
    const qreal from = m_zoomScale;
    // The point of the picture under the anchor stays under it.
    const QPointF picturePoint = (m_offset + anchor) / std::max(from, 1e-6);
    // From scale 1 and offset 0, with the anchor at 200, the picture point is 200. At scale 2 the
    // offset becomes 200 * 2 - 200 = 200, which leaves that point at 200 unless clamping moves it.
    m_zoom.start(durationIf(animated, kFadeDuration), [this, from, scale, anchor, picturePoint](qreal progress) {
        m_zoomScale = from + (scale - from) * progress;
        m_offset = clamped(picturePoint * m_zoomScale - anchor);
        update();
        zoomed.notify();
    });
}

void ZoomingImageView::setContentOffset(QPointF offset) {
    m_offset = clamped(offset);
    update();
}

bool ZoomingImageView::isDragging() const {
    return m_pan->isActive();
}

QPointF ZoomingImageView::clamped(QPointF offset) const {
    const QSizeF content = contentSize();
    // Content of 300 in a view of 400 gives -50, drawn 50 in from the edge. Content of 1000 allows
    // offsets from 0 to 600.
    const auto axis = [](qreal value, qreal contentLength, qreal viewLength) {
        // A smaller picture stays in the middle.
        if (contentLength <= viewLength)
            return -(viewLength - contentLength) / 2;
        return std::clamp(value, 0.0, contentLength - viewLength);
    };
    return {axis(offset.x(), content.width(), width()), axis(offset.y(), content.height(), height())};
}

void ZoomingImageView::layoutSubviews() {
    m_offset = clamped(m_offset);
}

void ZoomingImageView::tapped(QPointF location) {
    // A second tap in time stops the timer, so singleTapped stays silent, and its own location is
    // the one told.
    if (m_pendingTap && m_tapTimer.isActive()) {
        m_tapTimer.stop();
        m_pendingTap.reset();
        doubleTapped.notify(location);
        return;
    }
    m_pendingTap = location;
    m_tapTimer.start();
}

void ZoomingImageView::wheelEvent(QWheelEvent *event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        // A picture larger than the view scrolls; otherwise the views around it have the wheel.
        const QSizeF content = contentSize();
        if (content.width() <= width() + 0.5 && content.height() <= height() + 0.5)
            return event->ignore();
        setContentOffset(m_offset - QPointF(event->angleDelta()) / 2);
        return event->accept();
    }
    // A power makes equal turns up and down cancel out within the limits. A usual wheel step of
    // 120 zooms by about 1.2.
    const qreal factor = std::pow(1.0015, event->angleDelta().y());
    setZoomScale(m_zoomScale * factor, false, event->position());
    event->accept();
}

bool ZoomingImageView::event(QEvent *event) {
    if (event->type() == QEvent::Gesture) {
        if (auto *pinch =
                static_cast<QPinchGesture *>(static_cast<QGestureEvent *>(event)->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted)
                m_pinchStartScale = m_zoomScale;
            // The factor counts from the start of the pinch, so it multiplies the scale kept then.
            // Using the present scale would compound it.
            setZoomScale(m_pinchStartScale * pinch->totalScaleFactor(), false, mapFromGlobal(pinch->centerPoint()));
        }
        return true;
    }
    return View::event(event);
}

void ZoomingImageView::draw(QPainter &painter) {
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(-m_offset, contentSize()), m_image);
}

} // namespace qh
