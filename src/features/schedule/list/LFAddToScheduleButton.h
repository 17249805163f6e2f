#pragma once

#include "kit/Animation.h"
#include "kit/controls/Button.h"

namespace qh {

/// The round toggle of a session's row: a plus, which turns into a minus while the session is on the schedule.
class LFAddToScheduleButton : public Button {
public:
    LFAddToScheduleButton();

    void setScheduled(bool isScheduled, bool animated);
    /// While the add or removal that a tap started runs, the button shows itself busy and its row takes no taps.
    bool isCommandExecuting() const { return m_isCommandExecuting; }
    void setCommandExecuting(bool isExecuting);

protected:
    void paintEvent(QPaintEvent *event) override;
    /// The second press of a double tap belongs to the first tap, which has made the change already: taken as a tap
    /// of its own, it would undo it.
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    /// From 0 for the plus to 1 for the minus.
    qreal m_progress = 0;
    bool m_isCommandExecuting = false;
    Animation m_turn;
};

} // namespace qh
