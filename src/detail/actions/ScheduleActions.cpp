/*
 * Carries out two actions on a record: setting its reminder, and adding it to or taking it off the
 * personal schedule. In both, refresh() reads the database and keeps the answer as the highlight,
 * which the schedule action later reads to decide whether a tap adds or removes. A schedule tap
 * passes the policy check, then perhaps a choice between session and sub-session, and ends in
 * changeSchedule(), which puts the login prompt before the database work.
 */
#include "detail/actions/ScheduleActions.h"

#include "database/LFUserAggregateDataObject.h"
#include "detail/reminders/KVQReminderActionSheet.h"
#include "events/services/LFEntityPolicyHelper.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/tasks/LFTaskOperationExecutor.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/GameActions.h"
#include "model/schedule/Activity.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {

namespace Strings = QuillhavenStrings;

namespace {

/// The add-to-schedule prompt's failure when the user goes to log in.
const QString kScheduleErrorDomain = u"Schedule"_s;
constexpr int kLoginSelectedCode = 100;

} // namespace

void logScheduleChange(const Activity &activity, const QString &action) {
    KVQMetricsManager::sharedInstance().logCountedMetric(u"event_schedule_item"_s,
                                                         Value::Object{{u"context"_s, "schedule_view"},
                                                                       {u"type"_s, "entity"},
                                                                       {u"action"_s, action},
                                                                       {u"entity_table_name"_s, activity.dbTableName()},
                                                                       {u"entity_oid"_s, activity.oid},
                                                                       {u"invitees"_s, 0}});
}

void LFDetailActionReminder::refresh() {
    // The highlight means that a stored reminder exists for this table name and oid, so it has to
    // be read again after the sheet has changed one.
    setHighlighted(eventQueue().inDatabase([&](KVQDatabase &db) {
        return Reminder::fetchReminderWithTableName(entity()->dbTableName(), entity()->oid, db) != nullptr;
    }));
}

void LFDetailActionReminder::perform(QWidget *view, const Job &completion) {
    const auto remindable = entityAs<KVQRemindable>();
    if (!remindable)
        return completion();
    const auto sheet = std::make_shared<KVQReminderActionSheet>(
        remindable, [this](const Reminder::Ptr &) { refresh(); }, KVQReminderActionSheet::PastChoices::Stored);
    // The tap ends only when the sheet is dismissed. The index is ignored, so cancelling completes
    // it just as a choice does.
    sheet->dismissed.connect(Owner::forever(), [completion](int) { completion(); });
    sheet->setShowsAgainAfterTurn(true);
    sheet->showFrom(view);
}

void LFDetailActionAddToSchedule::refresh() {
    const auto activity = entityAs<Activity>();
    // A record that is not an Activity gives null here and is shown as not scheduled.
    setHighlighted(activity && activity->scheduleItemInDatabaseQueue(eventQueue()));
}

void LFDetailActionAddToSchedule::perform(QWidget *view, const Job &completion) {
    // Null when the database has no activity with this oid. It then counts as a whole session, and
    // changeSchedule() receives the null and changes nothing.
    const auto activity = Activity::findInDatabaseQueue(eventQueue(), entity()->oid);
    const bool isSubsession = activity && activity->isSubsession();
    // Rules are made for whole sessions.
    const auto verdict = LFEntityPolicyHelper::allowAction(isHighlighted() ? PolicyAction::Remove : PolicyAction::Add,
                                                           isSubsession ? activity->parentActivityOid : entity()->oid,
                                                           Activity::tableName(), event());
    // A refusal stops a whole session here with the policy's message. For a sub-session the
    // verdict is about its parent, so a refusal only removes the choice: the next test passes it
    // on to be changed by itself. For example, sub-session B of session A is checked as A; if A is
    // refused, B alone is changed, and if A is allowed, the user is asked which of the two is
    // meant.
    if (verdict != PolicyResult::Allowed && !isSubsession)
        return LFEntityPolicyHelper::displayPolicyError(verdict, completion);
    if (verdict != PolicyResult::Allowed || !isSubsession)
        return changeSchedule(activity, completion);
    promptUserForActivity(activity, Activity::findInDatabaseQueue(eventQueue(), activity->parentActivityOid), view,
                          completion);
}

