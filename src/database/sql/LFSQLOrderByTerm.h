#pragma once

#include "database/sql/LFSQLColumn.h"

#include <optional>

namespace qh {

enum class LFSQLOrderBy : quint8 { Ascending, Descending };
enum class LFSQLCollate : quint8 { NoCase };

/// One item of an ORDER BY clause. A plain value, made through the classes below.
struct LFSQLOrderByTerm {
    QString term() const;

    QString expression;
    /// The alias of the column ordered by; paging finds the column and a row's value through it.
    QString alias;
    bool ascending = true;
    std::optional<LFSQLCollate> collateTerm;
    /// What stands in for NULL.
    std::optional<QString> defaultValue;
    QStringList dependentTableNames;
};

/// Orders by a free expression.
struct LFSQLCustomOrderBy : LFSQLOrderByTerm {
    LFSQLCustomOrderBy(const QString &expression, LFSQLOrderBy order, std::optional<LFSQLCollate> collateTerm,
                       const QString &alias, const QStringList &dependentTableNames = {});
};

/// Orders by a column.
struct LFSQLOrderByColumn : LFSQLCustomOrderBy {
    explicit LFSQLOrderByColumn(const LFSQLColumn &column, LFSQLOrderBy order = LFSQLOrderBy::Ascending,
                                std::optional<LFSQLCollate> collateTerm = {});

    static LFSQLOrderByTerm caseInsensitive(const LFSQLColumn &column, LFSQLOrderBy order = LFSQLOrderBy::Ascending);
};

/// Orders by `coalesce(expression, defaultValue)`, which gives rows without a value a place of the caller's choice.
struct LFSQLCoalesceOrderByColumn : LFSQLCustomOrderBy {
    LFSQLCoalesceOrderByColumn(const QString &expression, LFSQLOrderBy order, const QString &defaultValue,
                               const QString &alias, const QStringList &dependentTableNames = {});
};

} // namespace qh
