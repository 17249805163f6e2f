#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"

#include "foundation/texts/QuillhavenStrings.h"

namespace qh {

QString KVQSwipeToDeleteTableViewController::titleForDeleteButton(TableView &, IndexPath) {
    return QuillhavenStrings::DeleteButtonTitle();
}

void KVQSwipeToDeleteTableViewController::cellExecuteDeleteAction(Cell &cell) {
    if (const auto indexPath = tableView() ? tableView()->indexPathFor(&cell) : std::nullopt)
        cellExecuteDeleteAction(*indexPath);
}

void KVQSwipeToDeleteTableViewController::cellDidClearDeleteConfirmState(Cell &cell) {
    if (m_openCell == &cell)
        m_openCell = nullptr;
}

void KVQSwipeToDeleteTableViewController::viewDidLayoutSubviews() {
    KVQTableViewController::viewDidLayoutSubviews();
    if (tableView())
        tableView()->hideDeleteButton(false);
}

} // namespace qh
