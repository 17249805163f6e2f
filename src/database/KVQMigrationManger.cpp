#include "database/KVQMigrationManger.h"

#include "database/DatabaseContexts.h"
#include "database/QueryFailure.h"
#include "foundation/Json.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "telemetry/KVQBugReporterManager.h"

#include <QFile>

namespace qh {
namespace {

constexpr qsizetype kRestoreBatchSize = 200;

QStringList carriedTables(bool isAppDb) {
    if (isAppDb)
        return {"app_settings", "events", "users"};
    return KVQMigrationManger::eventUserDataTables() << u"deleted_items"_s;
}

/// What follows FROM in a statement about the user's rows of a table.
QString userRowsOf(const QString &table) {
    if (table.endsWith(u"_settings"))
        return table + u" WHERE is_user_setting = '1'"_s;
    return table == u"events" ? table + u" WHERE is_downloaded = 1"_s : table;
}

QString userRowsQuery(const QString &table) {
    return u"SELECT * FROM "_s + userRowsOf(table);
}

MaybeError mirrorUserRows(KVQDatabase &live, KVQDatabase &copy, const QString &table) {
    if (!copy.executeUpdate(u"DELETE FROM "_s + userRowsOf(table)))
        return copy.lastError();
    for (auto rows = live.executeQuery(userRowsQuery(table)); rows.next();) {
        const Value::Object row = rows.row();
        const QString sql = u"INSERT OR REPLACE INTO %1 (%2) VALUES (%3)"_s.arg(table, row.keys().join(u','),
                                                                                lf_parameterVariables(row));
        if (!copy.executeUpdate(sql, row))
            return copy.lastError();
    }
    return live.lastError();
}

KVQDatabaseQueue liveQueue(bool isAppDb) {
    return isAppDb ? applicationDatabaseQueue() : currentEventDatabaseQueue();
}

/// Rows may hold access tokens, so where a row would be named only its table is.
constexpr auto kPrivateRow = "<private>";

void reportLoss(const QString &table, const MaybeError &error, const QString &tag) {
    logError("Unable to carry over user data of %@: %@", table, error);
    KVQBugReporterManager::sharedInstance().logErrorObject(error, tag);
}

/// Each row as JSON.
QStringList readUserRows(KVQDatabase &db, const QString &table) {
    const QString failureTag = u"save_user_data_error"_s;
    QStringList texts;
    logDebug("saving %@", table);
    if (!db.schemaForTable(table))
        return texts;
    for (auto rows = db.executeQuery(userRowsQuery(table)); rows.next();) {
        Value::Object row = rows.row();
        row.remove(u"pk"_s);
        if (const MaybeText text = stringWithJsonObject(row)) {
            texts.append(*text);
        } else {
            logError("Could not create JSON data from %@", table);
            KVQBugReporterManager::sharedInstance().logErrorObject(std::nullopt, failureTag);
        }
    }
    // A table that cannot be read gives no rows, and the others are still carried over.
    reportQueryFailure(db, kFindErrorTag);
    return texts;
}

bool upsertByOid(KVQDatabase &db, const QString &table, const Value::Object &row) {
    if (db.executeUpdate(u"UPDATE %1 SET %2 WHERE oid = :oid"_s.arg(table, lf_parameterBindings(row)), row) &&
        db.changes() > 0)
        return true;
    return db.executeUpdate(
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, row.keys().join(u','), lf_parameterVariables(row)), row);
}

/// Whether the rows' transaction committed, and whether every row was in it.
struct WrittenBack {
    bool isCommitted = true;
    bool isComplete = true;
};

WrittenBack writeUserRows(const KVQDatabaseQueue &queue, const QString &table, const QStringList &texts) {
    const QString failureTag = u"restore_user_data_error"_s;
    const QStringList columns = queue.inDatabase([&](KVQDatabase &db) { return db.columnsOfTable(table); });
    bool isComplete = true;
    const auto write = [&](KVQDatabase &db, bool &, const QString &text) {
        const std::optional<Value::Object> parsed = objectFromJSONString(text).asObject();
        if (!parsed) {
            logError("Unable to restore user data object for class: %@ and data: %@", table, kPrivateRow);
            KVQBugReporterManager::sharedInstance().logErrorObject(std::nullopt, failureTag);
            isComplete = false;
            return;
        }
        Value::Object row = *parsed;
        // The new schema may have dropped a column.
        row.removeIf([&](Value::Object::iterator field) { return !columns.contains(field.key()); });
        if (!upsertByOid(db, table, row)) {
            logError("Error Saving. Unable to restore user data object for class: %@ and data: %@.", table,
                     kPrivateRow);
            KVQBugReporterManager::sharedInstance().logErrorObject(db.lastError(), failureTag);
            isComplete = false;
        }
    };
    const bool isCommitted = queue.batchItemsInTransaction(texts, kRestoreBatchSize, write);
    if (!isCommitted)
        reportLoss(table, std::nullopt, failureTag);
    return {isCommitted, isCommitted && isComplete};
}

WrittenBack writeBack(bool isAppDb, const KVQDatabaseQueue &queue) {
    const Value saved = readPropertyList(KVQMigrationManger::carryOverPath()).value_or(Value());
    WrittenBack all;
    for (const QString &table : carriedTables(isAppDb)) {
        logDebug("saving %@", table);
        if (saved.contains(table)) {
            const WrittenBack written = writeUserRows(queue, table, saved[table].toTextList());
            all.isCommitted &= written.isCommitted;
            all.isComplete &= written.isComplete;
        }
    }
    // Rows that were not written back are in the file alone, which stays for another try.
    if (all.isComplete)
        KVQMigrationManger::discardUserData();
    return all;
}

} // namespace

