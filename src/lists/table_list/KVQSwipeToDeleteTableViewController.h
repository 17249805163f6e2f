#pragma once

#include "lists/table_list/KVQTableViewController.h"

namespace qh {

/// A table screen whose rows, of whatever cell class, slide aside to uncover a delete button. The table keeps that to
/// one row, and covers the button again on a scroll or a tap, which then selects nothing.
class KVQSwipeToDeleteTableViewController : public KVQTableViewController {
public:
    /// The uncovered button was tapped: delete the row's item, and tell the table.
    virtual void cellExecuteDeleteAction(IndexPath indexPath) = 0;

    QString titleForDeleteButton(TableView &table, IndexPath indexPath) override;

protected:
    void viewDidLayoutSubviews() override;
};

} // namespace qh
