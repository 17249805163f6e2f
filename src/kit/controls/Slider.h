#pragma once

#include "kit/Style.h"
#include "platform/Signal.h"

#include <QWidget>

namespace qh {

/// A value between two bounds, chosen by dragging or tapping along a track, by the wheel or by the arrow keys. The
/// track is filled up to the thumb. It can snap to whole numbers, and it can keep part of its track out of reach.
class Slider : public QWidget {
public:
    explicit Slider(const QString &accessibleName, QWidget *parent = nullptr);

    /// The user moved it; setValue() does not count.
    Signal<double> valueChanged;
    /// The user let go of it, or stopped turning or stepping it.
    Signal<double> touchEnded;

    double value() const { return m_value; }
    /// Kept within the bounds, and snapped when it snaps.
    void setValue(double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setRange(double minimum, double maximum);
    void setSnapsToWholeNumbers(bool snaps) { m_snaps = snaps; }
    /// Marks the stretch of the track that the thumb can still reach, up to `value`, in the given colour; none
    /// clears it.
    void setReachableLimit(std::optional<double> value, const QColor &color = {});
    void setColors(const QColor &filled, const QColor &track);
    QSize sizeHint() const override { return {200, style::kTouchTarget}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF track() const;
    double valueAt(qreal x) const;
    qreal xFor(double value) const;
    double adjusted(double value) const;
    void userMoved(double value);

    double m_value = 0;
    double m_minimum = 0;
    double m_maximum = 100;
    bool m_snaps = false;
    bool m_isDragging = false;
    std::optional<double> m_limit;
    QColor m_limitColor;
    QColor m_filled = style::kTint;
    QColor m_track{0xb5, 0xb5, 0xb5};
};

} // namespace qh
