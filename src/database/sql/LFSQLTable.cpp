/*
 * Fills the table value for the base of a statement and for its joins, whose clauses the generator
 * puts in order.
 */
#include "database/sql/LFSQLTable.h"

#include "platform/Text.h"

namespace qh {

LFSQLTableBase::LFSQLTableBase(const QString &tableName) : LFSQLTable{tableName, tableName, tableName} {}

// Without a dependency the generator pulls in no other table for this join.
LFSQLTableJoined::LFSQLTableJoined(const QString &tableName, const QString &joinClause)
    : LFSQLTable{tableName, std::nullopt, joinClause} {}

LFSQLTableLeftOuterJoined::LFSQLTableLeftOuterJoined(const QString &tableName, const QString &fieldName,
                                                     const QString &joinedTableName, const QString &joinedFieldName,
                                                     const QStringList &additionalClauses)
    : LFSQLTable{tableName, joinedTableName,
                 u"left outer join %1 on %1.%2 = %3.%4"_s.arg(tableName, fieldName, joinedTableName, joinedFieldName)} {
    // These conditions belong to ON, so a left row that fails them is kept with nulls, where a
    // WHERE condition could drop it.
    for (const QString &clause : additionalClauses)
        fromClausePart += u" and "_s + clause;
}

} // namespace qh
