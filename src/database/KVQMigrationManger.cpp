#include "database/KVQMigrationManger.h"

#include "database/DatabaseContexts.h"

namespace qh {

QStringList KVQMigrationManger::eventUserDataTables() {
    return {"bookmarks", "ratings",        "event_settings",         "notifications", "tessel_items",
            "reminders", "schedule_items", "schedule_item_invitees", "user_groups"};
}

QStringList KVQMigrationManger::attendeeDatabaseUserTables() {
    return {"attendees", "contacts"};
}

QStringList KVQMigrationManger::gameDatabaseUserTables() {
    return {"player_progress", "player", "player_actions"};
}

bool KVQMigrationManger::isDatabaseVersion(const MaybeText &version, const MaybeText &behindTestVersion) {
    return !version || !behindTestVersion || *version < *behindTestVersion;
}

bool KVQMigrationManger::isCurrentEventDatabaseBehindVersion(const MaybeText &testVersion) {
    return isDatabaseVersion(currentEventDatabaseQueue().inDatabase(schemaVersion), testVersion);
}

MaybeText KVQMigrationManger::schemaVersion(KVQDatabase &db) {
    auto rows = db.executeQuery(u"SELECT version FROM schema_migrations"_s);
    return rows.next() ? rows.text(0) : std::nullopt;
}

} // namespace qh
