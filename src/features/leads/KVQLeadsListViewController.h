#pragma once

#include "features/leads/KVQLeadsListModel.h"
#include "lists/table_list/KVQTableViewController.h"

namespace qh {

/// The table of leads over the list's themed background.
class KVQLeadsListView : public View {
public:
    KVQLeadsListView();
    KVQTableView *tableView() const { return m_tableView; }

private:
    KVQTableView *m_tableView;
};

/// "Lead Scanning": the leads that the exhibitor has scanned for the current submit URL, with their upload state, a
/// Scan button, and each lead's survey a tap away.
class KVQLeadsListViewController : public KVQTableViewController {
public:
    KVQLeadsListViewController();

    KVQLeadsListModel &leadsListModel() const { return *m_leadsListModel; }

    void refreshData();
    void scanLead();

    // TableViewDelegate
    void didSelectRow(TableView &table, IndexPath indexPath) override;
    void tableViewModelDidFinishLoad(KVQTableViewModel &model) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void handleUserUpdated();
    static MaybeText currentSubmitUrl();

    std::shared_ptr<KVQLeadsListModel> m_leadsListModel;
};

} // namespace qh
