#include "database/KVQDatabaseQueryHelper.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "platform/Log.h"
#include "platform/Port.h"

namespace qh {
namespace {

bool namesRecord(const MaybeText &tableName, const MaybeText &oid) {
    return tableName && !tableName->isEmpty() && oid && !oid->isEmpty();
}

} // namespace

KVQDatabaseQueue KVQDatabaseQueryHelper::databaseQueueOfType(DatabaseType type) {
    switch (type) {
    case DatabaseType::Application:
        return applicationDatabaseQueue();
    case DatabaseType::Event:
        return currentEventDatabaseQueue();
    case DatabaseType::Attendees:
        break;
    }
    return currentAttendeeDatabaseQueue();
}

Rows KVQDatabaseQueryHelper::resultsForQuery(const QString &sql, const KVQDatabaseQueue &queue,
                                             const Value::Object &parameters) {
    return queue.inDatabase([&](KVQDatabase &db) { return db.resultsForQuery(sql, parameters); });
}

Rows KVQDatabaseQueryHelper::resultsForQuery(const QString &sql, DatabaseType type) {
    return resultsForQuery(sql, databaseQueueOfType(type));
}

Rows KVQDatabaseQueryHelper::resultsForAppQuery(const QString &sql, const Value::Object &parameters) {
    return resultsForQuery(sql, applicationDatabaseQueue(), parameters);
}

Rows KVQDatabaseQueryHelper::resultsForEventQuery(const QString &sql, const Value::Object &parameters) {
    return resultsForQuery(sql, currentEventDatabaseQueue(), parameters);
}

qsizetype KVQDatabaseQueryHelper::countForQuery(const QString &sql, const KVQDatabaseQueue &queue,
                                                const Value::Object &parameters) {
    return queue.inDatabase([&](KVQDatabase &db) -> qsizetype {
        if (!db.isOpen()) {
            logError("Couldn't open DB in KVQDatabaseQueryHelper.");
            return 0;
        }
        return db.countForQuery(sql, parameters);
    });
}

qsizetype KVQDatabaseQueryHelper::countForQuery(const QString &sql, DatabaseType type) {
    return countForQuery(sql, databaseQueueOfType(type));
}

qsizetype KVQDatabaseQueryHelper::countForEventQuery(const QString &sql, const Value::Object &parameters) {
    return countForQuery(sql, currentEventDatabaseQueue(), parameters);
}

Rows KVQDatabaseQueryHelper::resultsForReadOnlyQuery(const QString &sql, const QString &path, MaybeError *error) {
    KVQDatabase db(path);
    const Rows rows = db.openWithFlags(KVQDatabase::ReadOnly) ? db.resultsForQuery(sql) : Rows();
    if (error && db.lastError())
        *error = db.lastError();
    return rows;
}

Rows KVQDatabaseQueryHelper::resultsForReadOnlyAppQuery(const QString &sql, MaybeError *error) {
    return resultsForReadOnlyQuery(sql, DatabasePaths::applicationDatabase(), error);
}

Rows KVQDatabaseQueryHelper::resultsForReadOnlyEventQuery(const QString &sql, MaybeError *error) {
    // With no event open, the statement meets an empty database and fails with SQLite's own words.
    const MaybeText path = DatabasePaths::eventDatabase(port<EventSelection>().selectedEventOid());
    return resultsForReadOnlyQuery(sql, path.value_or(u":memory:"_s), error);
}

QStringList KVQDatabaseQueryHelper::discreteValuesWithColumnName(const QString &column, const Rows &rows) {
    QStringList values;
    for (const auto &row : rows) {
        if (const Value value = row.value(column); !value.isNull())
            values.append(value.toText());
    }
    return values;
}

void KVQDatabaseQueryHelper::deleteFromTableName(const QString &table, const QString &column, const Value &value,
                                                 const KVQDatabaseQueue &queue) {
    if (table.isEmpty() || column.isEmpty() || value.isNull())
        return;
    queue.inDatabase([&](KVQDatabase &db) {
        const QString sql = u"DELETE FROM %1 WHERE %2 = :value"_s.arg(table, column);
        if (!db.executeUpdate(sql, {{"value", value}}))
            logError("SQL Failed, %@, %@", sql, db.lastError());
    });
}

bool KVQGroupAccessHelper::hasAccessForEvent(const MaybeText &eventOid, const MaybeText &tableName,
                                             const MaybeText &oid) {
    if (!namesRecord(tableName, oid))
        return true;
    const auto queue = LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(eventOid).queue;
    return queue.inDatabase([&](KVQDatabase &db) { return hasAccessToTableName(tableName, oid, db); });
}

bool KVQGroupAccessHelper::hasAccessToTableName(const MaybeText &tableName, const MaybeText &oid, KVQDatabase &db) {
    if (!namesRecord(tableName, oid))
        return true;
    const Value accessible = db.valueForQuery(
        u"SELECT COUNT(ug.oid) > 0 AS accessible FROM group_restrictions AS gr"
        "        LEFT OUTER JOIN user_groups AS ug ON (gr.group_oid = ug.oid)"
        "        WHERE gr.entity_table_name = :tableName AND gr.entity_record_oid = :oid GROUP BY gr.entity_record_oid;"_s,
        {{"tableName", tableName}, {"oid", oid}});
    if (!db.lastError())
        return accessible.isNull() || accessible.toBool();
    // When in doubt the record stays hidden, unless this database is known to have no restrictions at all.
    return !db.schemaForTable(u"group_restrictions"_s) && !db.lastError();
}

} // namespace qh
