#pragma once

#include "kit/View.h"
#include "kit/scrolling/TableView.h"
#include "lists/LFListViewModel.h"
#include "navigation/screens/KVQViewController.h"
#include "platform/Signal.h"

#include <typeindex>

namespace qh {

class Label;

/// The base of a list view model's rows: the controller hands it its row's view model, then asks it to show it.
class LFListCell : public Cell {
public:
    const LFListCellViewModel::Ptr &viewModel() const { return m_viewModel; }
    void setViewModel(LFListCellViewModel::Ptr viewModel) { m_viewModel = std::move(viewModel); }
    /// Fills the cell from its view model.
    virtual void configureView() {}

    bool shouldTheme() const { return m_themeObservation.has_value(); }
    /// While set, a change of the theme's colours calls `themeView` and one of its images `themeImages`.
    void setShouldTheme(bool shouldTheme);

protected:
    virtual void themeView() {}
    virtual void themeImages() {}

private:
    LFListCellViewModel::Ptr m_viewModel;
    std::optional<std::pair<Connection, Connection>> m_themeObservation;
};

/// A section's title over its rows.
class LFBasicHeaderView : public View {
public:
    static constexpr int kHeaderHeight = 50;

    explicit LFBasicHeaderView(const QString &title);
    Label *titleLabel() const { return m_titleLabel; }

private:
    Label *m_titleLabel;
};

/// Shows a list view model: titled sections of rows, each row by the type of its view model in a cell of the mapping,
/// and the row changes that the view model reports, fading.
class LFListViewController : public KVQViewController,
                             public LFListViewModelDelegate,
                             protected TableViewDataSource,
                             protected TableViewDelegate {
public:
    using CellIdentifiers = std::unordered_map<std::type_index, QString>;

    const std::shared_ptr<LFListViewModel> &viewModel() const { return m_viewModel; }
    /// Becomes the view model's delegate and starts its build, unless it is loaded already.
    void setViewModel(std::shared_ptr<LFListViewModel> viewModel);
    TableView *tableView() const { return m_tableView; }

    void viewModelDidFinishLoading(LFListViewModel &model) override;
    void viewModel(LFListViewModel &model, const std::optional<QList<IndexPath>> &shouldAdd,
                   const std::optional<QList<IndexPath>> &shouldRemove,
                   const std::optional<QList<IndexPath>> &shouldUpdate) override;

protected:
    QWidget *loadView() override;
    /// Subclasses register their cells on the table after this.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    /// The cell identifier of each row view model's type.
    virtual CellIdentifiers createViewModelToCellMappings() const { return {}; }

    int numberOfSections(TableView &) override;
    int numberOfRows(TableView &, int section) override;
    /// A plain empty cell for a row whose type has no mapping, or whose cell is no list cell.
    Cell *cellForRow(TableView &table, IndexPath indexPath) override;
    QWidget *viewForHeader(TableView &, int section) override;
    std::optional<int> heightForHeader(TableView &, int section) override;
    bool shouldSelectRow(TableView &, IndexPath) override { return false; }

private:
    MaybeText titleOfSection(int section) const;

    QPointer<TableView> m_tableView;
    CellIdentifiers m_mappings;
    std::shared_ptr<LFListViewModel> m_viewModel;
};

} // namespace qh