MaybeError KVQMigrationManger::saveUserData(bool isAppDb) {
    discardUserData();
    return liveQueue(isAppDb).inDatabase([&](KVQDatabase &db) { return saveUserData(isAppDb, db); });
}

MaybeError KVQMigrationManger::saveUserData(bool isAppDb, KVQDatabase &db) {
    discardUserData();
    Value::Object saved;
    for (const QString &table : carriedTables(isAppDb)) {
        if (const QStringList rows = readUserRows(db, table); !rows.isEmpty())
            saved.insert(table, rows);
    }
    if (saved.isEmpty())
        return std::nullopt;
    // The file that replaces this empty one takes over its permissions.
    if (!QFile(carryOverPath()).open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
        return fileError(errno, carryOverPath());
    return writePropertyList(carryOverPath(), saved);
}

bool KVQMigrationManger::restoreUserData(bool isAppDb) {
    return writeBack(isAppDb, liveQueue(isAppDb)).isComplete;
}

bool KVQMigrationManger::restoreUserData(bool isAppDb, const QString &databasePath) {
    if (!QFile::exists(carryOverPath()))
        return true;
    return !LFDataObjectManagedContextManager::existingQueueForPath(databasePath) &&
           writeBack(isAppDb, KVQDatabaseQueue::databaseQueueWithPath(databasePath)).isCommitted;
}

MaybeError KVQMigrationManger::mirrorUserData(KVQDatabase &live, KVQDatabase &copy) {
    if (!copy.executeUpdate(u"BEGIN"_s))
        return copy.lastError();
    for (const QString &table : carriedTables(false)) {
        if (MaybeError error = live.schemaForTable(table) ? mirrorUserRows(live, copy, table) : std::nullopt) {
            copy.executeUpdate(u"ROLLBACK"_s);
            return error;
        }
    }
    copy.executeUpdate(u"COMMIT"_s);
    return copy.lastError();
}

void KVQMigrationManger::discardUserData() {
    removePath(carryOverPath());
}

QString KVQMigrationManger::carryOverPath() {
    return Home::temporaryFolder() + u"/userDataRestore.tmp"_s;
}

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
