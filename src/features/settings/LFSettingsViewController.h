#pragma once

#include "features/settings/LFSettingsViewModel.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQViewController.h"

#include <typeindex>

namespace qh {

/// Shows a list view model: titled groups of rows, rows by the type of their view models, and row changes that fade.
class LFListViewController : public KVQViewController,
                             public LFListViewModelDelegate,
                             protected TableViewDataSource,
                             protected TableViewDelegate {
public:
    using CellIdentifiers = std::unordered_map<std::type_index, QString>;

    const std::shared_ptr<LFListViewModel> &viewModel() const { return m_viewModel; }
    /// Starts the list's build.
    void setViewModel(std::shared_ptr<LFListViewModel> viewModel);
    TableView *tableView() const { return m_tableView; }

    void viewModelDidFinishLoading(LFListViewModel &model) override;
    void viewModel(LFListViewModel &model, const std::optional<QList<IndexPath>> &shouldAdd,
                   const std::optional<QList<IndexPath>> &shouldRemove,
                   const std::optional<QList<IndexPath>> &shouldUpdate) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    virtual CellIdentifiers createViewModelToCellMappings() const { return {}; }

    int numberOfSections(TableView &) override;
    int numberOfRows(TableView &, int section) override;
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &, int section) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

private:
    QPointer<TableView> m_tableView;
    CellIdentifiers m_mappings;
    std::shared_ptr<LFListViewModel> m_viewModel;
};

class LFSettingsViewController;

struct LFSettingsViewControllerDelegate : Delegate {
    virtual void settingsViewControllerIsDone(LFSettingsViewController &) {}
};

/// The open event's settings, shown modally with a Done button.
class LFSettingsViewController : public LFListViewController {
public:
    /// The screen for the event in its own navigation stack, ready to be presented.
    static ViewControllerPtr inNavigationController(const Event::Ptr &event,
                                                    LFSettingsViewControllerDelegate *delegate);

    explicit LFSettingsViewController(Event::Ptr event);
    void setDelegate(LFSettingsViewControllerDelegate *delegate) { m_delegate = delegate; }
    void doneButtonPressed();

protected:
    void viewDidLoad() override;
    CellIdentifiers createViewModelToCellMappings() const override;

private:
    Event::Ptr m_event;
    DelegateRef<LFSettingsViewControllerDelegate> m_delegate;
};

} // namespace qh
