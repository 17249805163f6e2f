/*
 * Maps the player, the reported actions and the achievement progress to their database tables, and
 * converts them from or to the game service's JSON. The inherited queries work from the column
 * mapping that each entityClass returns. Progress from the service goes through readEntries, whose
 * result tells deleteAllBut which stored rows must survive. readEntries itself touches no table,
 * so storing its records is up to the caller.
 */
#include "game/LFPlayer.h"

#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "game/GameJsonDictionaryKeys.h"
#include "model/event/Event.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <QUuid>

#include <array>

namespace qh {

using namespace game_json;

// The trigger's numeric value is the index into the list, so the names must stay in the enum's
// order and the value must be below 16: value 3 gives SEND_MESSAGE. The names are also stored in
// rows and sent to the service, so a renamed one no longer matches what was stored before.
const QString &triggerWireName(GameTrigger trigger) {
    static const std::array<QString, 16> names{
        u"ADD_SESSION"_s,           u"SIGNUP_LOGIN"_s,        u"ACTIVITY_FEED_POST_PHOTO"_s, u"SEND_MESSAGE"_s,
        u"SOCIAL_SHARE"_s,          u"TAP_BANNER"_s,          u"VIEW_ACTIVITY_FEED"_s,       u"VIEW_ATTENDEE_LIST"_s,
        u"VIEW_ATTENDEE_PROFILE"_s, u"VIEW_EVENT_GUIDE"_s,    u"VIEW_ORG_DETAIL"_s,          u"VIEW_SCHEDULE"_s,
        u"VIEW_SESSION_DETAIL"_s,   u"VIEW_SPEAKER_DETAIL"_s, u"VIEW_SPONSOR_DETAIL"_s,      u"VIEW_YOUR_PROFILE"_s,
    };
    return names[static_cast<size_t>(trigger)];
}

const EntityClass &LFPlayer::entityClass() {
    // Built on the first call and then shared; C++ makes the initialisation of a local static
    // thread-safe. Each mapping joins a property name, its column and the member. dbUniqueFields
    // takes the property name, not the column name, which shows where the two differ, as in
    // "achievementUid" below.
    static const auto description =
        describe<LFPlayer>("player",
                           {
                               mapping::text("uuid", "uuid", &LFPlayer::uuid),
                               mapping::text("accessToken", "access_token", &LFPlayer::accessToken),
                               mapping::text("eventOid", "event_oid", &LFPlayer::eventOid),
                               mapping::number("rank", "rank", &LFPlayer::rank),
                               mapping::number("score", "score", &LFPlayer::score),
                               mapping::plain("playerVisible", "player_visible", &LFPlayer::playerVisible),
                               mapping::plain("gameOptOut", "game_opt_out", &LFPlayer::gameOptOut),
                               mapping::plain("isLocal", "is_local", &LFPlayer::isLocal),
                               mapping::plain("visible", "visible", &LFPlayer::visible),
                           },
                           {.dbUniqueFields = QStringList{"uuid"}});
    return description;
}

// The other fields keep the defaults of their declarations, so the player starts as local, with
// rank and score 0.
LFPlayer::LFPlayer(MaybeText uuid, MaybeText accessToken, MaybeText eventOid)
    : uuid(std::move(uuid)), accessToken(std::move(accessToken)), eventOid(std::move(eventOid)) {}

LFPlayer::Ptr LFPlayer::playerFromDictionary(const MaybeText &eventOid, const Value::Object &player) {
    const MaybeText uuid = id(player, Key::Uuid);
    if (!uuid)
        return nullptr;
    // The token is read from the anonymous access token's key; without it the player is still
    // made, but hasToken is false.
    auto made = std::make_shared<LFPlayer>(uuid, text(player, Key::AnonymousAccessToken), eventOid);
    // A flag that is left out must not hide the player or opt it out, so both visibility flags
    // fall back to true and the opt-out to false.
    made->playerVisible = flag(player, Key::PlayerVisible).value_or(true);
    made->visible = flag(player, Key::Visible).value_or(true);
    made->gameOptOut = flag(player, Key::GameOptOut).value_or(false);
    return made;
}

LFPlayer::Ptr LFPlayer::gamePlayer(const KVQDatabaseQueue &queue) {
    return queue.inDatabase([](KVQDatabase &db) { return gamePlayer(db); });
}

LFPlayer::Ptr LFPlayer::gamePlayer(KVQDatabase &db) {
    // value(0) gives a null pointer for an empty list, where indexing would be out of range.
    return allObjectsInDatabase(db).value(0);
}

bool LFPlayer::hasToken() const {
    return accessToken.has_value();
}

const EntityClass &LFPlayerAction::entityClass() {
    using Action = LFPlayerAction;
    // The event member has no column, so an action read back from the table knows its event only
    // by eventOid.
    static const auto description =
        describe<Action>("player_actions",
                         {
                             mapping::text("eventOid", "event_oid", &Action::eventOid),
                             mapping::text("playerUuid", "player_uuid", &Action::playerUuid),
                             mapping::text("uuid", "uuid", &Action::uuid),
                             mapping::text("triggerName", "trigger_name", &Action::triggerName),
                             mapping::text("triggeredAt", "triggered_at", &Action::triggeredAt),
                         },
                         {.dbUniqueFields = QStringList{"uuid"}});
    return description;
}

// Members are initialised in the order of their declaration, not of this list. eventOid must stay
// declared before event, because it reads the parameter that event then moves from. playerUuid is
// not set here; until the caller sets it and stores the action, getAllActionForPlayer cannot find
// it.
LFPlayerAction::LFPlayerAction(GameTrigger trigger, std::shared_ptr<Event> event)
    : triggerName(triggerWireName(trigger)), triggeredAt(KVQDateHelper::dbDateFormatter().stringFromDate(Clock::now())),
      uuid(QUuid::createUuid().toString(QUuid::WithoutBraces)), eventOid(event ? event->oid : std::nullopt),
      event(std::move(event)) {}

// The event oid and player uuid are not part of the object; syncLocalProgress puts them in the
// request's path.
Value::Object LFPlayerAction::toJsonObject() const {
    Value::Object json;
    const auto put = [&](Key key, const MaybeText &value) {
        if (value)
            json.insert(rawValue(key), *value);
    };
    put(Key::TriggerName, triggerName);
    put(Key::Uuid, uuid);
    put(Key::TriggeredAt, triggeredAt);
    return json;
}

LFPlayerAction::List LFPlayerAction::getAllActionForPlayer(const MaybeText &playerUuid, const MaybeText &eventOid,
                                                           KVQDatabase &db) {
    // This also guards the dereferences below, which need both values to be present.
    if (!lf_hasText(playerUuid) || !lf_hasText(eventOid))
        return {};
    return findObjectsInDatabase(db, u"player_uuid = :player_uuid AND event_oid = :event_oid"_s,
                                 {{u"player_uuid"_s, *playerUuid}, {u"event_oid"_s, *eventOid}});
}

// There is no condition, so the actions of every player and event go.
void LFPlayerAction::deleteAll(KVQDatabase &db) {
    db.executeUpdate(u"delete from player_actions"_s);
}

const EntityClass &LFPlayerProgressRecord::entityClass() {
    using Record = LFPlayerProgressRecord;
    static const auto description =
        describe<Record>("player_progress",
                         {
                             mapping::text("eventOid", "event_oid", &Record::eventOid),
                             mapping::text("playerUuid", "player_uuid", &Record::playerUuid),
                             mapping::text("achievementUid", "achievement_uid", &Record::achievementUid),
                             mapping::text("triggerName", "trigger_name", &Record::triggerName),
                             mapping::number("total", "total", &Record::total),
                             mapping::plain("completed", "completed", &Record::completed),
                         },
                         {.dbUniqueFields = QStringList{"achievementUid"}});
    return description;
}

LFPlayerProgressRecord::Ptr LFPlayerProgressRecord::recordFromDictionary(const MaybeText &eventOid,
                                                                         const MaybeText &playerUuid,
                                                                         const Value::Object &details) {
    const MaybeText achievement = id(details, Key::AchievementUid);
    const auto completed = number(details, Key::Completed);
    const auto total = number(details, Key::Total);
    const MaybeText trigger = id(details, Key::TriggerName);
    // The test is for presence, not for value: a completed of 0 passes, while a missing one
    // rejects the entry.
    if (!achievement || !completed || !total || !trigger)
        return nullptr;
    auto record = std::make_shared<LFPlayerProgressRecord>();
    record->eventOid = eventOid;
    record->playerUuid = playerUuid;
    record->achievementUid = achievement;
    record->triggerName = trigger;
    record->total = total;
    record->completed = completed;
    return record;
}

LFPlayerProgressRecord::Entries LFPlayerProgressRecord::readEntries(const MaybeText &eventOid,
                                                                    const MaybeText &playerUuid, const Value &list) {
    Entries entries;
    // A value that is no array reads like an empty list: no records, nothing unread and unnamed
    // false.
    for (const Value &entry : list.asArray().value_or(Value::Array())) {
        const std::optional<Value::Object> details = entry.asObject();
        // An entry ends in one of three ways. A complete one becomes a record; one that names
        // achievement a1 but lacks its total puts a1 in unread; a null, or an object without an
        // achievement, sets unnamed.
        if (auto record = details ? recordFromDictionary(eventOid, playerUuid, *details) : nullptr) {
            entries.records.append(std::move(record));
        } else if (const MaybeText achievement = details ? id(*details, Key::AchievementUid) : std::nullopt) {
            logError("A progress entry of achievement %@ could not be read, so its stored progress stays.",
                     *achievement);
            entries.unread.append(*achievement);
        } else {
            logError("A progress entry without its achievement could not be read, so the stored progress stays.");
            entries.unnamed = true;
        }
    }
    return entries;
}

bool LFPlayerProgressRecord::deleteAllBut(KVQDatabase &db, const Entries &entries) {
    // The unnamed entry could stand for any stored row, so none may go. Keeping them all is not a
    // failure, hence true.
    if (entries.unnamed)
        return true;
    // With a1 among the records, a2 unread and a1, a2 and a3 stored, only a3 is deleted. Entries
    // that hold nothing at all keep no named achievement.
    QStringList kept = entries.unread;
    for (const Ptr &record : entries.records)
        kept.append(record->achievementUid.value_or(QString()));
    QStringList gone;
    // The uids are collected first and deleted after the query has ended, so that no row is
    // removed from the table while it is being read. The query spans all events and players, and a
    // row without an achievement is left alone.
    for (auto rows = db.executeQuery(u"SELECT achievement_uid FROM player_progress"_s); rows.next();) {
        const MaybeText achievement = rows.row().value(u"achievement_uid"_s).asText();
        if (achievement && !kept.contains(*achievement))
            gone.append(*achievement);
    }
    for (const QString &achievement : gone) {
        // The first failed delete ends the loop. Rows deleted before it stay deleted unless the
        // caller runs this in a transaction and rolls it back.
        if (!db.executeUpdate(u"DELETE FROM player_progress WHERE achievement_uid = :uid"_s, {{u"uid"_s, achievement}}))
            return false;
    }
    return true;
}

void LFPlayerProgressRecord::deleteAll(KVQDatabase &db) {
    db.executeUpdate(u"delete from player_progress"_s);
}

} // namespace qh
