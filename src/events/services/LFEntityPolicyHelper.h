#pragma once

#include "platform/Dispatch.h"
#include "platform/Text.h"

#include <memory>

namespace qh {

class EntityPolicy;
class Event;
class KVQDatabaseQueue;

enum class PolicyAction { Add, Remove };
enum class PolicyResult { Allowed, Required, BelowMinimum, AboveMaximum };

/// The organiser's rules on which sessions must, and may, be on the personal schedule. Not for database jobs.
struct LFEntityPolicyHelper {
    /// The objection of the first rule that has one.
    static PolicyResult allowAction(PolicyAction action, const MaybeText &entityOid, const MaybeText &tableName,
                                    const std::shared_ptr<Event> &event);

    static PolicyResult allowAssociatedPolicy(const EntityPolicy &policy, PolicyAction action, const QString &tableName,
                                              const Event &event);
    static bool activityIsOnScheduleWithQueue(const KVQDatabaseQueue &queue, const MaybeText &entityOid);

    /// Explains a refusal, and completes when the user has read it. For `Allowed` it does neither. From any thread.
    static void displayPolicyError(PolicyResult result, Job completion = {});
};

} // namespace qh
