/*
 * Connects a game tab's view model to a table, in both directions. A new model is asked to load on
 * a worker; its answer comes back through the delegate calls, which hop to the main thread and
 * either reload the whole table or redraw the rows and headers in place. The table's own questions
 * about counts, cells and headers are passed on to the model held at that moment, and without a
 * model they get empty answers. Subclasses supply the map from row types to cell identifiers and
 * the reaction to a state change.
 */
#include "features/game_screen/LFGameListController.h"

#include "features/game_screen/GameCells.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/scrolling/CollectionLayout.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {

void LFGameListController::setViewModel(LFGameListViewModel::Ptr viewModel) {
    // Reloading without a data source empties the table. The source is put back without a reload,
    // so the new model's rows wait for refresh().
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->reloadData();
        m_tableView->setDataSource(this);
    }
    // The model replaced keeps this controller as its delegate: its late answer also ends the spinner, and the
    // refresh shows the model that is current then.
    m_viewModel = std::move(viewModel);
    if (shouldDisplayLoadingSpinner())
        ProgressOverlay::showIn(view());
    // Asked for here and not in a constructor, where the virtual call would reach this class's
    // empty map instead of the subclass's.
    m_viewModelsToIdentifiersDict = createViewModelsToCellIdentifiersDict();
    if (!m_viewModel)
        return;
    m_viewModel->setDelegate(this);
    // The task holds the model weakly: one replaced and released before the worker gets to it is
    // not loaded, while the lock keeps it alive during fetchData.
    globalQueue().async([model = std::weak_ptr(m_viewModel)] {
        if (const LFGameListViewModel::Ptr viewModel = model.lock())
            viewModel->fetchData();
    });
}

QWidget *LFGameListController::loadView() {
    m_tableView = new TableView;
    return m_tableView;
}

void LFGameListController::viewDidLoad() {
    registerGameCells(*m_tableView);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setSeparatorInset(style::kMargin);
}

void LFGameListController::viewDidAppear(bool animated) {
    KVQViewController::viewDidAppear(animated);
    KVQMetricsManager::sharedInstance().pageView(metricTitle(),
                                                 KVQMetricsManager::dictionaryWithTitle(metricTitle(), u"game"_s));
}

// The model unfolds the section before this call, so numberOfRows already counts the added rows
// when the table asks.
void LFGameListController::addRows(LFGameListViewModel &, const QList<IndexPath> &rows) {
    if (!rows.isEmpty() && m_tableView)
        m_tableView->applyChanges({.addedIndexPaths = rows});
}

void LFGameListController::removeRows(LFGameListViewModel &, const QList<IndexPath> &rows) {
    if (!rows.isEmpty() && m_tableView)
        m_tableView->applyChanges({.removedIndexPaths = rows});
}

void LFGameListController::didLoadData() {
    // The controller may be destroyed before the task runs; the QPointer is null then and the
    // answer is dropped.
    LFPerformOnMainThread([self = QPointer(this)] {
        if (!self)
            return;
        if (QWidget *view = self->viewIfLoaded())
            ProgressOverlay::dismissIn(view);
        self->refresh();
    });
}

void LFGameListController::didUpdateData() {
    // The rows are asked for again where they are, so that the table keeps its place.
    LFPerformOnMainThread([self = QPointer(this)] {
        if (!self)
            return;
        if (QWidget *view = self->viewIfLoaded())
            ProgressOverlay::dismissIn(view);
        if (!self->m_tableView || !self->m_viewModel)
            return;
        // A folded section counts no rows, so its paths stay out. With 4 rows, an open section of
        // 3 and a folded one of 5, the list has 7 paths.
        QList<IndexPath> rows;
        for (int section = 0; section < self->m_viewModel->numberOfSections(); ++section) {
            for (int row = 0; row < self->m_viewModel->numberOfItemsInSection(section); ++row)
                rows.append({section, row});
        }
        self->m_tableView->reloadItems(rows);
        // Headers are not covered by row paths and have to be renewed separately. The state hook
        // is not called, because publish() takes this way only when the state stays the same.
        self->m_tableView->reloadSupplementaryViews(kSectionHeader);
    });
}

void LFGameListController::refresh() {
    if (m_tableView)
        m_tableView->setSeparatorColor(m_viewModel ? m_viewModel->separatorColor() : style::kClear);
    // Runs before reloadData, so what a subclass changes for the state is in place when the rows
    // are asked for.
    configureViewForViewControllerState(m_viewModel ? m_viewModel->state() : LFGameListViewModelState::Unknown);
    if (m_tableView)
        m_tableView->reloadData();
}

int LFGameListController::numberOfSections(TableView &) {
    return m_viewModel ? m_viewModel->numberOfSections() : 0;
}

int LFGameListController::numberOfRows(TableView &, int section) {
    return m_viewModel ? m_viewModel->numberOfItemsInSection(section) : 0;
}

Cell *LFGameListController::cellForRow(TableView &table, IndexPath indexPath) {
    const LFGameEntityCellViewModel::Ptr row = m_viewModel ? m_viewModel->viewModelForCell(indexPath) : nullptr;
    const LFGameEntityCellViewModel *type = row.get();
    // typeid gives the exact runtime type, so a subclass needs its own entry: an
    // LFAnonymousPlayerCellViewModel is not found under LFRankedPlayerCellViewModel and gets a
    // blank cell.
    const auto identifier =
        type ? m_viewModelsToIdentifiersDict.find(typeid(*type)) : m_viewModelsToIdentifiersDict.end();
    if (identifier == m_viewModelsToIdentifiersDict.end())
        return new Cell;
    auto *cell = dynamic_cast<LFGameCell *>(table.dequeueCell(identifier->second));
    if (!cell)
        return new Cell;
    // A recycled cell may still be the delegate of its former row, whose late picture would then
    // land in the wrong place. This comes before setViewModel because old and new row can be the
    // same object, which would otherwise end up without a delegate.
    if (const LFGameEntityCellViewModel::Ptr &previous = cell->viewModel())
        previous->setDelegate(nullptr);
    cell->setViewModel(row);
    return cell;
}

QWidget *LFGameListController::viewForHeader(TableView &, int section) {
    return m_viewModel ? m_viewModel->headerForSection(section) : nullptr;
}

std::optional<int> LFGameListController::heightForHeader(TableView &, int section) {
    // A header is as tall as it needs; a section without one has none.
    if (m_viewModel && m_viewModel->hasHeaderForSection(section))
        return std::nullopt;
    return 0;
}

} // namespace qh