void LFDetailActionAddToSchedule::promptUserForActivity(const ActivityPtr &subsession, const ActivityPtr &parent,
                                                        QWidget *view, const Job &completion) {
    const auto sheet = std::make_shared<ActionSheet>(isHighlighted() ? Strings::RemoveFullOrSubsessionPrompt()
                                                                     : Strings::AddFullOrSubsessionPrompt());
    // Maps each button's index to what it changes. A braced list is evaluated from left to right,
    // so the full session's button is added first.
    const QMap<int, ActivityPtr> choices{{sheet->addButton(Strings::FullSessionTitle()), parent},
                                         {sheet->addButton(Strings::SubsessionOnlyTitle()), subsession}};
    // Its index is not entered in the map, so value() answers null for it, which changes nothing
    // but still leads to the completion.
    sheet->addCancelButton(Strings::CancelButtonTitle());
    sheet->dismissed.connect(Owner::forever(),
                             [=, this](int index) { changeSchedule(choices.value(index), completion); });
    sheet->setShowsAgainAfterTurn(true);
    sheet->showFrom(view);
}

LFTaskPtr LFDetailActionAddToSchedule::loginPromptTask() {
    return std::make_shared<LFTask>([](const Value &, LFTask::Completion completion) {
        // Completing with this error stops the chain before its database step, while completing
        // with two empty values lets it go on.
        const Error stopped{kScheduleErrorDomain, kLoginSelectedCode, {}, {}};
        KVQLoginAlertView::showOneTimeLoginPrompt(
            kOneTimeActionKeyAddToScheduleLogin, {}, [completion] { completion({}, {}); },
            [completion, stopped] { completion({}, stopped); });
        return LFTask::CancelBlock();
    });
}

void LFDetailActionAddToSchedule::changeSchedule(const ActivityPtr &activity, const Job &completion) {
    // exchange() answers the old value: the first tap gets false and goes on, and a second one
    // during the change gets true and merely completes. The finished block clears the flag.
    if (m_isChanging.exchange(true))
        return completion();
    // The direction is fixed now, while the highlight is what the user saw. Reading it inside the
    // block could turn an add into a removal if a refresh came in between.
    const auto chain = LFTaskOperationExecutor::withTask(loginPromptTask())
                           ->thenDoBlock([this, activity, isRemoving = isHighlighted()](const Value &) {
                               if (activity)
                                   isRemoving ? removeFromSchedule(*activity) : addToSchedule(*activity);
                               return Value();
                           });
    // The error is not looked at, so a chain stopped by the prompt is wound up like a successful
    // one. refresh() comes before the flag is cleared, so that the next tap decides by the new
    // highlight.
    chain->setExecutorFinishedBlock([this, completion](const Value &, const MaybeError &) {
        refresh();
        m_isChanging = false;
        completion();
    });
    chain->executeWithInput();
}

void LFDetailActionAddToSchedule::addToSchedule(const Activity &activity) const {
    // When the database call answers false, nothing is counted, rewarded or synchronised.
    if (!activity.addToScheduleInDatabaseQueue(eventQueue()))
        return;
    logScheduleChange(activity, u"created"_s);
    // Only adding is reported to the game; removeFromSchedule() has no counterpart, though both
    // start the sync.
    port<GameActions>().actionOccured(GameTrigger::AddSession, event());
    port<ProcessRunner>().runProcess(kKVQUpSyncOperation);
}

void LFDetailActionAddToSchedule::removeFromSchedule(const Activity &activity) const {
    if (!activity.removeFromScheduleInDatabaseQueue(eventQueue()))
        return;
    logScheduleChange(activity, u"canceled"_s);
    port<ProcessRunner>().runProcess(kKVQUpSyncOperation);
}

} // namespace qh
