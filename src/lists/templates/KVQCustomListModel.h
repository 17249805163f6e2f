#pragma once

#include "lists/table_list/KVQTableViewModel.h"

namespace qh {

/// The links of one of the organiser's menus, in one section.
class KVQCustomListModel : public KVQTableViewModel {
public:
    explicit KVQCustomListModel(MaybeText listName) : m_listName(std::move(listName)) {}

    void loadData() override;

protected:
    Cell *cellForTableView(TableView &table, IndexPath indexPath, const KVQTableItemPtr &item) override;

private:
    MaybeText m_listName;
};

} // namespace qh
