#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

namespace qh {

/// Dims a screen that another slides over, carries that one's shadow, and keeps the pointer from it.
class Scrim : public View {
public:
    explicit Scrim(QWidget *parent);

    /// Covers `area` of the parent. The shadow lies along its left or right edge.
    void showOver(const QRect &area, qreal dimming, Qt::Edge shadowEdge, qreal shadowStrength = 1);

    Signal<> tapped;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { tapped.notify(); }
    void draw(QPainter &painter) override;

private:
    Qt::Edge m_shadowEdge = Qt::RightEdge;
    qreal m_shadowStrength = 0;
};

} // namespace qh
