#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/scrolling/TableView.h"
#include "lists/filters/KVQListFilterViewModel.h"
#include "platform/Timer.h"

namespace qh {

class KVQListFilterViewController;

struct KVQListFilterViewControllerDelegate : Delegate {
    /// The user has chosen, or has cancelled and this is the earlier filter: dismiss the screen and apply it.
    virtual void filterControllerSelectedFilter(KVQListFilterViewController &, const FilterOptionPtr &) {}
};

/// Lets the user choose the filter of a data list:
///
///     present(KVQListFilterViewController::inNavigationController(list->filterListViewModel(), this));
class KVQListFilterViewController : public ViewController,
                                    private LFViewModelDelegate,
                                    private KVQFilterOptionViewModelDelegate,
                                    private TableViewDataSource,
                                    private TableViewDelegate {
public:
    KVQListFilterViewController(std::shared_ptr<KVQListFilterViewModel> viewModel,
                                KVQListFilterViewControllerDelegate *delegate);

    /// The screen in a stack of its own, ready to be presented.
    static ViewControllerPtr inNavigationController(std::shared_ptr<KVQListFilterViewModel> viewModel,
                                                    KVQListFilterViewControllerDelegate *delegate);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void viewModelDidChange(LFViewModel &) override;
    void filterOptionViewModelDidChange(const FilterOptionPtr &option) override;
    void filterOptionViewModelWasSelected(const FilterOptionPtr &option) override;
    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    void didSelectRow(TableView &, IndexPath indexPath) override;

    void cancelButtonTapped();
    void reportSelection();

    const std::shared_ptr<KVQListFilterViewModel> m_viewModel;
    DelegateRef<KVQListFilterViewControllerDelegate> m_delegate;
    TableView *m_tableView = nullptr;
    Timer m_reportTimer;
};

} // namespace qh
