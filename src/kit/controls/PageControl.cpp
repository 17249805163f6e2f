/*
 * Draws a centred row of dots and lets taps and arrow keys turn the page. Both go through turn(),
 * which notifies only when the page really changes. setCurrentPage() does not notify, so a page
 * that follow() takes from the scroll view is not sent back to it.
 */
#include "kit/controls/PageControl.h"

#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ScrollView.h"

#include <QKeyEvent>
#include <QPainter>

namespace qh {

namespace {

constexpr int kPitch = 16;
constexpr qreal kDotRadius = 3.5;

} // namespace

PageControl::PageControl(QWidget *parent) : View(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *tap = new TapGesture(this);
    // A tap left of the current dot goes back; one on its centre or to the right goes forward.
    tap->tapped.connect(this, [this, tap] { turn(tap->location().x() < dotX(m_currentPage) ? -1 : 1); });
}

void PageControl::setNumberOfPages(int count) {
    m_numberOfPages = std::max(0, count);
    setFocusPolicy(count > 1 ? Qt::TabFocus : Qt::NoFocus);
    // Clamps the page anew: at index 4 of 5 pages, a count of 3 leaves index 2.
    setCurrentPage(m_currentPage);
    updateGeometry();
}

void PageControl::setCurrentPage(int page) {
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    setSpokenText(m_numberOfPages > 1 ? u"Page %1 of %2"_s.arg(m_currentPage + 1).arg(m_numberOfPages) : QString());
    update();
}

void PageControl::setColor(const QColor &color) {
    m_color = color;
    update();
}

void PageControl::follow(ScrollView *scrollView) {
    scrollView->didScroll.connect(this, [this, scrollView] { setCurrentPage(scrollView->currentPage()); });
    changed.connect(scrollView, [scrollView](int page) { scrollView->setCurrentPage(page, true); });
}

QSize PageControl::sizeHint() const {
    return {(m_numberOfPages + 2) * kPitch, 28};
}

qreal PageControl::dotX(int page) const {
    // Three pages in a width of 100 put the dots at 34, 50 and 66.
    return width() / 2.0 + (page - (m_numberOfPages - 1) / 2.0) * kPitch;
}

void PageControl::turn(int direction) {
    const int before = m_currentPage;
    setCurrentPage(before + direction);
    if (m_currentPage != before)
        changed.notify(m_currentPage);
}

void PageControl::draw(QPainter &painter) {
    painter.setPen(Qt::NoPen);
    for (int page = 0; m_numberOfPages > 1 && page < m_numberOfPages; ++page) {
        painter.setBrush(style::faded(m_color, page == m_currentPage ? 1 : 0.25));
        painter.drawEllipse(QPointF(dotX(page), height() / 2.0), kDotRadius, kDotRadius);
    }
}

void PageControl::keyPressEvent(QKeyEvent *event) {
    const int direction = (event->key() == Qt::Key_Right) - (event->key() == Qt::Key_Left);
    // Other keys give 0 and stay unaccepted, so the parent may have them; an arrow at the first or
    // last page is still accepted.
    event->setAccepted(direction != 0);
    turn(direction);
}

} // namespace qh
