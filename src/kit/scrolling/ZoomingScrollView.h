#pragma once

#include "kit/Animation.h"
#include "kit/scrolling/ScrollView.h"

#include <QElapsedTimer>

namespace qh {

/// A scroll view whose content also zooms: by a pinch on a touchpad or two fingers on a screen, by the wheel with Ctrl,
/// and by the keys + and -. One view of the content is zoomed: it is kept at its unscaled size times the zoom scale,
/// so its own painting follows the scale. Other children of the content place themselves by `zoomScale()`.
class ZoomingScrollView : public ScrollView {
public:
    explicit ZoomingScrollView(QWidget *parent = nullptr);

    /// The scale changed, for whatever reason.
    Signal<> didZoom;
    /// The user began to pinch.
    Signal<> willBeginZooming;
    /// The user's zoom, and any bounce back into the limits, has come to rest at this scale.
    Signal<qreal> didEndZooming;
    /// Two fingers touched and lifted together without moving; the point is the zooming view's, unscaled.
    Signal<QPointF> twoFingerTapped;

    QWidget *zoomingView() const { return m_zoomingView; }
    /// Takes the view into the content. The one before is deleted.
    void setZoomingView(QWidget *view, QSizeF unscaledSize);
    QSizeF unscaledSize() const { return m_unscaledSize; }

    qreal zoomScale() const { return m_zoomScale; }
    /// Keeps the middle of the view in place.
    void setZoomScale(qreal scale, bool animated = false);
    /// Keeps the point under `anchor`, in the view's coordinates, in place.
    void setZoomScale(qreal scale, QPointF anchor);
    qreal minimumZoomScale() const { return m_minimumZoomScale; }
    qreal maximumZoomScale() const { return m_maximumZoomScale; }
    void setMinimumZoomScale(qreal scale) { m_minimumZoomScale = scale; }
    void setMaximumZoomScale(qreal scale) { m_maximumZoomScale = scale; }
    /// Lets a pinch go a little past the limits, to spring back when it ends.
    void setBouncesZoom(bool bounces) { m_bouncesZoom = bounces; }
    bool isZooming() const { return m_isPinching; }
    /// Springing back into the limits after a pinch.
    bool isZoomBouncing() const { return m_isBouncing; }
    /// Zooms, within the limits, so that the rectangle of the unscaled view fills the view, and centres on it.
    void zoomToRect(const QRectF &rect, bool animated = false);

protected:
    bool event(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyZoom(qreal scale, QPointF unscaledPoint, QPointF anchor);
    void beginPinch();
    void endPinch();
    void animateTo(qreal scale, QPointF unscaledPoint, QPointF anchor, Job completion = {});
    bool handleTouch(QTouchEvent *event);

    QPointer<QWidget> m_zoomingView;
    QSizeF m_unscaledSize;
    qreal m_zoomScale = 1;
    qreal m_minimumZoomScale = 1;
    qreal m_maximumZoomScale = 1;
    bool m_bouncesZoom = true;
    bool m_isPinching = false;
    bool m_isBouncing = false;
    Animation m_zoomAnimation;

    // A pinch of two fingers on the screen.
    qreal m_pinchStartDistance = 0;
    qreal m_pinchStartScale = 1;
    QPointF m_pinchStartMiddle;
    QPointF m_pinchUnscaledPoint;
    bool m_pinchHasMoved = false;
    QElapsedTimer m_pinchClock;
};

} // namespace qh
