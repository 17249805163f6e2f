/*
 * Turns the columns of one database row into a schedule entry and carries out its add or remove
 * command. setValueForAlias fills the fields, which type, the image tests and compare only read.
 * toggleScheduled checks the policy, then runs a chain that prompts for a log-in, changes the
 * database through changeSchedule and returns to the main queue to update the row. The row may be
 * gone by then, so the chain holds copies and a weak reference.
 */
#include "features/schedule/list/KVQScheduleListItemViewModel.h"

#include "database/LFUserAggregateDataObject.h"
#include "database/sql/Collation.h"
#include "detail/actions/ScheduleActions.h"
#include "events/services/LFEntityPolicyHelper.h"
#include "features/schedule/list/KVQScheduleListModel.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/tasks/LFTaskOperationExecutor.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "theme/KVQThemeEngine.h"

namespace qh {
namespace {

/// The lists hear of the change from the model, like any other screen. Answers the new item of an add.
std::optional<QString> changeSchedule(const KVQDatabaseQueue &queue, const QString &activityOid, PolicyAction action) {
    const Activity::Ptr activity = Activity::findInDatabaseQueue(queue, activityOid);
    if (!activity)
        return std::nullopt;
    if (action == PolicyAction::Remove) {
        if (activity->removeFromScheduleInDatabaseQueue(queue))
            logScheduleChange(*activity, u"canceled"_s);
        return std::nullopt;
    }
    if (!activity->addToScheduleInDatabaseQueue(queue))
        return std::nullopt;
    const ScheduleItem::Ptr item = activity->scheduleItemInDatabaseQueue(queue);
    logScheduleChange(*activity, u"created"_s);
    // Empty text means that the add was stored but its item couldn't be read back, while no value
    // stands for a removal or a failed add.
    return item ? item->oid.value_or(QString()) : QString();
}

} // namespace

void KVQScheduleListItemViewModel::setScheduleItemOid(const QString &oid) {
    // Tells observers only of a real change. After an add the row gets its oid at once, and the
    // same oid arriving again with the change notification is silent.
    if (std::exchange(m_scheduleItemOid, oid) != oid)
        notifyDidChange();
}

// An activity oid makes the row a session, whatever the invitation columns hold. Without one, an
// empty state of the user's own invitation leaves the sent invites to tell a meeting from a
// personal item.
KVQScheduleListItemType KVQScheduleListItemViewModel::type() const {
    using enum KVQScheduleListItemType;
    if (!activityOid.isEmpty())
        return m_scheduleItemOid.isEmpty() ? SessionNotScheduled : SessionScheduled;
    if (m_myInvitationState.isEmpty())
        return m_hasSentInvites ? MeetingWithInvitations : PersonalItem;
    switch (ScheduleItemInvitee::statusForStatusString(m_myInvitationState)) {
    case InviteeStatus::Accepted:
        return m_organizer.isEmpty() ? InvitationAccepted : InvitationAcceptedWithOrganizer;
    case InviteeStatus::Declined:
        return InvitationDeclined;
    // Every status other than the two answers counts as pending.
    default:
        return InvitationPending;
    }
}

bool KVQScheduleListItemViewModel::hasIconImage() const {
    return !iconName.isEmpty() && KVQFeatureFlags::scheduleIconsEnabled();
}

bool KVQScheduleListItemViewModel::hasAssetImage() const {
    // An icon outranks the asset. While icons are on, a row with both has an image just when the
    // theme holds that icon, and its URL isn't looked at.
    return hasIconImage() ? KVQThemeEngine::sharedInstance().hasImageForKey(iconName) : !assetUrl.isEmpty();
}

void KVQScheduleListItemViewModel::toggleScheduled() {
    // A second call during a running command is dropped, as the action is chosen from an oid that
    // the first may be about to change.
    if (m_isCommandExecuting)
        return;
    const PolicyAction action = m_scheduleItemOid.isEmpty() ? PolicyAction::Add : PolicyAction::Remove;
    const PolicyResult verdict =
        LFEntityPolicyHelper::allowAction(action, activityOid, Activity::tableName(), Event::selectedEvent());
    // Checked before the row is marked as busy, so a refusal leaves it ready for the next tap.
    if (verdict != PolicyResult::Allowed)
        return LFEntityPolicyHelper::displayPolicyError(verdict);

    setCommandExecuting(true);
    const auto chain =
        LFTaskOperationExecutor::withTask(lf_onetimeLoginPromptTaskForKey(kOneTimeActionKeyAddToScheduleLogin))
            ->thenDoBlock([weakSelf = weak_from_this(), queue = m_dbQueue, oid = activityOid, action](const Value &) {
                const std::optional<QString> added = changeSchedule(queue, oid, action);
                if (!added)
                    return Value();
                // The row shows itself scheduled at once, and goes with the news of the add.
                mainQueue().async([weakSelf, added] {
                    const auto self = std::static_pointer_cast<KVQScheduleListItemViewModel>(weakSelf.lock());
                    if (self)
                        self->setScheduleItemOid(*added);
                    notifications().post(KVQAddedToScheduleTappedNotification, {}, self.get());
                });
                port<ProcessRunner>().runProcess(kKVQUpSyncOperation);
                return Value();
            });
    // Clears the mark whatever value or error the chain ends with. If it stayed set,
    // toggleScheduled would ignore every later call on this row.
    chain->setExecutorFinishedBlock([weakSelf = weak_from_this()](const Value &, const MaybeError &) {
        mainQueue().async([weakSelf] {
            if (const auto self = std::static_pointer_cast<KVQScheduleListItemViewModel>(weakSelf.lock()))
                self->setCommandExecuting(false);
        });
    });
    chain->executeWithInput();
}

void KVQScheduleListItemViewModel::setCommandExecuting(bool isExecuting) {
    m_isCommandExecuting = isExecuting;
    notifyDidChange();
}

// Start first, then title without regard to case: 09:00 Keynote comes before 09:00 welcome, and
// both before 10:00 Arrival. The identifier gives rows with equal start and title a fixed order.
// The other item must be a schedule row too, as the cast isn't checked.
std::weak_ordering KVQScheduleListItemViewModel::compare(const KVQDataListSectionItemViewModel &other) const {
    const auto &row = static_cast<const KVQScheduleListItemViewModel &>(other);
    if (startDate != row.startDate)
        return startDate < row.startDate ? std::weak_ordering::less : std::weak_ordering::greater;
    const std::weak_ordering byTitle = compareNoCase(title, row.title);
    return std::is_neq(byTitle) ? byTitle : compareNoCase(uniqueIdentifier(), row.uniqueIdentifier());
}

// Only the start date can be asked for. Another alias, or a row without a start, gives an empty
// value.
Value KVQScheduleListItemViewModel::valueForAlias(const QString &alias) const {
    return alias == kScheduleListItemStartDate && startDate ? Value(*startDate) : Value();
}

void KVQScheduleListItemViewModel::setValueForAlias(const QString &alias, const Value &value) {
    using Row = KVQScheduleListItemViewModel;
    // Maps the plain text columns to their members. An alias that isn't here yields a null member
    // pointer, which sends it on to the typed cases, and one unknown there too is ignored. The
    // schedule item's oid is written without telling observers, unlike in setScheduleItemOid.
    static const QHash<QString, QString Row::*> texts{
        {kScheduleListScheduleItemOid, &Row::m_scheduleItemOid},
        {kScheduleListActivityItemOid, &Row::activityOid},
        {kScheduleListItemLocationName, &Row::locationName},
        {kScheduleListItemTrackName, &Row::trackName},
        {kScheduleListItemAssetUrl, &Row::assetUrl},
        {kScheduleListItemAssetPath, &Row::assetPath},
        {kScheduleListItemActivityIconName, &Row::iconName},
        {kScheduleListMyInvitationState, &Row::m_myInvitationState},
        {kScheduleListOrganizer, &Row::m_organizer},
    };
    if (const auto text = texts.value(alias))
        this->*text = value.toText();
    else if (alias == kScheduleListItemTitle)
        title = value.toText();
    else if (alias == kScheduleListItemStartDate)
        startDate = value.asDate();
    else if (alias == kScheduleListItemEndDate)
        endDate = value.asDate();
    else if (alias == kScheduleListItemTrackColor)
        trackColor = *value.unbox<QColor>();
    else if (alias == kScheduleListSentInvitesCount)
        m_hasSentInvites = value.toInteger() > 0;
}

} // namespace qh
