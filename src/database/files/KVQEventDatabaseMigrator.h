#pragma once

#include "database/KVQDatabase.h"

namespace qh {

inline const QString kKVQEventDatabaseMigratorErrorDomain = u"KVQEventDatabaseMigratorErrorDomain"_s;

/// One SQL script. It must record its own version in `schema_migrations`, or it runs again.
struct KVQMigration {
    static KVQMigration migrationWithPath(const QString &path);
    /// Whether it mentions the tables that the attendee database copies.
    bool containsAttendeeDatabaseSchemaChanges() const;

    /// The file's name without ".sql".
    QString version;
    /// Absent when the file cannot be read as UTF-8.
    MaybeText migrationString;
};

struct KVQEventDatabaseMigratorResult {
    bool migratedSuccessfully() const { return !error; }

    /// Whether a script that ran touched attendees or contacts.
    bool shouldDeleteAttendeeDatabase = false;
    MaybeError error;
};

/// Brings an event database up to this build's schema with the bundle's scripts: by all that are due, or by none.
class KVQEventDatabaseMigrator {
public:
    enum ErrorCode { kBackupFailed = 1, kScriptFailed = 2, kCannotOpen = 3 };

    explicit KVQEventDatabaseMigrator(QString databasePath);
    /// Nothing when there is no such file.
    static std::optional<KVQEventDatabaseMigrator> migratorForEventDatabasePath(const QString &path);

    /// Holds the file's queue meanwhile, if it has one.
    KVQEventDatabaseMigratorResult performMigrations() const;
    void cleanupDatabaseBackup() const;

    static QString migrationScriptsPath();
    /// The scripts that sort after the version, in order; all of them when there is none.
    static QList<KVQMigration> scriptsForVersion(const MaybeText &version);

private:
    KVQEventDatabaseMigratorResult runScripts() const;
    /// Whether the backup beside the file is that of a run that did not finish.
    bool diedUnderWay() const;
    bool makeDatabaseBackup() const;
    void restoreDatabaseBackup() const;
    QString backupDatabasePath() const;

    QString m_databasePath;
};

} // namespace qh
