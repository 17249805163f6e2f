#include "database/files/DatabaseReplacement.h"

#include "database/KVQMigrationManger.h"
#include "database/files/DatabaseFile.h"
#include "database/files/KVQEventDatabaseMigrator.h"
#include "database/files/KVQFileManager.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/SafePath.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

namespace qh {

DatabaseReplacement::DatabaseReplacement(QString source, QString directory, QString fileName, bool isAppDb)
    : m_source(std::move(source)), m_directory(std::move(directory)), m_fileName(std::move(fileName)),
      m_isAppDb(isAppDb) {}

MaybeError DatabaseReplacement::run() {
    // All replacements share one carry-over file.
    static std::mutex oneAtATime;
    const std::scoped_lock lock(oneAtATime);

    logDebug("migrateDatabase");
    MaybeError notReady = unpack();
    if (!notReady)
        notReady = verify();
    if (!notReady)
        notReady = migrateSchema();
    if (!notReady && !m_isAppDb)
        notReady = verifyEventTables();
    if (notReady) {
        // The live file is not touched before the new one is ready, so nothing needs to be put back.
        if (!m_isAppDb)
            logError("new event db failed to update to new schema, restoring original backup - %@", notReady);
        return notReady;
    }

    // A live file that is missing, or too damaged to open, has no queue and no rows to give.
    const KVQDatabaseQueue queue = queueGuardingFile(livePath());
    KVQDatabase closed;
    const MaybeError error = queue ? queue.inDatabase([this](KVQDatabase &live) { return swap(live); }) : swap(closed);
    if (error)
        logError("new db failed to copy into place, restoring original backup - %@", error);
    KVQMigrationManger::discardUserData();
    port<ApplicationSettingWriter>().storeUserSetting(u"eventDirectorySyncType"_s, u"fullsync"_s);
    return error;
}

MaybeError DatabaseReplacement::unpack() {
    const MaybeText folder = KVQFileManager::temporaryUnzipPathForDestinationDirectory(m_directory);
    if (!folder || !isPlainPathComponent(m_fileName))
        return fileError(EINVAL, livePath());
    m_newPath = *folder + u'/' + m_fileName;
    if (!m_source.endsWith(u".zip")) {
        const MaybeError error = copyFileAtomically(m_source, m_newPath);
        if (error)
            logDebug("FAILED to move db from %@ to %@ with error: %@", m_source, m_newPath, error);
        return error;
    }

    const ZipExtraction extraction = extractZip(m_source, *folder);
    if (extraction.error) {
        logDebug("FAILED to unzip archive at %@", m_source);
        return extraction.error;
    }
    // A package is one database under any name, as a first install takes it; one named after the event goes first.
    if (extraction.files.isEmpty())
        return Error{kDatabaseErrorDomain, SQLITE_NOTFOUND, u"The package holds no database."_s};
    if (!extraction.files.contains(QDir::cleanPath(m_newPath)))
        m_newPath = extraction.files.last();
    return std::nullopt;
}

MaybeError DatabaseReplacement::verify() const {
    KVQDatabase db(m_newPath);
    // An event's file is encrypted with the key of every event; one that is not would be left in the clear.
    if (!(m_isAppDb ? db.open() : db.openEncryptedWithFlags(KVQDatabase::ReadWrite)))
        return db.lastError();
    // An empty file opens, and so does one whose later pages are damaged.
    const bool hasTables = db.valueForQuery(u"SELECT count(*) FROM sqlite_master"_s).toBool();
    if (hasTables && db.valueForQuery(u"PRAGMA quick_check(1)"_s) == Value(u"ok"_s))
        return std::nullopt;
    return Error{kDatabaseErrorDomain, SQLITE_CORRUPT, u"The new database is empty or damaged."_s};
}

MaybeError DatabaseReplacement::verifyEventTables() const {
    const MaybeText schemaPath = Bundle::resourcePath(u"schemas/event.sql"_s);
    const std::optional<QByteArray> schema = schemaPath ? readFile(*schemaPath) : std::nullopt;
    KVQDatabase expected;
    if (!schema || !expected.open() || !expected.executeStatements(QString::fromUtf8(*schema)))
        return Error{kDatabaseErrorDomain, SQLITE_NOTFOUND, u"The event schema cannot be read."_s};

    const QString tables = u"SELECT name FROM sqlite_master WHERE type = 'table'"_s;
    KVQDatabase db(m_newPath);
    if (!db.openEncryptedWithFlags(KVQDatabase::ReadOnly))
        return db.lastError();
    QSet<QString> present;
    for (auto rows = db.executeQuery(tables); rows.next();)
        present.insert(rows.text(0).value_or(QString()));
    for (auto rows = expected.executeQuery(tables); rows.next();) {
        const QString name = rows.text(0).value_or(QString());
        if (!present.contains(name))
            return Error{kDatabaseErrorDomain, SQLITE_CORRUPT, u"The new database lacks the table %1."_s.arg(name)};
        // Only the names count: a declared type just sets a column's affinity, and SQLite ignores the names' case.
        QSet<QString> columns;
        for (const QString &column : db.columnsOfTable(name))
            columns.insert(column.toLower());
        for (const QString &column : expected.columnsOfTable(name)) {
            if (!columns.contains(column.toLower()))
                return Error{kDatabaseErrorDomain, SQLITE_CORRUPT,
                             u"The table %1 of the new database lacks the column %2."_s.arg(name, column)};
        }
    }
    return std::nullopt;
}

MaybeError DatabaseReplacement::migrateSchema() const {
    return m_isAppDb ? std::nullopt : KVQEventDatabaseMigrator(m_newPath).performMigrations().error;
}

MaybeError DatabaseReplacement::swap(KVQDatabase &live) const {
    if (auto error = KVQMigrationManger::saveUserData(m_isAppDb, live))
        return error;
    live.close();

    const QString backupPath = *KVQFileManager::temporaryBackupPathForPath(livePath());
    if (QFile::exists(livePath())) {
        if (auto error = copyFileAtomically(livePath(), backupPath))
            return error;
    }
    if (!KVQMigrationManger::restoreUserData(m_isAppDb, m_newPath))
        return fileError(EIO, m_newPath);
    // A rename that fails leaves the live file as it was, so there is nothing to restore.
    if (auto error = moveDatabaseFile(m_newPath, livePath()))
        return error;
    KVQEventDatabaseMigrator(livePath()).cleanupDatabaseBackup();
    removePath(backupPath);
    return std::nullopt;
}

QString DatabaseReplacement::livePath() const {
    return m_directory + u'/' + m_fileName;
}

} // namespace qh
