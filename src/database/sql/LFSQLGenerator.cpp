/*
 * Assembles SELECT statements from the stored columns, joins, predicates and ordering terms. The
 * public select methods all end in `generateSQL`, differing only in which parts they replace or
 * add. It first collects the table names that the chosen parts ask for, and then uses them to
 * decide which columns group the result and which joins `fromClause` writes. Bound values travel
 * separately: the caller passes the same extra predicates to `generateParametersFromPredicates`
 * and binds the result. Nothing is cached, so a change to the public fields shows in the next
 * statement.
 */
#include "database/sql/LFSQLGenerator.h"

#include "platform/Text.h"

#include <algorithm>

namespace qh {

namespace {

void collectParameters(const LFSQLPredicates &predicates, Value::Object &parameters) {
    for (const LFSQLColumnPredicate &predicate : predicates) {
        // A compound has neither name nor value of its own, so only its members add entries. If a
        // name occurs twice, the later value replaces the earlier one.
        if (predicate.parameterName && predicate.value)
            parameters[*predicate.parameterName] = *predicate.value;
        collectParameters(predicate.predicates(), parameters);
    }
}

// The keyword brings its own surrounding spaces, and an empty list drops the whole clause.
QString optionalClause(const QString &keyword, const QStringList &parts, const QString &separator) {
    return parts.isEmpty() ? QString() : keyword + parts.join(separator);
}

} // namespace

LFSQLGenerator::LFSQLGenerator(LFSQLTableBase baseTable) : baseTable(std::move(baseTable)) {}

void LFSQLGenerator::addColumn(LFSQLColumn column) {
    columns.push_back(std::move(column));
}

void LFSQLGenerator::removeColumnWithAlias(const QString &alias) {
    std::erase_if(columns, [&](const LFSQLColumn &column) { return column.alias == alias; });
}

std::optional<LFSQLColumn> LFSQLGenerator::columnForAlias(const QString &alias) const {
    // The first column with the alias wins, and the caller gets a copy; removal by alias, in
    // contrast, takes out every match.
    const auto found = std::ranges::find(columns, alias, &LFSQLColumn::alias);
    return found == columns.end() ? std::nullopt : std::optional(*found);
}

LFSQLColumns LFSQLGenerator::columnsFromAliases(const QStringList &aliases) const {
    LFSQLColumns found;
    // The result follows the order of the aliases, not that of the stored columns.
    for (const QString &alias : aliases) {
        if (auto column = columnForAlias(alias))
            found.push_back(std::move(*column));
    }
    return found;
}

void LFSQLGenerator::addTable(LFSQLTable table) {
    joinedTables.push_back(std::move(table));
}

void LFSQLGenerator::removeJoinedTableNamed(const QString &tableName) {
    std::erase_if(joinedTables, [&](const LFSQLTable &table) { return table.tableName == tableName; });
}

const LFSQLTable *LFSQLGenerator::tableForName(const QString &tableName) const {
    // The base table is found first, so a join of the same name is hidden by it.
    if (tableName == baseTable.tableName)
        return &baseTable;
    const auto found = std::ranges::find(joinedTables, tableName, &LFSQLTable::tableName);
    return found == joinedTables.end() ? nullptr : &*found;
}

void LFSQLGenerator::addPredicate(LFSQLColumnPredicate predicate) {
    predicates.push_back(std::move(predicate));
}

Value::Object LFSQLGenerator::generateParametersFromPredicates(const LFSQLPredicates &predicates) {
    Value::Object parameters;
    collectParameters(predicates, parameters);
    return parameters;
}

QString LFSQLGenerator::generateSQL(const std::optional<LFSQLColumns> &limitedColumns,
                                    const LFSQLPredicates &extraPredicates,
                                    const std::optional<LFSQLOrderByTerms> &terms) const {
    QStringList neededTableNames, select, where, groupBy, orderBy;
    const LFSQLColumns &selected = limitedColumns ? *limitedColumns : columns;
    for (const LFSQLColumn &column : selected) {
        select << column.selectClausePart + u" as "_s + column.alias;
        neededTableNames += column.dependentTableNames;
    }
    for (const LFSQLPredicates *list : {&predicates, &extraPredicates}) {
        for (const LFSQLColumnPredicate &predicate : *list) {
            where << predicate.whereClausePart();
            neededTableNames += predicate.dependentTableNames();
        }
    }
    for (const LFSQLOrderByTerm &term : terms ? *terms : orderByTerms) {
        orderBy << term.term();
        neededTableNames += term.dependentTableNames;
    }
    // Must run after the three loops above, since a predicate or an ordering term may be what asks
    // for a table.
    const auto isJoined = [&](const QString &tableName) { return neededTableNames.contains(tableName); };
    for (const LFSQLColumn &column : selected) {
        // A column with grouping table `tags` is grouped when something asks for `tags`, and left
        // ungrouped otherwise. Without grouping tables it is grouped in every case.
        if (column.groupByClausePart &&
            (column.groupingTableNames.isEmpty() || std::ranges::any_of(column.groupingTableNames, isJoined)))
            groupBy << *column.groupByClausePart;
    }

    const QString comma = u", "_s;
    return u"select "_s + select.join(comma) + u" from "_s + fromClause(neededTableNames) +
           optionalClause(u" where "_s, where, u" and "_s) + optionalClause(u" group by "_s, groupBy, comma) +
           optionalClause(u" order by "_s, orderBy, comma) + u';';
}

QString LFSQLGenerator::fromClause(const QStringList &neededTableNames) const {
    const auto dependencyOf = [this](const LFSQLTable *table) {
        return table->dependentTableName ? tableForName(*table->dependentTableName) : nullptr;
    };

    QList<const LFSQLTable *> tables{&baseTable};
    for (const LFSQLTable &candidate : joinedTables) {
        // The lookup returns the first table of that name, so a join added twice is the same
        // pointer both times and is written once.
        const LFSQLTable *table = tableForName(candidate.tableName);
        if (!neededTableNames.contains(candidate.tableName) || tables.contains(table))
            continue;
        tables.append(table);

        // The joins that it hangs on go as far forward as they can: right behind the table that they hang on in turn.
        QList<const LFSQLTable *> missing;
        const LFSQLTable *anchor = dependencyOf(table);
        // Climbs from table to table until it meets one already placed, a table without a known
        // dependency, or one already collected, which ends a circular chain.
        for (; anchor && !tables.contains(anchor) && !missing.contains(anchor); anchor = dependencyOf(anchor))
            missing.append(anchor);
        // If the chain ended without a placed table, `indexOf` gives -1 and the position becomes
        // 1, right behind the base table, which must stay first.
        const qsizetype position = std::max<qsizetype>(tables.indexOf(anchor), 0) + 1;
        // Inserting at the same position reverses the list, so the outermost dependency comes
        // first. With base A and D on C on B on A, asking only for D starts with A, D and collects
        // C, B; the inserts give A, C, D and then A, B, C, D.
        for (const LFSQLTable *dependency : missing)
            tables.insert(position, dependency);
    }

    QStringList parts;
    for (const LFSQLTable *table : tables)
        parts << table->fromClausePart;
    return parts.join(u' ').trimmed();
}

QString LFSQLGenerator::selectStatement() const {
    return generateSQL(std::nullopt, {}, std::nullopt);
}

QString LFSQLGenerator::selectStatementWithLimitedColumns(const LFSQLColumns &limitedColumns,
                                                          const LFSQLPredicates &extraPredicates) const {
    return generateSQL(limitedColumns, extraPredicates, std::nullopt);
}

QString LFSQLGenerator::selectStatementWithOrderingTerms(const LFSQLOrderByTerms &terms) const {
    return generateSQL(std::nullopt, {}, terms);
}

QString LFSQLGenerator::selectStatementUsingPredicates(const LFSQLPredicates &extraPredicates) const {
    return generateSQL(std::nullopt, extraPredicates, std::nullopt);
}

QString LFSQLGenerator::selectStatementUsingPredicatesWithOrderingTerms(const LFSQLPredicates &extraPredicates,
                                                                        const LFSQLOrderByTerms &terms) const {
    return generateSQL(std::nullopt, extraPredicates, terms);
}

QString LFSQLGenerator::selectGroupedByUsingPredicatesStatement(const QStringList &aliases,
                                                                const LFSQLPredicates &extraPredicates) const {
    LFSQLColumns grouped = columnsFromAliases(aliases);
    // Works on copies, so the generator's own columns keep their grouping. The generator's own
    // predicates and ordering still apply to the statement and may bring in further joins.
    for (LFSQLColumn &column : grouped)
        column = LFSQLAggregateAnyColumn(column);
    return generateSQL(grouped, extraPredicates, std::nullopt);
}

} // namespace qh
