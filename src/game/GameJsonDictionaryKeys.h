#pragma once

#include "platform/Value.h"

namespace qh {

/// The keys of the game service's documents.
enum class GameJsonDictionaryKeys {
    Achievements,
    AchievementUid,
    AnonymousAccessToken,
    AvatarUrl,
    Categories,
    CategoryUid,
    Completed,
    CompletionText,
    CompletionTitle,
    Enabled,
    EndsAt,
    EndDate,
    EndTime,
    EventOid,
    Game,
    GameOptOut,
    Ident,
    Me,
    Name,
    Player,
    Players,
    PlayerActions,
    PlayerVisible,
    Points,
    Position,
    Progress,
    Rank,
    RuleActions,
    Score,
    Times,
    TimeZone,
    Total,
    TriggeredAt,
    TriggerName,
    Uid,
    Uuid,
    Visible,
};

const QString &rawValue(GameJsonDictionaryKeys key);
/// Nothing for a text that is no key.
std::optional<GameJsonDictionaryKeys> gameJsonKeyFromRawValue(const QString &text);

/// Strict readers of a game document's members: absent unless the member has that kind.
namespace game_json {

using Key = GameJsonDictionaryKeys;

inline Value member(const Value::Object &object, Key key) {
    return object.value(rawValue(key));
}
inline MaybeText text(const Value::Object &object, Key key) {
    return member(object, key).asText();
}
/// A number that is not a boolean, as an integer.
inline std::optional<qint64> number(const Value::Object &object, Key key) {
    const Value value = member(object, key);
    return value.isNumber() && !value.isBool() ? value.asInteger() : std::nullopt;
}
/// A boolean, or a number by its truth.
inline std::optional<bool> flag(const Value::Object &object, Key key) {
    return member(object, key).asBool();
}
inline std::optional<Value::Object> object(const Value::Object &object, Key key) {
    return member(object, key).asObject();
}
/// The member when it is an array of objects only.
std::optional<QList<Value::Object>> objects(const Value::Object &object, Key key);

} // namespace game_json
} // namespace qh
