#pragma once

#include "kit/overlays/Prompt.h"

#include <QRect>

namespace qh {

/// A list of choices: a sheet from the bottom of a phone, a popover on a tablet.
/// A tap outside or Escape answers with `cancelButtonIndex()`.
class ActionSheet : public Prompt {
public:
    explicit ActionSheet(QString title = {}, QString message = {});

    /// Shows it in the current window; on a tablet, in the middle.
    void show(bool animated = true) { showFrom(nullptr, {}, animated); }
    /// On a tablet it stands beside `rect` of `anchor`, or beside all of it, and leaves out the cancel button.
    /// For a bar item, pass its `anchor()`.
    void showFrom(QWidget *anchor, QRect rect = {}, bool animated = true);
    /// On a tablet, a turn of the window while it stands beside its anchor takes it away at once and shows it beside
    /// the anchor again, still unanswered, as a question about the page beneath does. Otherwise it moves with the
    /// anchor.
    void setShowsAgainAfterTurn(bool showsAgain) { m_showsAgainAfterTurn = showsAgain; }

private:
    QWidget *makeCard(bool showsCancelButton);

    bool m_showsAgainAfterTurn = false;
};

using ActionSheetPtr = std::shared_ptr<ActionSheet>;

} // namespace qh
