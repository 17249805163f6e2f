#pragma once

#include "kit/controls/ActivityIndicator.h"
#include "platform/Signal.h"

namespace qh {

class ScrollView;

/// The spinner that a pull uncovers above a scroll view's content. Get it from ScrollView::refreshControl().
class RefreshControl : public ActivityIndicator {
public:
    static constexpr int kHeight = 60;

    /// The user asked for a refresh. Call endRefreshing() when it is done.
    Signal<> triggered;

    bool isRefreshing() const { return isAnimating(); }
    /// Shows the spinner for a refresh that the user did not ask for.
    void beginRefreshing();
    void endRefreshing();

private:
    friend class ScrollView;

    explicit RefreshControl(ScrollView *scrollView);

    int uncoveredHeight() const;
    bool isPulledFarEnough() const;
    void trigger();
    void arrange();

    ScrollView *m_scrollView;
};

} // namespace qh
