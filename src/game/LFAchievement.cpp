/*
 * Describes achievements, their categories and their rule actions to the database layer, and
 * builds them from the game service's JSON. The dictionary factories answer null when a required
 * member is missing or unusable, and the list builders run them through listOf, which drops those
 * nulls. The event's oid comes from the caller and not from the JSON. The factories save nothing
 * and do not link the objects to each other.
 */
#include "game/LFAchievement.h"

#include "foundation/strings/Strings.h"
#include "game/GameJsonDictionaryKeys.h"

namespace qh {

using namespace game_json;

namespace {

// Keeps the order of the input but may be shorter: of three dictionaries, one of them without a
// uid, two objects remain. `make` is called only during this function, so the callers' lambdas may
// capture by reference.
template <class T, class Make>
QList<std::shared_ptr<T>> listOf(const QList<Value::Object> &dictionaries, Make make) {
    QList<std::shared_ptr<T>> list;
    for (const Value::Object &dictionary : dictionaries) {
        if (auto made = make(dictionary))
            list.append(std::move(made));
    }
    return list;
}

} // namespace

// The function-local static is built on the first call and lives on, so the returned reference
// stays valid. `progress` and `ruleAction` are not among the mappings.
const EntityClass &LFAchievement::entityClass() {
    using A = LFAchievement;
    static const auto description =
        describe<A>("achievements", {
                                        mapping::text("uid", "uid", &A::uid),
                                        mapping::text("categoryUid", "category_uid", &A::categoryUid),
                                        mapping::text("name", "name", &A::name),
                                        mapping::text("completionTitle", "completion_title", &A::completionTitle),
                                        mapping::text("completionText", "completion_text", &A::completionText),
                                        mapping::number("points", "points", &A::points),
                                        mapping::number("position", "position", &A::position),
                                        mapping::text("eventOid", "event_oid", &A::eventOid),
                                    });
    return description;
}

LFAchievement::Ptr LFAchievement::achievementFromDictionary(const MaybeText &eventOid,
                                                            const Value::Object &achievement) {
    // id() refuses an empty text as well as a missing one, and number() refuses booleans and
    // values beyond its bound.
    const MaybeText uid = id(achievement, Key::Uid);
    const MaybeText category = id(achievement, Key::CategoryUid);
    const auto position = number(achievement, Key::Position);
    // The position is tested for presence, not for truth, so position 0 is accepted.
    if (!uid || !category || !position)
        return nullptr;
    auto made = std::make_shared<LFAchievement>();
    made->eventOid = eventOid;
    made->uid = uid;
    made->categoryUid = category;
    made->name = text(achievement, Key::Name);
    made->completionTitle = text(achievement, Key::CompletionTitle);
    made->completionText = text(achievement, Key::CompletionText);
    // Unlike the position, missing or unusable points do not reject the achievement; they count as
    // 0.
    made->points = number(achievement, Key::Points).value_or(0);
    made->position = position;
    return made;
}

LFAchievement::List LFAchievement::createAchievementList(const MaybeText &eventOid,
                                                         const QList<Value::Object> &achievements) {
    // `made` is the source dictionary here, not the finished achievement.
    return listOf<LFAchievement>(achievements,
                                 [&](const Value::Object &made) { return achievementFromDictionary(eventOid, made); });
}

LFAchievement::Ptr LFAchievement::achievementForUid(const MaybeText &uid, KVQDatabase &db) {
    if (!lf_hasText(uid))
        return nullptr;
    // The uid is bound as a parameter, so a quote in it cannot alter the condition. value(0)
    // answers null for an empty list, which makes an unknown uid a null result and not an error.
    return findObjectsInDatabase(db, u"uid = :uid"_s, {{u"uid"_s, *uid}}).value(0);
}

// Needs both linked objects, and is false while either is unset. An absent count is taken as 0.
// With times 3, completed 2 is not enough, while 3 or more is.
bool LFAchievement::complete() const {
    return progress && ruleAction && progress->completed.value_or(0) >= ruleAction->times.value_or(0);
}

const EntityClass &LFAchievementCategory::entityClass() {
    using C = LFAchievementCategory;
    static const auto description = describe<C>("categories", {
                                                                  mapping::text("uid", "uid", &C::uid),
                                                                  mapping::text("name", "name", &C::name),
                                                                  mapping::number("position", "position", &C::position),
                                                                  mapping::text("eventOid", "event_oid", &C::eventOid),
                                                              });
    return description;
}

// Only uid and position are required; a category without a name is still built, with the name
// absent.
LFAchievementCategory::Ptr LFAchievementCategory::categoryFromDictionary(const MaybeText &eventOid,
                                                                         const Value::Object &category) {
    const MaybeText uid = id(category, Key::Uid);
    const auto position = number(category, Key::Position);
    if (!uid || !position)
        return nullptr;
    auto made = std::make_shared<LFAchievementCategory>();
    made->uid = uid;
    made->name = text(category, Key::Name);
    made->position = position;
    made->eventOid = eventOid;
    return made;
}

LFAchievementCategory::List LFAchievementCategory::createCategoryList(const MaybeText &eventOid,
                                                                      const QList<Value::Object> &categories) {
    // A category that is refused drops out alone, and the others are still built.
    return listOf<LFAchievementCategory>(
        categories, [&](const Value::Object &made) { return categoryFromDictionary(eventOid, made); });
}

LFAchievementCategory::List LFAchievementCategory::allCategories(KVQDatabase &db) {
    // The condition is empty, so nothing narrows the result to one event; the position is the only
    // sort key.
    return findObjectsInDatabase(db, QString(), {}, {{u"position"_s, true}});
}

// A rule action has no uid of its own among its mappings; it refers to its achievement through
// achievementUid.
const EntityClass &LFRuleAction::entityClass() {
    using R = LFRuleAction;
    static const auto description =
        describe<R>("rule_actions", {
                                        mapping::text("achievementUid", "achievement_uid", &R::achievementUid),
                                        mapping::text("triggerName", "trigger_name", &R::triggerName),
                                        mapping::number("times", "times", &R::times),
                                        mapping::text("eventOid", "event_oid", &R::eventOid),
                                    });
    return description;
}

LFRuleAction::Ptr LFRuleAction::ruleActionFromDictionary(const MaybeText &eventOid, const Value::Object &ruleAction) {
    const MaybeText achievement = id(ruleAction, Key::AchievementUid);
    const MaybeText trigger = id(ruleAction, Key::TriggerName);
    const auto times = number(ruleAction, Key::Times);
    // All three are required, since the rule says how many times a trigger must occur for which
    // achievement. A times of 0 is present and so passes.
    if (!achievement || !trigger || !times)
        return nullptr;
    auto made = std::make_shared<LFRuleAction>();
    made->achievementUid = achievement;
    made->triggerName = trigger;
    made->times = times;
    made->eventOid = eventOid;
    return made;
}

LFRuleAction::List LFRuleAction::createRuleActionList(const MaybeText &eventOid,
                                                      const QList<Value::Object> &ruleActions) {
    // The result can be shorter than the input, so its indexes need not match those of
    // `ruleActions`.
    return listOf<LFRuleAction>(ruleActions,
                                [&](const Value::Object &made) { return ruleActionFromDictionary(eventOid, made); });
}

} // namespace qh
