#pragma once

#include "database/LFDataObject.h"
#include "model/event/GameActions.h"

namespace qh {

/// The name by which the game database and the game service know a trigger.
const QString &triggerWireName(GameTrigger trigger);

/// The device's one player of an event's game: its identity on the game service, its token, settings, rank and score.
class LFPlayer : public Entity<LFPlayer, LFDataObject> {
public:
    static const EntityClass &entityClass();

    /// The defaults of a new player, which the service does not know yet.
    LFPlayer() = default;
    LFPlayer(MaybeText uuid, MaybeText accessToken, MaybeText eventOid);
    /// From the service's "player" object; null without a text "uuid". Rank and score are not read, and it stays local.
    static Ptr playerFromDictionary(const MaybeText &eventOid, const Value::Object &player);

    /// The first stored player, or null.
    static Ptr gamePlayer(const KVQDatabaseQueue &queue);
    static Ptr gamePlayer(KVQDatabase &db);

    bool isRegistered() const { return !isLocal.value_or(true); }
    /// Also when the token is empty text, as one stored absent reads back: its requests go without one.
    bool hasToken() const;

    MaybeText uuid;
    /// Sent as the Access-Token header. Never log it.
    MaybeText accessToken;
    MaybeText eventOid;
    std::optional<qint64> rank = 0;
    std::optional<qint64> score = 0;
    /// The player's own wish to compete on the leaderboard.
    std::optional<bool> playerVisible = true;
    /// Whether the service lists the player on the leaderboard.
    std::optional<bool> visible = true;
    std::optional<bool> gameOptOut = false;
    std::optional<bool> isLocal = true;
};

/// One reported action that earned progress, kept until the game service has accepted it.
class LFPlayerAction : public Entity<LFPlayerAction, LFDataObject> {
public:
    static const EntityClass &entityClass();

    LFPlayerAction() = default;
    /// Happened now, with a new uuid.
    LFPlayerAction(GameTrigger trigger, std::shared_ptr<Event> event);

    /// "trigger_name", "uuid" and "triggered_at"; absent ones are left out.
    Value::Object toJsonObject() const;

    /// The stored actions of the player in the event; none when either is empty.
    static List getAllActionForPlayer(const MaybeText &playerUuid, const MaybeText &eventOid, KVQDatabase &db);
    static void deleteAll(KVQDatabase &db);

    MaybeText triggerName;
    /// UTC, "yyyy-MM-dd'T'HH:mm:ss'Z'".
    MaybeText triggeredAt;
    MaybeText uuid;
    MaybeText eventOid;
    MaybeText playerUuid;
    /// Held in memory only.
    std::shared_ptr<Event> event;
};

/// The player's progress on one achievement; there is one row per achievement.
class LFPlayerProgressRecord : public Entity<LFPlayerProgressRecord, LFDataObject> {
public:
    static const EntityClass &entityClass();

    /// From an entry of the service's "progress" or a joined row; null unless "achievement_uid", "completed", "total"
    /// and "trigger_name" are there with their kinds.
    static Ptr recordFromDictionary(const MaybeText &eventOid, const MaybeText &playerUuid,
                                    const Value::Object &details);
    /// The entries of the service's "progress" list. An entry that cannot be read names in `unread` the achievement
    /// whose stored progress it leaves as it is; one that does not name it either, a null among them, sets `unnamed`.
    struct Entries {
        List records;
        QStringList unread;
        bool unnamed = false;
    };
    static Entries readEntries(const MaybeText &eventOid, const MaybeText &playerUuid, const Value &list);
    /// Deletes the stored progress that the entries no longer hold: all but that of their records and of the
    /// achievements that an unread entry may stand for, which is every one when an entry is `unnamed`.
    static bool deleteAllBut(KVQDatabase &db, const Entries &entries);
    static void deleteAll(KVQDatabase &db);

    MaybeText eventOid;
    MaybeText playerUuid;
    MaybeText achievementUid;
    MaybeText triggerName;
    std::optional<qint64> total = 0;
    std::optional<qint64> completed = 0;
};

} // namespace qh
