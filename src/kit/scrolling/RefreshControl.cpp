/*
 * Shows the spinner in the space a pull opens above a scroll view's content, and scrolls that view
 * to the top when a refresh starts or ends there.
 */
#include "kit/scrolling/RefreshControl.h"

#include "kit/scrolling/ScrollView.h"

namespace qh {

RefreshControl::RefreshControl(ScrollView *scrollView) : ActivityIndicator(scrollView), m_scrollView(scrollView) {
    stackUnder(scrollView->contentView());
    arrange();
    show();
}

void RefreshControl::beginRefreshing() {
    if (isRefreshing())
        return;
    const bool isAtTop = uncoveredHeight() >= 0;
    startAnimating();
    if (isAtTop && !m_scrollView->isDragging())
        m_scrollView->scrollToTop(true);
}

void RefreshControl::endRefreshing() {
    if (!isRefreshing())
        return;
    stopAnimating();
    setProgress(0);
    if (uncoveredHeight() > 0 && !m_scrollView->isDragging())
        m_scrollView->scrollToTop(true);
}

int RefreshControl::uncoveredHeight() const {
    // Zero at rest, positive when pulled, negative once scrolled into the content: inset 20 and
    // offset -60 give 40.
    return -m_scrollView->contentOffset().y() - m_scrollView->contentInset().top();
}

bool RefreshControl::isPulledFarEnough() const {
    return uncoveredHeight() >= kHeight;
}

void RefreshControl::trigger() {
    if (isRefreshing() || !isEnabled())
        return;
    // Refreshing starts before the signal, so a handler that calls endRefreshing() at once is not
    // ignored.
    beginRefreshing();
    triggered.notify();
}

void RefreshControl::arrange() {
    const int uncovered = std::max(0, uncoveredHeight());
    const int top = m_scrollView->contentInset().top() + std::min(0, uncovered - kHeight);
    setGeometry(0, top, m_scrollView->width(), uncovered > 0 ? kHeight : 0);
    // Progress runs from 0 at 20 uncovered to 1 at 60.
    setProgress(m_scrollView->isDragging() && isEnabled() ? 1.5 * uncovered / kHeight - 0.5 : 0);
}

} // namespace qh
