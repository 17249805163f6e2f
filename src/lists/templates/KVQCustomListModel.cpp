/*
 * Turns the links stored under a list name into rows whose taps open them, and makes the cells for
 * those rows.
 */
#include "lists/templates/KVQCustomListModel.h"

#include "lists/table_list/KVQListCell.h"
#include "lists/table_list/KVQListItem.h"
#include "model/content/CustomListItem.h"
#include "navigation/routes/LFURLIntent.h"

namespace qh {

void KVQCustomListModel::loadData() {
    // Without this, a second load would add the same links below the first ones.
    reset();
    for (const CustomListItem::Ptr &link : CustomListItem::fetchListItemsByName(m_listName)) {
        const auto item = std::make_shared<KVQListItem>(link->listItemName);
        item->intent = std::make_shared<LFURLIntent>(*link);
        addObject(item);
    }
}

Cell *KVQCustomListModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    auto *cell = table.dequeue<KVQListCell>();
    // The unchecked cast relies on loadData adding KVQListItem rows only.
    cell->setItem(std::static_pointer_cast<KVQListItem>(item), {});
    return cell;
}

} // namespace qh
