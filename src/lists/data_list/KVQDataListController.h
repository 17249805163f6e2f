#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"
#include "lists/data_list/KVQDataListViewModel.h"
#include "navigation/screens/ScreenProtocols.h"

namespace qh {

class KVQCurrentFilterBarView;
class KVQDataListController;
class ProgressOverlay;

struct KVQDataListControllerDelegate : Delegate {
    /// After every load and refresh, with the rows in place.
    virtual void listControllerDidLoadData(KVQDataListController &) {}
    virtual void listControllerDidSelectRow(KVQDataListController &, IndexPath, const DataListRowPtr &) {}
};

/// The screen of a data list: a table that loads when it first appears and pages as it is scrolled.
///
/// A subclass registers its cells (see `KVQDataListCell`) with the table in `viewDidLoad`, under the reuse identifiers
/// of its rows. Overrides of the life-cycle methods call this class's first.
class KVQDataListController : public ViewController,
                              public KVQViewControllerProtocol,
                              public KVQAcceptsQueryParams,
                              protected KVQDataListViewModelDelegate,
                              protected KVQDataListSectionItemViewModelDelegate,
                              protected TableViewDataSource,
                              protected TableViewDelegate {
public:
    explicit KVQDataListController(std::shared_ptr<KVQDataListViewModel> viewModel);

    const std::shared_ptr<KVQDataListViewModel> &viewModel() const { return m_viewModel; }
    void setDataListDelegate(KVQDataListControllerDelegate *delegate) { m_dataListDelegate = delegate; }
    /// Loads the view.
    TableView *tableView();
    LFDataSourceContainer &dataSourceContainer() { return m_container; }

    // While a load is running, a reload or refresh waits for its end, and a next page is not read.

    /// Starts again from the first page, at the top.
    void reloadData();
    void loadNextPageBelow();
    /// Reads some rows again, adding those that were not shown, and removes others.
    void reloadRowsWithUniqueIdentifiers(const QStringList &identifiers, const QStringList &identifiersToRemove = {},
                                         bool animated = true);

    // Null when there is none.
    DataListRowPtr sectionItemViewModelForIndexPath(IndexPath indexPath) const;
    DataListSectionPtr sectionViewModelForIndex(int section) const;

protected:
    virtual bool shouldShowFilterBar() const { return true; }
    /// What covers the table while it has no rows; null for nothing.
    virtual QWidget *generateEmptyStateView();
    virtual ProgressOverlay *generateProgressHUD();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void viewModelDidStartLoading(KVQDataListViewModel &) override;
    void viewModelDidFinishLoading(KVQDataListViewModel &) override;
    void currentFilterOptionViewModelsDidChange(KVQDataListViewModel &) override;
    void sectionItemViewModelDidChange(KVQDataListSectionItemViewModel &row) override;

    int numberOfSections(TableView &) override;
    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    std::optional<int> heightForHeader(TableView &, int section) override;
    QWidget *viewForHeader(TableView &table, int section) override;
    void didSelectRow(TableView &, IndexPath indexPath) override;

private:
    struct PendingRefresh {
        QStringList identifiers;
        QStringList identifiersToRemove;
        bool animated = false;
    };

    void loadFirstPageIfNeeded();
    void runRequestMadeDuringTheLoad();
    void showFirstPage(const DataListRows &rows);
    void mergeRows(const DataListRows &rows, const QStringList &identifiersToRemove, bool animated);
    LFDataSourceItems adoptRows(const DataListRows &rows);
    void loadNextPageIfNearBottom();
    void updateEmptyStateView();

    const std::shared_ptr<KVQDataListViewModel> m_viewModel;
    LFDataSourceContainer m_container;
    DelegateRef<KVQDataListControllerDelegate> m_dataListDelegate;
    TableView *m_tableView = nullptr;
    KVQCurrentFilterBarView *m_currentFilterView = nullptr;
    ProgressOverlay *m_loadingIndicatorView = nullptr;
    QPointer<QWidget> m_emptyStateView;
    bool m_needsFirstLoad = true;
    bool m_needsReload = false;
    PendingRefresh m_pendingRefresh;
};

} // namespace qh
