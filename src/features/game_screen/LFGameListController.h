#pragma once

#include "features/game_screen/LFGameListViewModel.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQViewController.h"

#include <typeindex>

namespace qh {

/// Shows a game tab's view model in a table: rows by the type of their view models, a spinner while it loads, and
/// rows that come and go with a fade.
class LFGameListController : public KVQViewController,
                             public LFGameListViewModelDelegate,
                             protected TableViewDataSource,
                             protected TableViewDelegate {
public:
    using CellIdentifiers = std::unordered_map<std::type_index, QString>;

    const LFGameListViewModel::Ptr &viewModel() const { return m_viewModel; }
    /// Empties the table and starts the model's load on a worker.
    void setViewModel(LFGameListViewModel::Ptr viewModel);
    TableView *tableView() const { return m_tableView; }

    void addRows(LFGameListViewModel &, const QList<IndexPath> &rows) override;
    void removeRows(LFGameListViewModel &, const QList<IndexPath> &rows) override;
    void didLoadData() override;
    void didUpdateData() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    virtual QString metricTitle() const { return {}; }
    virtual bool shouldDisplayLoadingSpinner() const { return false; }
    virtual CellIdentifiers createViewModelsToCellIdentifiersDict() const { return {}; }
    virtual void configureViewForViewControllerState(LFGameListViewModelState) {}
    void refresh();

    int numberOfSections(TableView &) override;
    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &, int section) override;
    std::optional<int> heightForHeader(TableView &, int section) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

private:
    QPointer<TableView> m_tableView;
    CellIdentifiers m_viewModelsToIdentifiersDict;
    LFGameListViewModel::Ptr m_viewModel;
};

} // namespace qh
