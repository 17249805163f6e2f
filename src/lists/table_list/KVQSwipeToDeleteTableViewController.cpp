/*
 * Keeps track of the one self-sliding card that is open, and turns a card's delete request into
 * one by index path, which a subclass carries out. Cards report here when they open and when they
 * close, and the pointer kept from those reports decides whether another card may open. Each
 * layout pass also covers a delete button that the table itself has uncovered.
 */
#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Log.h"

namespace qh {

QString KVQSwipeToDeleteTableViewController::titleForDeleteButton(TableView &, IndexPath) {
    return QuillhavenStrings::DeleteButtonTitle();
}

void KVQSwipeToDeleteTableViewController::cellExecuteDeleteAction(Cell &cell) {
    // The row is looked up at the time of the request, since a cell does not know its own place.
    // Without a table, or when the table gives no index path for the cell, nothing is deleted.
    if (const auto indexPath = tableView() ? tableView()->indexPathFor(&cell) : std::nullopt)
        cellExecuteDeleteAction(*indexPath);
}

void KVQSwipeToDeleteTableViewController::cellDidUpdateDeleteConfirmState(Cell &cell) {
    logDebug("didUpdateDeleteConfirmStateAtIndexPath: updating delete confirm state: %@", describeIndexPathOf(cell));
    m_openCell = &cell;
}

void KVQSwipeToDeleteTableViewController::cellDidClearDeleteConfirmState(Cell &cell) {
    logDebug("didClearDeleteConfirmStateAtIndexPath: Clearing cell delete confirm state");
    // Only the card on record may clear it: if A was open and B has since reported, a late report
    // from A leaves B as the open one.
    if (m_openCell == &cell)
        m_openCell = nullptr;
}

bool KVQSwipeToDeleteTableViewController::cellIsInDeleteConfirmState(Cell &cell) {
    const bool isOpen = m_openCell == &cell;
    if (isOpen)
        logDebug("isInDeleteConfirmStateAtIndexPath: cell is in delete confirm state: %@", describeIndexPathOf(cell));
    else
        logDebug("isInDeleteConfirmStateAtIndexPath: cell is ***NOT*** in delete confirm state: %@",
                 describeIndexPathOf(cell));
    return isOpen;
}

QString KVQSwipeToDeleteTableViewController::describeIndexPathOf(Cell &cell) {
    const auto indexPath = tableView() ? tableView()->indexPathFor(&cell) : std::nullopt;
    return indexPath ? u"{length = 2, path = %1 - %2}"_s.arg(indexPath->section).arg(indexPath->row) : u"(null)"_s;
}

void KVQSwipeToDeleteTableViewController::viewDidLayoutSubviews() {
    KVQTableViewController::viewDidLayoutSubviews();
    if (tableView())
        tableView()->hideDeleteButton(false);
}

} // namespace qh
