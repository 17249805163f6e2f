#pragma once

#include "kit/View.h"
#include "kit/scrolling/Delegate.h"

namespace qh {

class KVQBlurView;
class Label;
class LFAttendeeSearchFirstView;
class SearchBar;

struct LFAttendeeSearchFirstViewDelegate : Delegate {
    virtual void attendeeSearchViewDidSearchWithText(LFAttendeeSearchFirstView &, const QString &) {}
};

/// What an attendee list that is only searched shows first: a blurred, darkened picture of what lies beneath, an
/// invitation to search, and a search bar of its own that rises to the top while it is being used.
class LFAttendeeSearchFirstView : public View {
public:
    static constexpr int kSearchBarTopInset = 100;
    static constexpr int kSearchInstructionsLabelTopInset = 160;
    static constexpr int kSearchInstructionsHorizontalInset = 20;

    explicit LFAttendeeSearchFirstView(QWidget *parent = nullptr);

    SearchBar *searchBar() const { return m_searchBar; }
    Label *searchInstructionsLabel() const { return m_searchInstructionsLabel; }
    void setDelegate(LFAttendeeSearchFirstViewDelegate *delegate) { m_delegate = delegate; }

    bool isActive() const { return m_active; }
    /// Inactive also empties the bar.
    void setActive(bool active) { setActive(active, false); }
    void setActive(bool active, bool animated);

    /// Takes a new picture of what lies beneath, without this view; without a parent it shows none.
    void updateBlur();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void configureSubviews();
    void updateLayout(bool active, bool animated);
    void placeSearchBar(int top);

    bool m_active = false;
    DelegateRef<LFAttendeeSearchFirstViewDelegate> m_delegate;
    KVQBlurView *m_blurView;
    View *m_blurOverlay;
    Label *m_searchInstructionsLabel;
    Label *m_warningMessageLabel;
    SearchBar *m_searchBar;
    int m_searchBarTop = kSearchBarTopInset;
};

} // namespace qh
