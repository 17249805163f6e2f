/*
 * Maps the game's settings to the game_info table, makes them from the service's JSON and reads
 * them back. The parser looks at the four members first and makes nothing when one is missing.
 */
#include "game/LFEventGame.h"

#include "foundation/dates/KVQDateFormatterManager.h"
#include "game/GameJsonDictionaryKeys.h"

namespace qh {

using namespace game_json;

const EntityClass &LFEventGame::entityClass() {
    using G = LFEventGame;
    static const auto description = describe<G>("game_info", {
                                                                 mapping::text("eventOid", "event_oid", &G::eventOid),
                                                                 mapping::plain("enabled", "enabled", &G::enabled),
                                                                 mapping::databaseDate("endsAt", "ends_at", &G::endsAt),
                                                                 mapping::text("timeZone", "time_zone", &G::timeZone),
                                                             });
    return description;
}

LFEventGame::Ptr LFEventGame::gameFromDictionary(const Value::Object &game) {
    const MaybeText eventOid = id(game, Key::EventOid);
    // The kind is checked first, so a number or a text in place of the flag counts as missing and
    // the game is refused, instead of being read as on or off.
    const std::optional<bool> enabled = member(game, Key::Enabled).isBool() ? flag(game, Key::Enabled) : std::nullopt;
    const MaybeText endsAt = text(game, Key::EndsAt);
    const MaybeText zone = text(game, Key::TimeZone);
    if (!eventOid || !enabled || !endsAt || !zone)
        return nullptr;
    auto made = std::make_shared<LFEventGame>();
    made->eventOid = eventOid;
    made->enabled = enabled;
    made->endsAt = outside::date(KVQDateFormatterManager::dateFromFormatter(KVQDateStyle::ServiceTimestamp, *endsAt));
    made->timeZone = zone;
    return made;
}

LFEventGame::Ptr LFEventGame::getGame(KVQDatabase &db) {
    // An empty table gives an empty list, whose value(0) is a null pointer.
    return allObjectsInDatabase(db).value(0);
}

} // namespace qh
