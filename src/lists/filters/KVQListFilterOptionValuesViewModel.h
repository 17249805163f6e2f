#pragma once

#include "lists/data_list/KVQDataListViewModel.h"
#include "lists/filters/FilterValueRows.h"

namespace qh {

using FilterValueRowPtr = std::shared_ptr<KVQListFilterOptionValueItemViewModel>;

/// A filter's values, in the order of their rows.
struct KVQListFilterOptionValuesModel : KVQDataListModel {
    explicit KVQListFilterOptionValuesModel(LFSQLGenerator sqlGenerator);
    LFSQLOrderByTerms orderingTermsForDirection(PagingDirection direction) const override;
};

/// The list that a filter's value is picked from.
class KVQListFilterOptionValuesViewModel : public KVQDataListViewModel {
public:
    using RowFactory = FilterValueRowPtr (*)(const Value::Object &columns);

    KVQListFilterOptionValuesViewModel(LFSQLGenerator sqlGenerator, KVQDatabaseQueue dbQueue, RowFactory makeRow);

    /// Null when the list has no such value. It waits for the database.
    FilterValueRowPtr itemViewModelForOid(const QString &oid) const;

protected:
    DataListRowPtr sectionItemViewModelWithResultDictionary(const Value::Object &columns) const override;

private:
    const RowFactory m_makeRow;
};

} // namespace qh
