#pragma once

#include "foundation/OutsideValues.h"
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

/// Strict readers of a game document's members: absent unless the member has that kind, and for numbers unless it is
/// within what no game reaches.
namespace game_json {

using Key = GameJsonDictionaryKeys;

/// The bound of every number of the game: points, scores, ranks, positions and counts. Sums of a few stay in range.
inline constexpr qint64 kLargestNumber = 1'000'000'000'000;

inline Value member(const Value::Object &object, Key key) {
    return object.value(rawValue(key));
}
inline MaybeText text(const Value::Object &object, Key key) {
    return member(object, key).asText();
}
/// A non-empty text.
inline MaybeText id(const Value::Object &object, Key key) {
    return outside::id(member(object, key));
}
/// A whole number that is not a boolean, within ±`kLargestNumber`.
inline std::optional<qint64> number(const Value::Object &object, Key key) {
    const Value value = member(object, key);
    return value.isBool() ? std::nullopt : outside::integer<qint64>(value, -kLargestNumber, kLargestNumber);
}
/// A boolean, or a number by its truth.
inline std::optional<bool> flag(const Value::Object &object, Key key) {
    return member(object, key).asBool();
}
inline std::optional<Value::Object> object(const Value::Object &object, Key key) {
    return member(object, key).asObject();
}
/// The objects of the member when it is an array; its other elements are passed over.
std::optional<QList<Value::Object>> objects(const Value::Object &object, Key key);

} // namespace game_json
} // namespace qh
