#pragma once

#include "game/LFPlayer.h"

namespace qh {

class LFRuleAction;

/// One goal of an event's game, with the texts of the banner that announces it and the points that it pays.
class LFAchievement : public Entity<LFAchievement, LFDataObject> {
public:
    static const EntityClass &entityClass();

    /// Null without a text "uid" and "category_uid" and a number "position".
    static Ptr achievementFromDictionary(const MaybeText &eventOid, const Value::Object &achievement);
    static List createAchievementList(const MaybeText &eventOid, const QList<Value::Object> &achievements);
    /// Null for an empty or unknown uid.
    static Ptr achievementForUid(const MaybeText &uid, KVQDatabase &db);

    /// Its rule is met: the progress has counted the rule's times.
    bool complete() const;

    MaybeText uid;
    MaybeText categoryUid;
    MaybeText name;
    MaybeText completionTitle;
    MaybeText completionText;
    std::optional<qint64> points = 0;
    std::optional<qint64> position = 0;
    MaybeText eventOid;
    /// Attached by the queries; not stored.
    std::shared_ptr<LFPlayerProgressRecord> progress;
    std::shared_ptr<LFRuleAction> ruleAction;
};

/// A named group of achievements.
class LFAchievementCategory : public Entity<LFAchievementCategory, LFDataObject> {
public:
    static const EntityClass &entityClass();

    /// Null without a text "uid" and a number "position".
    static Ptr categoryFromDictionary(const MaybeText &eventOid, const Value::Object &category);
    static List createCategoryList(const MaybeText &eventOid, const QList<Value::Object> &categories);
    /// By ascending position.
    static List allCategories(KVQDatabase &db);

    MaybeText uid;
    MaybeText name;
    std::optional<qint64> position = 0;
    MaybeText eventOid;
    /// Attached by the queries; not stored.
    std::optional<LFAchievement::List> achievements;
};

/// Which trigger counts for an achievement, and how many times it must happen.
class LFRuleAction : public Entity<LFRuleAction, LFDataObject> {
public:
    static const EntityClass &entityClass();

    /// Null without a text "achievement_uid" and "trigger_name" and a number "times".
    static Ptr ruleActionFromDictionary(const MaybeText &eventOid, const Value::Object &ruleAction);
    static List createRuleActionList(const MaybeText &eventOid, const QList<Value::Object> &ruleActions);

    MaybeText achievementUid;
    MaybeText triggerName;
    std::optional<qint64> times = 0;
    MaybeText eventOid;
};

} // namespace qh
