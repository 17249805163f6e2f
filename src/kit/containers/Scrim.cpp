/*
 * Lays a dimming, shadowed layer over part of its parent, hidden until showOver places it and
 * raises it above its siblings.
 */
#include "kit/containers/Scrim.h"

#include "kit/overlays/Shadow.h"

namespace qh {

Scrim::Scrim(QWidget *parent) : View(parent) {
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
}

void Scrim::showOver(const QRect &area, qreal dimming, Qt::Edge shadowEdge, qreal shadowStrength) {
    m_shadowEdge = shadowEdge;
    m_shadowStrength = shadowStrength;
    setBackgroundColor(style::faded(Qt::black, dimming));
    setGeometry(area);
    raise();
    show();
    update();
}

void Scrim::draw(QPainter &painter) {
    constexpr qreal kReach = 20;
    // Any edge but the left counts as right; the shadow then runs inwards from width(), hence the
    // negative reach.
    const bool isLeft = m_shadowEdge == Qt::LeftEdge;
    drawEdgeShadow(painter, isLeft ? 0 : width(), height(), isLeft ? kReach : -kReach, m_shadowStrength);
}

} // namespace qh
