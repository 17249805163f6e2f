/*
 * Draws a rounded bar whose fill, when animated, moves to a new progress from the width it shows
 * at that moment, even midway through an earlier change.
 */
#include "kit/controls/ProgressBar.h"

#include <QPainter>

namespace qh {

ProgressBar::ProgressBar(QWidget *parent) : View(style::kFill, parent) {
    setCornerRadius(kRound);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setProgress(0);
}

void ProgressBar::setProgress(qreal progress, bool animated) {
    m_progress = progress > 0 ? std::min(progress, 1.0) : 0; // Nothing out of nothing is not a number.
    setSpokenText(u"%1%"_s.arg(qRound(m_progress * 100)));
    m_growth.stop();
    m_growth.start(durationIf(animated), [this, from = m_shownProgress](qreal fraction) {
        // From 0.2 to 0.6, a fraction of 0.5 shows 0.4.
        m_shownProgress = std::lerp(from, m_progress, fraction);
        update();
    });
}

void ProgressBar::setColor(const QColor &color) {
    m_color = color;
    update();
}

void ProgressBar::draw(QPainter &painter) {
    if (m_shownProgress <= 0)
        return;
    const qreal radius = effectiveCornerRadius();
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // At least as wide as its two round ends: with a radius of 4, 1% of 200 is drawn 8 wide, not
    // 2.
    painter.drawRoundedRect(QRectF(0, 0, std::max(2 * radius, width() * m_shownProgress), height()), radius, radius);
}

} // namespace qh
