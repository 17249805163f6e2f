/*
 * Fills the plain column value for fields, free expressions, counts and grouping columns, whose
 * parts the generator later writes into the select list and the GROUP BY clause.
 */
#include "database/sql/LFSQLColumn.h"

#include "platform/Text.h"

namespace qh {

LFSQLColumnField::LFSQLColumnField(const QString &tableName, const QString &fieldName, const QString &alias)
    : LFSQLColumn{tableName + u'.' + fieldName, alias, {tableName}, std::nullopt} {}

LFSQLColumnExpression::LFSQLColumnExpression(const QString &tableName, const QString &expression, const QString &alias)
    : LFSQLColumn{expression, alias, {tableName}, std::nullopt} {}

LFSQLColumnExpression::LFSQLColumnExpression(std::initializer_list<QString> tableNames, const QString &expression,
                                             const QString &alias)
    : LFSQLColumn{expression, alias, tableNames, std::nullopt} {}

// Names no table, so the count itself brings in no join; predicates and ordering terms still can.
LFSQLColumnCount::LFSQLColumnCount() : LFSQLColumn{u"count(*)"_s, u"count"_s, {}, std::nullopt} {}

LFSQLAggregateAnyColumn::LFSQLAggregateAnyColumn(const LFSQLColumn &column) : LFSQLColumn(column) {
    // Replaces a grouping expression that the copied column may already have; its alias and tables
    // stay.
    groupByClausePart = column.selectClausePart;
}

LFSQLAggregateCountColumn::LFSQLAggregateCountColumn(const LFSQLColumn &column) : LFSQLColumn(column) {
    selectClausePart = u"count(%1)"_s.arg(column.selectClausePart);
    // Taken from the argument, because SQLite rejects an aggregate in GROUP BY: `tracks.name` is
    // selected as `count(tracks.name)` but grouped by `tracks.name`.
    groupByClausePart = column.selectClausePart;
}

LFSQLAggregateAnyFieldColumn::LFSQLAggregateAnyFieldColumn(const QString &tableName, const QString &fieldName,
                                                           const QString &alias)
    : LFSQLAggregateAnyColumn(LFSQLColumnField(tableName, fieldName, alias)) {}

LFSQLAggregateCountField::LFSQLAggregateCountField(const QString &tableName, const QString &fieldName,
                                                   const QString &alias)
    : LFSQLAggregateCountColumn(LFSQLColumnField(tableName, fieldName, alias)) {}

} // namespace qh
