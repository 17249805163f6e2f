#pragma once

#include "detail/actions/LFDetailAction.h"

namespace qh {

class Activity;

/// Bookmarks any record but a session. The next periodic up-sync carries the change.
class LFDetailActionBookmark : public LFDetailAction {
public:
    using LFDetailAction::LFDetailAction;
    void refresh() override;

protected:
    void perform(QWidget *view, const Job &completion) override;
    /// What follows the sign-in prompt.
    virtual void toggle(QWidget *view, const Job &completion);
};

/// Bookmarks a session together with its sub-sessions, and uploads the change at once.
class LFDetailActionActivityBookmark : public LFDetailActionBookmark {
public:
    using LFDetailActionBookmark::LFDetailActionBookmark;

private:
    void toggle(QWidget *view, const Job &completion) override;
    void setBookmark(Activity &activity, bool isBookmarked);
};

} // namespace qh
