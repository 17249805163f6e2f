#pragma once

#include "database/KVQDatabaseQueue.h"

namespace qh {

enum class DatabaseType { Application, Event, Attendees };

/// Raw SQL for what maps to no one class. Rows hold every column as text and leave NULL columns out; a statement that
/// fails has no rows. None of this may be called from a job of the same queue.
struct KVQDatabaseQueryHelper {
    /// The event and attendee databases are those of the selected event.
    static KVQDatabaseQueue databaseQueueOfType(DatabaseType type);

    static Rows resultsForQuery(const QString &sql, const KVQDatabaseQueue &queue,
                                const Value::Object &parameters = {});
    static Rows resultsForQuery(const QString &sql, DatabaseType type);
    static Rows resultsForAppQuery(const QString &sql, const Value::Object &parameters = {});
    static Rows resultsForEventQuery(const QString &sql, const Value::Object &parameters = {});

    /// These count result rows; they do not read a COUNT column.
    static qsizetype countForQuery(const QString &sql, const KVQDatabaseQueue &queue,
                                   const Value::Object &parameters = {});
    static qsizetype countForQuery(const QString &sql, DatabaseType type);
    static qsizetype countForEventQuery(const QString &sql, const Value::Object &parameters = {});

    /// These use a read-only connection of their own, so they are safe for a statement that somebody typed.
    static Rows resultsForReadOnlyQuery(const QString &sql, const QString &path, MaybeError *error = nullptr);
    static Rows resultsForReadOnlyAppQuery(const QString &sql, MaybeError *error = nullptr);
    static Rows resultsForReadOnlyEventQuery(const QString &sql, MaybeError *error = nullptr);

    /// The column of every row that has it, in order and with duplicates.
    static QStringList discreteValuesWithColumnName(const QString &column, const Rows &rows);
    /// Table and column go into the statement, so they must be the program's own.
    static void deleteFromTableName(const QString &table, const QString &column, const Value &value,
                                    const KVQDatabaseQueue &queue);
};

/// Whether the signed-in user's groups may see one record.
struct KVQGroupAccessHelper {
    static bool hasAccessForEvent(const MaybeText &eventOid, const MaybeText &tableName, const MaybeText &oid);
    static bool hasAccessToTableName(const MaybeText &tableName, const MaybeText &oid, KVQDatabase &db);
};

} // namespace qh
