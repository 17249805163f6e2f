/*
 * Draws a ring that either turns endlessly or fills up to a given progress. The setters store
 * state and ask for a repaint, and draw() reads the angle from an animation that is started only
 * while the indicator is both animating and visible.
 */
#include "kit/controls/ActivityIndicator.h"

#include <QPainter>

namespace qh {

ActivityIndicator::ActivityIndicator(QWidget *parent, int diameter) : View(parent), m_diameter(diameter) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(diameter, diameter);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(900);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ActivityIndicator::setAnimating(bool animating) {
    m_isAnimating = animating;
    setSpokenText(animating ? u"In progress"_s : QString());
    updateSpin();
}

void ActivityIndicator::setColor(const QColor &color) {
    m_color = color;
    update();
}

void ActivityIndicator::setProgress(qreal progress) {
    m_progress = std::clamp(progress, 0.0, 1.0);
    update();
}

void ActivityIndicator::updateSpin() {
    // Starting an animation that already runs does nothing, so repeated calls do not make the ring
    // jump.
    if (m_isAnimating && isVisible())
        m_spin.start();
    else
        m_spin.stop();
    update();
}

void ActivityIndicator::draw(QPainter &painter) {
    if (!m_isAnimating && m_progress <= 0)
        return;
    const qreal thickness = std::max(2.0, m_diameter / 10.0);
    // The stroke straddles its outline, so the ring is one thickness smaller to stay inside.
    QRectF ring(0, 0, m_diameter - thickness, m_diameter - thickness);
    ring.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(style::faded(m_color, m_isAnimating ? 0.2 : 0.2 * m_progress), thickness));
    painter.drawEllipse(ring);

    // Qt measures from three o'clock, counterclockwise, in sixteenths of a degree. Half the
    // progress starts at 1440 and sweeps -2880, clockwise from the top.
    const qreal start = 90 - (m_isAnimating ? m_spin.currentValue().toReal() : 0);
    const qreal sweep = m_isAnimating ? 110 : 360 * m_progress;
    painter.setPen(QPen(m_color, thickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(ring, qRound(start * 16), qRound(-sweep * 16));
}

} // namespace qh
