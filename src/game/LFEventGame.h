#pragma once

#include "game/LFAchievement.h"

namespace qh {

/// The game's own settings: whether it is on, when it ends, and in which zone.
class LFEventGame : public Entity<LFEventGame, LFDataObject> {
public:
    static const EntityClass &entityClass();

    /// From the settings document's "game" object; null unless "event_oid", "enabled", "ends_at" and "time_zone" are
    /// there with their kinds. An "ends_at" of another form than "yyyy-MM-dd'T'HH:mm:ss.SSS'Z'" leaves no end.
    static Ptr gameFromDictionary(const Value::Object &game);
    /// The stored one, or null.
    static Ptr getGame(KVQDatabase &db);

    MaybeText eventOid;
    std::optional<bool> enabled = false;
    std::optional<QDateTime> endsAt;
    /// A zone's name.
    MaybeText timeZone;
};

} // namespace qh
