#pragma once

#include "database/sql/LFSQLColumn.h"
#include "database/sql/LFSQLColumnPredicate.h"
#include "database/sql/LFSQLOrderByTerm.h"
#include "database/sql/LFSQLTable.h"

#include <optional>
#include <vector>

namespace qh {

using LFSQLColumns = std::vector<LFSQLColumn>;
using LFSQLOrderByTerms = std::vector<LFSQLOrderByTerm>;

/// Describes one query and writes its SELECT statements, each with only the joins that it needs.
///
///     LFSQLGenerator sql(LFSQLTableBase("activities"));
///     sql.addTable(LFSQLTableLeftOuterJoined("tracks", "oid", "activities", "track_oid"));
///     sql.addColumn(LFSQLColumnField("tracks", "name", "trackName"));
///     const LFSQLPredicates filter{LFSQLColumnComparisonPredicate::equals(*sql.columnForAlias("trackName"), name)};
///     run(sql.selectStatementUsingPredicates(filter), sql.generateParametersFromPredicates(filter));
///
/// A statement always ends in exactly one ";", which a caller may replace with a limit clause. The generator is a
/// value: hand a copy to another thread.
class LFSQLGenerator {
public:
    explicit LFSQLGenerator(LFSQLTableBase baseTable);

    LFSQLTableBase baseTable;
    LFSQLColumns columns;
    /// Every join that a statement may use.
    std::vector<LFSQLTable> joinedTables;
    /// Written into every statement. They must bind no values.
    LFSQLPredicates predicates;
    /// The ordering of a statement that is given none.
    LFSQLOrderByTerms orderByTerms;

    void addColumn(LFSQLColumn column);
    void removeColumnWithAlias(const QString &alias);
    std::optional<LFSQLColumn> columnForAlias(const QString &alias) const;
    /// Aliases without a column are skipped.
    LFSQLColumns columnsFromAliases(const QStringList &aliases) const;

    void addTable(LFSQLTable table);
    void removeJoinedTableNamed(const QString &tableName);
    /// Null for an unknown name; valid until the tables change.
    const LFSQLTable *tableForName(const QString &tableName) const;

    void addPredicate(LFSQLColumnPredicate predicate);

    /// The values to bind to a statement that was given these predicates.
    static Value::Object generateParametersFromPredicates(const LFSQLPredicates &predicates);

    /// `extraPredicates` follow the generator's own. Absent columns or terms, unlike empty ones, mean the generator's.
    QString generateSQL(const std::optional<LFSQLColumns> &limitedColumns, const LFSQLPredicates &extraPredicates,
                        const std::optional<LFSQLOrderByTerms> &terms) const;

    QString selectStatement() const;
    QString selectStatementWithLimitedColumns(const LFSQLColumns &limitedColumns,
                                              const LFSQLPredicates &extraPredicates = {}) const;
    QString selectStatementWithOrderingTerms(const LFSQLOrderByTerms &terms) const;
    QString selectStatementUsingPredicates(const LFSQLPredicates &extraPredicates) const;
    QString selectStatementUsingPredicatesWithOrderingTerms(const LFSQLPredicates &extraPredicates,
                                                            const LFSQLOrderByTerms &terms) const;
    /// Selects the columns of these aliases and groups by all of them.
    QString selectGroupedByUsingPredicatesStatement(const QStringList &aliases,
                                                    const LFSQLPredicates &extraPredicates) const;

private:
    QString fromClause(const QStringList &neededTableNames) const;
};

} // namespace qh
