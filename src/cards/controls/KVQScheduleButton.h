#pragma once

#include "cards/controls/KVQCardAccessoryView.h"
#include "kit/controls/Button.h"

namespace qh {

class Activity;

enum class ScheduleButtonState { Add, Remove, CheckIn, CheckedIn, Attended = 5 };

/// Whether the session has started, or will within a quarter of an hour. The window never closes.
bool isCheckInWindowOpen(const Activity &activity);

/// The wide button of a card that changes the personal schedule or checks in.
class KVQScheduleButton : public Button, public KVQCardAccessoryControl {
public:
    explicit KVQScheduleButton(QWidget *parent = nullptr);

    /// Nothing when the selected event offers neither for the session now.
    static std::optional<ScheduleButtonState> scheduleButtonStateForActivity(const Activity &activity);

    ScheduleButtonState scheduleButtonState() const { return m_state; }
    void setScheduleButtonState(ScheduleButtonState state);
    AccessoryControlType accessoryControlType() const override { return AccessoryControlType::Schedule; }

private:
    void applyColors();

    ScheduleButtonState m_state = ScheduleButtonState::Add;
};

} // namespace qh
