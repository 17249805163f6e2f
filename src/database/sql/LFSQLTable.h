#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qh {

/// One table of a FROM clause. A plain value, like `LFSQLColumn`.
struct LFSQLTable {
    /// The name by which columns, predicates and ordering terms ask for this table.
    QString tableName;
    /// The table that `fromClausePart` refers to, which must come earlier in the statement.
    std::optional<QString> dependentTableName;
    QString fromClausePart;
};

/// The table after FROM.
struct LFSQLTableBase : LFSQLTable {
    explicit LFSQLTableBase(const QString &tableName);
};

/// A join written out in full. `tableName` is usually the alias that the clause gives its table.
struct LFSQLTableJoined : LFSQLTable {
    LFSQLTableJoined(const QString &tableName, const QString &joinClause);
};

/// `left outer join table on table.field = joinedTable.joinedField`, and any further conditions.
struct LFSQLTableLeftOuterJoined : LFSQLTable {
    LFSQLTableLeftOuterJoined(const QString &tableName, const QString &fieldName, const QString &joinedTableName,
                              const QString &joinedFieldName, const QStringList &additionalClauses = {});
};

} // namespace qh
