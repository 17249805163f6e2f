#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qh {

/// One item of a select list. Names and expressions go into the statement as they are, so they must be the program's
/// own; outside data travels as the value of a predicate.
///
/// This is a plain value. The classes below it add only a constructor, so they may be copied into it freely.
struct LFSQLColumn {
    QString selectClausePart;
    /// The key of the column's value in a result row.
    QString alias;
    /// The tables the expression reads; a statement joins only those that something names.
    QStringList dependentTableNames;
    /// Set for a grouping column: every statement that selects it is grouped by this expression.
    std::optional<QString> groupByClausePart;
    /// When set, a statement is grouped by the column only if it joins one of these tables: those that can give a row
    /// more than once. Grouping makes SQLite read every matching row before it can stop at a limit.
    QStringList groupingTableNames;

    bool operator==(const LFSQLColumn &) const = default;
};

/// `table.field`
struct LFSQLColumnField : LFSQLColumn {
    LFSQLColumnField(const QString &tableName, const QString &fieldName, const QString &alias);
};

/// A free expression over one table, or over several.
struct LFSQLColumnExpression : LFSQLColumn {
    LFSQLColumnExpression(const QString &tableName, const QString &expression, const QString &alias);
    LFSQLColumnExpression(std::initializer_list<QString> tableNames, const QString &expression, const QString &alias);
};

/// `count(*)`, under the alias "count".
struct LFSQLColumnCount : LFSQLColumn {
    LFSQLColumnCount();
};

/// Any column, also used as a grouping term.
struct LFSQLAggregateAnyColumn : LFSQLColumn {
    explicit LFSQLAggregateAnyColumn(const LFSQLColumn &column);
};

/// The count of any column, grouped by that column.
struct LFSQLAggregateCountColumn : LFSQLColumn {
    explicit LFSQLAggregateCountColumn(const LFSQLColumn &column);
};

/// `table.field`, also used as a grouping term.
struct LFSQLAggregateAnyFieldColumn : LFSQLAggregateAnyColumn {
    LFSQLAggregateAnyFieldColumn(const QString &tableName, const QString &fieldName, const QString &alias);
};

/// `count(table.field)`, grouped by `table.field`.
struct LFSQLAggregateCountField : LFSQLAggregateCountColumn {
    LFSQLAggregateCountField(const QString &tableName, const QString &fieldName, const QString &alias);
};

} // namespace qh
