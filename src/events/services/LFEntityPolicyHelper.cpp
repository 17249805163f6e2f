/*
 * Decides whether a session may join or leave the personal schedule, and words the refusal for the
 * user. `allowAction` goes through the policies the entity belongs to and stops at the first
 * objection. A required policy is settled on the spot, while an associated one goes to
 * `allowAssociatedPolicy`, which counts the policy's members that are scheduled now. Nothing is
 * changed here: the answer describes the schedule before the action, so it has to be asked for
 * first. `displayPolicyError` turns the answer into an alert on the main thread.
 */
#include "events/services/LFEntityPolicyHelper.h"

#include "database/DatabaseContexts.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/users/EntityPolicy.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"

namespace qh {

namespace {

KVQDatabaseQueue queueOf(const Event &event) {
    return LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(event.oid).queue;
}

AlertDescription explanation(const LFLocalizationAndAccessibility &title,
                             const LFLocalizationAndAccessibility &message) {
    return {.title = title.localizedString.value_or(QString()),
            .message = message.localizedString.value_or(QString()),
            .buttons = {{QuillhavenStrings::OKButtonTitle()}},
            .accessibilityIdentifier = title.accessibilityIdentifier};
}

// Empty for `Allowed`, and that is what keeps `displayPolicyError` silent for it.
std::optional<AlertDescription> explanationOf(PolicyResult result) {
    namespace Texts = LFLocalizationAndAccessibilityManager;
    switch (result) {
    case PolicyResult::Required:
        return explanation(Texts::RequiredSessionErrorDialogTitle(), Texts::RequiredSessionErrorDialogMessage());
    case PolicyResult::BelowMinimum:
        return explanation(Texts::AssociatedSessionRemoveErrorDialogTitle(),
                           Texts::AssociatedSessionRemoveErrorDialogMessage());
    case PolicyResult::AboveMaximum:
        return explanation(Texts::AssociatedSessionAddErrorDialogTitle(),
                           Texts::AssociatedSessionAddErrorDialogMessage());
    case PolicyResult::Allowed:
        break;
    }
    return {};
}

} // namespace

PolicyResult LFEntityPolicyHelper::allowAction(PolicyAction action, const MaybeText &entityOid,
                                               const MaybeText &tableName, const Event::Ptr &event) {
    // Absent input or a switched-off feature means permission, not refusal. The dereferences below
    // rely on this check.
    if (!lf_hasText(entityOid) || !lf_hasText(tableName) || !event || !KVQFeatureFlags::sessionRulesEnabled())
        return PolicyResult::Allowed;

    for (const auto &policy : EntityPolicyMembership::policiesForEntityOid(*entityOid, *tableName, queueOf(*event))) {
        // A required policy objects to removal only; for an addition the loop goes on to the next
        // policy.
        if (policy->policyType == kEntityPolicyRequired && action == PolicyAction::Remove)
            return PolicyResult::Required;
        if (policy->policyType == kEntityPolicyAssociated) {
            const PolicyResult result = allowAssociatedPolicy(*policy, action, *tableName, *event);
            if (result != PolicyResult::Allowed)
                return result;
        }
    }
    return PolicyResult::Allowed;
}

PolicyResult LFEntityPolicyHelper::allowAssociatedPolicy(const EntityPolicy &policy, PolicyAction action,
                                                         const QString &tableName, const Event &event) {
    const KVQDatabaseQueue queue = queueOf(event);
    const auto members =
        EntityPolicyMembership::entityMembershipsForPolicyOid(policy.oid.value_or(QString()), tableName, queue);
    // The count includes the entity itself when it is on the schedule.
    const auto scheduled = std::ranges::count_if(
        members, [&](const auto &member) { return activityIsOnScheduleWithQueue(queue, member->entityOid); });

    // Both bounds are compared with the count before the action. With a minimum of 2, removal is
    // refused at two scheduled sessions, as one would remain, and allowed at three. With a maximum
    // of 3, an addition is refused at three and allowed at two.
    if (action == PolicyAction::Remove)
        return scheduled <= policy.minimum() ? PolicyResult::BelowMinimum : PolicyResult::Allowed;
    return scheduled >= policy.maximum() ? PolicyResult::AboveMaximum : PolicyResult::Allowed;
}

bool LFEntityPolicyHelper::activityIsOnScheduleWithQueue(const KVQDatabaseQueue &queue, const MaybeText &entityOid) {
    return queue.inDatabase([&](KVQDatabase &db) {
        const Activity::Ptr session = Activity::findInDatabase(db, entityOid);
        // A session that is not in the database counts as not scheduled.
        return session && session->hasScheduleItemInDatabase(db);
    });
}

void LFEntityPolicyHelper::displayPolicyError(PolicyResult result, Job completion) {
    if (const auto alert = explanationOf(result))
        LFPerformOnMainThread([alert, completion] { port<AlertPresenter>().presentAlert(*alert, completion); });
}

} // namespace qh
