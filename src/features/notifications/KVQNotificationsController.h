#pragma once

#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"

namespace qh {

class KVQNotificationsModel;

/// The list of the event's announcements, `kv://notifications`. One counts as read once it has been in view; a tap
/// opens its route, and a swipe clears it.
class KVQNotificationsController : public KVQSwipeToDeleteTableViewController, public KVQAcceptsQueryParams {
public:
    KVQNotificationsController();

    void tableViewModelDidFinishLoad(KVQTableViewModel &model) override;
    void willDisplayCell(TableView &table, Cell *cell, IndexPath indexPath) override;
    void didSelectRow(TableView &table, IndexPath indexPath) override;
    QString titleForDeleteButton(TableView &table, IndexPath indexPath) override;
    using KVQSwipeToDeleteTableViewController::cellExecuteDeleteAction;
    void cellExecuteDeleteAction(IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void updateEmptySet();

    std::shared_ptr<KVQNotificationsModel> m_announcements;
};

} // namespace qh
