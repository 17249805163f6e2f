#pragma once

#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/scrolling/Delegate.h"

#include <QPointer>

namespace qh {

class LFAttendeeSearchNoResultsView;

struct LFAttendeeSearchNoResultsViewDelegate : Delegate {
    virtual void attendeeSearchNoResultsViewDoSearch(LFAttendeeSearchNoResultsView &) {}
    virtual void attendeeSearchNoResultsViewDoBrowse(LFAttendeeSearchNoResultsView &) {}
};

/// Says that an attendee search found nobody, with a button that leads back to the search bar.
class LFAttendeeSearchNoResultsView : public View {
public:
    explicit LFAttendeeSearchNoResultsView(QWidget *parent = nullptr);

    void setDelegate(LFAttendeeSearchNoResultsViewDelegate *delegate) { m_delegate = delegate; }
    Button *searchButton() const { return m_searchButton; }

    /// Fades the button, then lets the view lay itself out again.
    void setButtonsHidden(bool hidden, bool animated);
    void handleSearchButton();
    void handleBrowseButton();

protected:
    void layoutSubviews() override;

private:
    DelegateRef<LFAttendeeSearchNoResultsViewDelegate> m_delegate;
    QPointer<Button> m_searchButton;
    /// The icon and the message.
    QPointer<QWidget> m_layoutContainer;
    Animation m_buttonFade;
};

} // namespace qh
