#pragma once

#include "kit/Animation.h"
#include "kit/View.h"
#include "platform/Signal.h"

#include <QImage>
#include <QTimer>

namespace qh {

class PanGesture;

/// A picture that zooms between two scales and pans while it is larger than the view; while smaller, it stays in
/// the middle. A double tap, a pinch or the wheel with Ctrl zooms; a single tap is told only once the time for a
/// second one has passed. Drags that it does not need, at its smallest, go to the views around it.
class ZoomingImageView : public View {
public:
    static constexpr std::chrono::milliseconds kDoubleTapInterval{280};

    explicit ZoomingImageView(QWidget *parent = nullptr);

    const QImage &image() const { return m_image; }
    /// Keeps the zoom scales; a caller sets them anew for a picture of another size.
    void setImage(const QImage &image);

    qreal zoomScale() const { return m_zoomScale; }
    /// Clamped to the two scales. Zooming keeps `focus` (in the view) where it is, or else the middle.
    void setZoomScale(qreal scale, bool animated = false, std::optional<QPointF> focus = {});
    qreal minimumZoomScale() const { return m_minimumZoomScale; }
    qreal maximumZoomScale() const { return m_maximumZoomScale; }
    void setZoomScales(qreal minimum, qreal maximum);
    /// Scales that fit the picture into the view, and that fill the view with it.
    qreal fittingScale() const;
    qreal fillingScale() const;

    /// The picture at the present scale.
    QSizeF contentSize() const { return QSizeF(m_image.deviceIndependentSize()) * m_zoomScale; }
    /// Where the view's top left lies in the content; negative while the content is narrower or shorter.
    QPointF contentOffset() const { return m_offset; }
    void setContentOffset(QPointF offset);
    bool isDragging() const;

    Signal<> singleTapped;
    Signal<QPointF> doubleTapped;
    /// During and at the end of every zoom.
    Signal<> zoomed;

protected:
    void draw(QPainter &painter) override;
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPointF clamped(QPointF offset) const;
    void tapped(QPointF location);

    QImage m_image;
    qreal m_zoomScale = 1;
    qreal m_minimumZoomScale = 1;
    qreal m_maximumZoomScale = 1;
    QPointF m_offset;
    PanGesture *m_pan;
    QPointF m_panStartOffset;
    QTimer m_tapTimer;
    std::optional<QPointF> m_pendingTap;
    Animation m_zoom;
    qreal m_pinchStartScale = 1;
};

} // namespace qh
