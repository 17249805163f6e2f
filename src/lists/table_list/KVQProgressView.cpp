/*
 * Draws a track and, over it, a filled part scaled by the progress, each from a left cap, a
 * stretched middle and a right cap.
 */
#include "lists/table_list/KVQProgressView.h"

#include "platform/Text.h"
#include "theme/images/Images.h"

namespace qh {

namespace {

constexpr int kCaptionWidth = 100;

/// The middle picture, stretched between the two caps.
void drawCapped(QPainter &painter, qreal width, const QString &left, const QString &middle, const QString &right) {
    const Image leftCap = lf_bundleImageNamed(left);
    const QSizeF cap = leftCap.size();
    // The caps would overlap in less than twice a cap's width, so nothing is drawn, and a very
    // small progress shows as an empty track.
    if (width < 2 * cap.width())
        return;
    leftCap.paint(painter, {{}, cap});
    lf_bundleImageNamed(middle).paint(painter, {cap.width(), 0, width - 2 * cap.width(), cap.height()});
    lf_bundleImageNamed(right).paint(painter, {{width - cap.width(), 0}, cap});
}

} // namespace

void KVQProgressView::setProgress(float progress) {
    m_progress = std::clamp(progress, 0.0F, 1.0F);
    update();
}

void KVQProgressView::draw(QPainter &painter) {
    // At a width of 400 the track is 300 wide, and a progress of 0.5 fills 150 of it.
    const qreal trackWidth = width() - kCaptionWidth;
    drawCapped(painter, trackWidth, u"dashboard-view/progress-bar/progress-cell-left.png"_s,
               u"dashboard-view/progress-bar/progress-cell-middle.png"_s,
               u"dashboard-view/progress-bar/progress-cell-right.png"_s);
    drawCapped(painter, trackWidth * m_progress, u"dashboard-view/progress-bar/progress-left.png"_s,
               u"dashboard-view/progress-bar/progress-middle.png"_s,
               u"dashboard-view/progress-bar/progress-right.png"_s);
}

} // namespace qh
