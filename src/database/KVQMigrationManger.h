#pragma once

#include "database/KVQDatabaseQueue.h"

namespace qh {

/// Keeps the rows that only the user has while a database file is replaced by a new one.
struct KVQMigrationManger {
    /// The tables that hold the user's own rows.
    static QStringList eventUserDataTables();
    static QStringList attendeeDatabaseUserTables();
    static QStringList gameDatabaseUserTables();

    /// The last migration script that an event database has seen.
    static MaybeText schemaVersion(KVQDatabase &db);
    /// Versions compare as plain text; a missing one counts as behind.
    static bool isDatabaseVersion(const MaybeText &version, const MaybeText &behindTestVersion);
    static bool isCurrentEventDatabaseBehindVersion(const MaybeText &testVersion);
};

} // namespace qh
