#pragma once

#include "lists/data_list/KVQDataListController.h"

namespace qh {

/// Lists a filter's values, with a checkmark on the chosen one.
class KVQListFilterOptionValuesController : public KVQDataListController {
public:
    KVQListFilterOptionValuesController(std::shared_ptr<KVQDataListViewModel> values, MaybeText selectedOid);

protected:
    void viewDidLoad() override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;

private:
    MaybeText m_selectedOid;
};

} // namespace qh
