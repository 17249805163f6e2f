#pragma once

#include "detail/actions/LFDetailAction.h"
#include "foundation/tasks/LFTask.h"

namespace qh {

class Activity;

/// Counts a session that was put on the personal schedule ("created") or taken off it ("canceled").
void logScheduleChange(const Activity &activity, const QString &action);

/// Sets, moves or removes the reminder of a record that has a start.
class LFDetailActionReminder : public LFDetailAction {
public:
    using LFDetailAction::LFDetailAction;
    void refresh() override;

private:
    void perform(QWidget *view, const Job &completion) override;
};

/// Puts a session on the personal schedule or takes it off, as far as the organiser's rules allow.
class LFDetailActionAddToSchedule : public LFDetailAction {
public:
    using LFDetailAction::LFDetailAction;
    void refresh() override;

    /// Asks a signed-out user once a run whether to log in first. It fails, and so changes nothing, when the user goes
    /// to log in.
    static LFTaskPtr loginPromptTask();

private:
    using ActivityPtr = std::shared_ptr<Activity>;

    void perform(QWidget *view, const Job &completion) override;
    /// Lets the user choose between a sub-session and the whole session.
    void promptUserForActivity(const ActivityPtr &subsession, const ActivityPtr &parent, QWidget *view,
                               const Job &completion);
    /// Adds or removes it on a worker, after the sign-in prompt. Null changes nothing.
    void changeSchedule(const ActivityPtr &activity, const Job &completion);
    void addToSchedule(const Activity &activity) const;
    void removeFromSchedule(const Activity &activity) const;

    std::atomic<bool> m_isChanging = false;
};

} // namespace qh
