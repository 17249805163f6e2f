/*
 * Places a bar from the scroll view's offset, limits and size, and fades its colour on a timer.
 * flash() places the bar, shows it and starts the fade afresh, while arrange() only moves it, so a
 * layout pass does not make it appear.
 */
#include "kit/scrolling/ScrollIndicator.h"

#include "kit/scrolling/ScrollView.h"

namespace qh {

namespace {

constexpr int kThickness = 3;
constexpr int kGap = 3;
constexpr int kShortest = 36;
constexpr QColor kColor{0x70, 0x70, 0x76, 0xa0};
constexpr Seconds kStay{1.0};

} // namespace

ScrollIndicator::ScrollIndicator(ScrollView *scrollView) : View(scrollView), m_scrollView(scrollView) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setCornerRadius(kRound);
}

void ScrollIndicator::flash() {
    arrange();
    setBackgroundColor(kColor);
    m_fade.stop();
    // The factor falls from 4 to 0 and passes 1 after 0.75 s, so the drop below full strength
    // comes in the last quarter.
    m_fade.start(
        kStay, [this](qreal time) { setBackgroundColor(style::faded(kColor, (1 - time) * 4)); }, {},
        QEasingCurve::Linear);
}

void ScrollIndicator::arrange() {
    // Worked out for an upright bar, and turned over for a level one.
    const bool isUpright = m_scrollView->axes() & Qt::Vertical;
    const auto along = [isUpright](QPoint point) { return isUpright ? point.y() : point.x(); };
    const QSize view = isUpright ? m_scrollView->size() : m_scrollView->size().transposed();
    const int range = along(m_scrollView->maximumOffset() - m_scrollView->minimumOffset());
    if (range <= 0) {
        resize(0, 0);
        return;
    }
    const int offset = along(m_scrollView->contentOffset() - m_scrollView->minimumOffset());
    const int within = std::clamp(offset, 0, range);
    const int track = view.height() - 2 * kGap;
    const int fullLength = std::max(kShortest, qRound(qreal(track) * view.height() / (view.height() + range)));
    // Past an end the bar shrinks by the overshoot, but not below 6 pixels: one of 197 with the
    // content 50 too far is 147 long.
    const int length = std::max(2 * kThickness, fullLength - std::abs(offset - within));
    const QRect bar(view.width() - kGap - kThickness, kGap + qRound(qreal(track - length) * within / range), kThickness,
                    length);
    setGeometry(isUpright ? bar : QRect(bar.topLeft().transposed(), bar.size().transposed()));
}

} // namespace qh
