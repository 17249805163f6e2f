/*
 * Runs the SQL scripts that are due on an event database and puts the former file back when one of
 * them fails. performMigrations() closes the file's queue, settles a backup left by an earlier
 * run, and lets runScripts() do the work. The two share their state through the file's header:
 * runScripts() sets a mark there before the first script and takes it off after the last, and
 * diedUnderWay() reads it to choose between restoring the backup and discarding it.
 */
#include "database/files/KVQEventDatabaseMigrator.h"

#include "database/DatabaseContexts.h"
#include "database/KVQMigrationManger.h"
#include "database/files/DatabaseFile.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "telemetry/KVQBugReporterManager.h"

#include <QDir>

namespace qh {
namespace {

// The header's user version while scripts run, put back to the one before at the end. Only a backup beside a file
// that still carries it is left by a run that died on the way; any other is stale, and rows written since would be
// lost if it were put back.
constexpr qint64 kScriptsUnderWay = 0x5175696c;

std::optional<qint64> userVersion(KVQDatabase &db) {
    const Value version = db.valueForQuery(u"PRAGMA user_version"_s);
    return version.isNull() ? std::nullopt : std::optional(version.toInteger());
}

bool setUserVersion(KVQDatabase &db, qint64 version) {
    // The header field is a signed 32-bit integer, so a version has to fit that range, as
    // kScriptsUnderWay does.
    return db.executeStatements(u"PRAGMA user_version = %1"_s.arg(version));
}

Error migratorError(KVQEventDatabaseMigrator::ErrorCode code) {
    return {kKVQEventDatabaseMigratorErrorDomain, code};
}

QFileInfoList loadMigrationScripts() {
    // This order is the order of execution. Names are compared as text, so 10.sql would come
    // before 9.sql; versions need the same number of digits.
    return QDir(KVQEventDatabaseMigrator::migrationScriptsPath())
        .entryInfoList({u"*.sql"_s}, QDir::Files | QDir::System | QDir::CaseSensitive, QDir::Name | QDir::IgnoreCase);
}

bool applyMigration(const KVQMigration &migration, KVQDatabase &db) {
    if (!migration.migrationString)
        return false;
    if (db.executeStatements(*migration.migrationString))
        return true;
    logError("Error migrating event database: %@", db.lastError());
    KVQBugReporterManager::sharedInstance().logErrorObject(db.lastError(), u"event database migration error"_s);
    return false;
}

} // namespace

KVQMigration KVQMigration::migrationWithPath(const QString &path) {
    const auto content = readFile(path);
    // Decoding invalid UTF-8 would silently put replacement characters into the SQL. Leaving the
    // string absent makes applyMigration() fail instead.
    return {QFileInfo(path).completeBaseName(),
            content && content->isValidUtf8() ? MaybeText(QString::fromUtf8(*content)) : std::nullopt};
}

bool KVQMigration::containsAttendeeDatabaseSchemaChanges() const {
    // The dereference is covered by the check in the return statement, which runs first. This is a
    // plain substring search, so a table's name inside a longer identifier or an SQL comment
    // counts as well.
    const auto isMentioned = [&](const QString &table) {
        return migrationString->contains(table, Qt::CaseInsensitive);
    };
    return migrationString && std::ranges::any_of(KVQMigrationManger::attendeeDatabaseUserTables(), isMentioned);
}

KVQEventDatabaseMigrator::KVQEventDatabaseMigrator(QString databasePath) : m_databasePath(std::move(databasePath)) {}

std::optional<KVQEventDatabaseMigrator> KVQEventDatabaseMigrator::migratorForEventDatabasePath(const QString &path) {
    return QFile::exists(path) ? std::optional(KVQEventDatabaseMigrator(path)) : std::nullopt;
}

QString KVQEventDatabaseMigrator::migrationScriptsPath() {
    return Bundle::path() + u"/assets/migrations"_s;
}

QList<KVQMigration> KVQEventDatabaseMigrator::scriptsForVersion(const MaybeText &version) {
    QList<KVQMigration> migrations;
    for (const QFileInfo &script : loadMigrationScripts()) {
        if (KVQMigrationManger::isDatabaseVersion(version, script.completeBaseName()))
            migrations.append(KVQMigration::migrationWithPath(script.filePath()));
    }
    return migrations;
}

KVQEventDatabaseMigratorResult KVQEventDatabaseMigrator::performMigrations() const {
    KVQEventDatabaseMigratorResult result;
    if (loadMigrationScripts().isEmpty())
        return result;
    LFDataObjectManagedContextManager::existingQueueForPath(m_databasePath).whileClosed([&] {
        // This has to be settled before runScripts(), which would otherwise overwrite the backup
        // with a copy of the half-migrated file.
        if (QFileInfo(backupDatabasePath()).isFile()) {
            if (diedUnderWay())
                restoreDatabaseBackup();
            else
                cleanupDatabaseBackup();
        }
        result = runScripts();
        // The connection in runScripts() is closed by now, so the file can be replaced. An error
        // alone is not enough to restore: when the backup could not be made, the file carries no
        // mark and is still as it was.
        if (result.error && diedUnderWay())
            restoreDatabaseBackup();
        else
            cleanupDatabaseBackup();
    });
    return result;
}

KVQEventDatabaseMigratorResult KVQEventDatabaseMigrator::runScripts() const {
    KVQDatabase db(m_databasePath);
    if (!db.open())
        return {.error = migratorError(kCannotOpen)};
    MaybeText version = KVQMigrationManger::schemaVersion(db);
    const QList<KVQMigration> migrations = scriptsForVersion(version);
    if (migrations.isEmpty())
        return {};
    const std::optional<qint64> formerUserVersion = userVersion(db);
    // The order matters. The backup is taken before the mark is set, so it holds the former
    // header: with a user version of 7, the copy says 7 while the live file carries the mark, and
    // restoring brings back the 7 along with the content.
    if (!formerUserVersion || !makeDatabaseBackup() || !setUserVersion(db, kScriptsUnderWay)) {
        logError("Failed to migrate \"%@\" from %@ to %@", m_databasePath, version, migrations.first().version);
        return {.error = migratorError(kBackupFailed)};
    }

    KVQEventDatabaseMigratorResult result;
    for (const KVQMigration &migration : migrations) {
        if (!applyMigration(migration, db)) {
            logError("Failed to migrate \"%@\" from %@ to %@", m_databasePath, version, migration.version);
            result.error = migratorError(kScriptFailed);
            break;
        }
        result.shouldDeleteAttendeeDatabase |= migration.containsAttendeeDatabaseSchemaChanges();
        version = migration.version;
    }
    // After a failed script the mark stays on purpose, since performMigrations() recognises by it
    // that the backup must go back.
    if (!result.error && !setUserVersion(db, *formerUserVersion))
        result.error = migratorError(kScriptFailed);
    return result;
}

bool KVQEventDatabaseMigrator::diedUnderWay() const {
    KVQDatabase db(m_databasePath);
    // A file that does not open is no worse off with the copy from before the run that damaged it.
    return !db.open() || userVersion(db) == kScriptsUnderWay;
}

bool KVQEventDatabaseMigrator::makeDatabaseBackup() const {
    const MaybeError error = copyFileAtomically(m_databasePath, backupDatabasePath());
    if (error)
        logError("makeDatabaseBackup Error: %@", error);
    return !error;
}

void KVQEventDatabaseMigrator::restoreDatabaseBackup() const {
    // performMigrations() also gets here when the file would not open, in which case runScripts()
    // has made no backup.
    if (!QFileInfo(backupDatabasePath()).isFile())
        return;
    if (const MaybeError error = moveDatabaseFile(backupDatabasePath(), m_databasePath))
        logError("restoreDatabaseBackup Error: %@", error);
}

void KVQEventDatabaseMigrator::cleanupDatabaseBackup() const {
    // A failure is just logged. The backup then lies beside an unmarked file, and the next run
    // that finds scripts discards it as stale.
    if (const MaybeError error = removePath(backupDatabasePath()))
        logError("cleanupDatabaseBackup Error: %@", error);
}

QString KVQEventDatabaseMigrator::backupDatabasePath() const {
    return m_databasePath + u".backup"_s;
}

} // namespace qh
