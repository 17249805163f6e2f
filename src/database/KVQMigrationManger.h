#pragma once

#include "database/KVQDatabaseQueue.h"

namespace qh {

/// Keeps the rows that only the user has while a database file is replaced by a new one.
///
/// Rows travel as they are stored, every column but the row id, so that what was waiting to be uploaded still is. They
/// wait in one temporary file, which only the owner can read: there is room for one database's rows at a time.
struct KVQMigrationManger {
    /// Writes the user's rows of the application database, or of the selected event's, to the carry-over file.
    static MaybeError saveUserData(bool isAppDb);
    static MaybeError saveUserData(bool isAppDb, KVQDatabase &db);
    /// Writes the saved rows into the live database and removes the file. A row that fails is reported and skipped,
    /// and then the file stays; answers whether every row was written.
    static bool restoreUserData(bool isAppDb);
    /// The same for a file that is not live yet; it does nothing for one that is. Answers false when the file could
    /// not be written to at all, as on a full disk.
    static bool restoreUserData(bool isAppDb, const QString &databasePath);
    /// Makes the user's rows in an earlier copy of an event's database exactly those of the live one, or changes
    /// nothing. Row ids are kept, and no carry-over file is needed.
    static MaybeError mirrorUserData(KVQDatabase &live, KVQDatabase &copy);
    static void discardUserData();
    static QString carryOverPath();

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
