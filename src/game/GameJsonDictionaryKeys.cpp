/*
 * Ties the enum to the JSON spellings through one table indexed by enumerator value: rawValue
 * reads it by position, and gameJsonKeyFromRawValue searches it and turns the position back into a
 * key.
 */
#include "game/GameJsonDictionaryKeys.h"

#include <array>

namespace qh {
namespace {

// The entries must follow the enum's order exactly: AvatarUrl is enumerator 3, and so is
// "avatar_url" here. A swapped pair would still compile, and a missing last entry would just
// become an empty text.
const std::array<QString, 37> &rawValues() {
    static const std::array<QString, 37> values{
        u"achievements"_s,
        u"achievement_uid"_s,
        u"anonymous_access_token"_s,
        u"avatar_url"_s,
        u"categories"_s,
        u"category_uid"_s,
        u"completed"_s,
        u"completion_text"_s,
        u"completion_title"_s,
        u"enabled"_s,
        u"ends_at"_s,
        u"end_date"_s,
        u"end_time"_s,
        u"event_oid"_s,
        u"game"_s,
        u"game_opt_out"_s,
        u"ident"_s,
        u"me"_s,
        u"name"_s,
        u"player"_s,
        u"players"_s,
        u"player_actions"_s,
        u"player_visible"_s,
        u"points"_s,
        u"position"_s,
        u"progress"_s,
        u"rank"_s,
        u"rule_actions"_s,
        u"score"_s,
        u"times"_s,
        u"time_zone"_s,
        u"total"_s,
        u"triggered_at"_s,
        u"trigger_name"_s,
        u"uid"_s,
        u"uuid"_s,
        u"visible"_s,
    };
    return values;
}

} // namespace

// There is no range check, so the key has to be a declared enumerator. The reference stays valid
// because the table is static.
const QString &rawValue(GameJsonDictionaryKeys key) {
    return rawValues()[static_cast<size_t>(key)];
}

std::optional<GameJsonDictionaryKeys> gameJsonKeyFromRawValue(const QString &text) {
    const auto &values = rawValues();
    const auto found = std::find(values.begin(), values.end(), text);
    if (found == values.end())
        return std::nullopt;
    return static_cast<GameJsonDictionaryKeys>(found - values.begin());
}

namespace game_json {

std::optional<QList<Value::Object>> objects(const Value::Object &object, Key key) {
    const Value list = member(object, key);
    // Keeps a missing or wrongly typed member apart from an array, which goes on to be read.
    if (!list.isArray())
        return std::nullopt;
    return outside::objects(list, rawValue(key));
}

} // namespace game_json
} // namespace qh
