/*
 * Supplies a filter's values to a data list and can also fetch a single value by its oid. Both
 * ways run the same query and hand the columns to the same row factory, so a value looked up alone
 * is built just like its row in the list.
 */
#include "lists/filters/KVQListFilterOptionValuesViewModel.h"

#include "database/KVQDatabaseQueryHelper.h"

namespace qh {

KVQListFilterOptionValuesModel::KVQListFilterOptionValuesModel(LFSQLGenerator sqlGenerator)
    : KVQDataListModel(std::move(sqlGenerator), filterAlias::kOid) {}

LFSQLOrderByTerms KVQListFilterOptionValuesModel::orderingTermsForDirection(PagingDirection direction) const {
    LFSQLOrderByTerms terms;
    // One term is made per sort column, in their order, so later ones only break ties. They all
    // follow the paging direction, which keeps the order consistent when paging backwards.
    for (const LFSQLColumn &column : sqlGenerator.columnsFromAliases(filterValueSortAliases()))
        terms.push_back(LFSQLOrderByColumn::caseInsensitive(column, orderForDirection(direction)));
    return terms;
}

KVQListFilterOptionValuesViewModel::KVQListFilterOptionValuesViewModel(LFSQLGenerator sqlGenerator,
                                                                       KVQDatabaseQueue dbQueue, RowFactory makeRow)
    : KVQDataListViewModel(std::make_shared<KVQListFilterOptionValuesModel>(std::move(sqlGenerator)),
                           std::move(dbQueue)),
      m_makeRow(makeRow) {}

FilterValueRowPtr KVQListFilterOptionValuesViewModel::itemViewModelForOid(const QString &oid) const {
    const LFSQLGenerator &sql = model()->sqlGenerator;
    // The oid column is dereferenced without a check, so the query must select one under that
    // alias. The same predicates then go into both the statement and its parameters, which have to
    // agree.
    const LFSQLPredicates predicates{
        LFSQLColumnComparisonPredicate::equals(*sql.columnForAlias(filterAlias::kOid), oid)};
    const Rows rows = KVQDatabaseQueryHelper::resultsForQuery(sql.selectStatementUsingPredicates(predicates), dbQueue(),
                                                              model()->parametersForPredicates(predicates));
    // If several rows match, the first one is taken.
    return rows.isEmpty() ? nullptr : m_makeRow(rows.first());
}

DataListRowPtr
KVQListFilterOptionValuesViewModel::sectionItemViewModelWithResultDictionary(const Value::Object &columns) const {
    return m_makeRow(columns);
}

} // namespace qh
