#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"

#include "foundation/texts/QuillhavenStrings.h"

namespace qh {

QString KVQSwipeToDeleteTableViewController::titleForDeleteButton(TableView &, IndexPath) {
    return QuillhavenStrings::DeleteButtonTitle();
}

void KVQSwipeToDeleteTableViewController::viewDidLayoutSubviews() {
    KVQTableViewController::viewDidLayoutSubviews();
    if (tableView())
        tableView()->hideDeleteButton(false);
}

} // namespace qh
