/*
 * Drives a paged list: it asks the view model for rows, keeps them in a container that divides
 * them into sections, and brings the table into step after each change. A reload replaces the
 * container, while a page below or a refresh of single rows is merged into it. Reloads and
 * refreshes asked for during a load are remembered and run when the view model reports its end;
 * paging by scroll is just skipped, since a later scroll asks again. The table's counts, cells and
 * headers are all answered from the container, so the two must never drift apart.
 */
#include "lists/data_list/KVQDataListController.h"

#include "foundation/Collections.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Cover.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/overlays/ProgressOverlay.h"
#include "lists/data_list/DataListViews.h"
#include "lists/filters/KVQCurrentFilterBarView.h"
#include "model/users/User.h"
#include "platform/NotificationCenter.h"
#include "theme/Stylesheet.h"

namespace qh {

namespace {

/// How near the bottom a scroll asks for the next page.
constexpr int kPagingDistance = 10;
/// The rows that a windowed list keeps.
constexpr int kWindowSize = 200;
constexpr int kSectionHeaderHeight = 27;

} // namespace

// The container is built from the member, as the parameter has been moved from by then, so
// `m_viewModel` has to be declared before `m_container`.
KVQDataListController::KVQDataListController(std::shared_ptr<KVQDataListViewModel> viewModel)
    : m_viewModel(std::move(viewModel)), m_container(m_viewModel.get()) {
    m_viewModel->setDelegate(this);
}

TableView *KVQDataListController::tableView() {
    // The table is made in `viewDidLoad`, so the view has to be loaded before the pointer is read.
    view();
    return m_tableView;
}

void KVQDataListController::reloadData() {
    // The first appearance loads in any case.
    if (!isViewLoaded())
        return;
    if (m_viewModel->isDataLoading()) {
        // A flag is enough: however many reloads are asked for during one load, a single one
        // follows it.
        m_needsReload = true;
        return;
    }
    // Rows read from the top leave nothing for an earlier refresh to do.
    m_needsReload = false;
    m_pendingRefresh = {};
    // The null anchor asks for rows from the top instead of relative to a row.
    m_viewModel->reloadViewModelRelativeToItemViewModel(
        nullptr, KVQDataListViewModel::Command::Reload,
        guarded(this, [this](const DataListRows &rows) { showFirstPage(rows); }));
}

void KVQDataListController::loadNextPageBelow() {
    // The last row is the anchor that the page continues from; an empty list has none, so nothing
    // is asked. Callers check beforehand that no load is running.
    if (const auto anchor = std::static_pointer_cast<KVQDataListSectionItemViewModel>(m_container.lastItem())) {
        m_viewModel->reloadViewModelRelativeToItemViewModel(
            anchor, KVQDataListViewModel::Command::PageBelow,
            guarded(this, [this](const DataListRows &rows) { mergeRows(rows, {}, false); }));
    }
}

void KVQDataListController::reloadRowsWithUniqueIdentifiers(const QStringList &identifiers,
                                                            const QStringList &identifiersToRemove, bool animated) {
    if (!isViewLoaded() || (identifiers.isEmpty() && identifiersToRemove.isEmpty()))
        return;
    if (m_viewModel->isDataLoading()) {
        // Requests made during one load add up to one refresh. After a call with {a}, {}
        // unanimated and one with {b}, {c} animated, the pending refresh reads a and b again,
        // removes c and is animated.
        m_pendingRefresh.identifiers += identifiers;
        m_pendingRefresh.identifiersToRemove += identifiersToRemove;
        m_pendingRefresh.animated = m_pendingRefresh.animated || animated;
        return;
    }
    // The removals are not sent to the view model. They wait in the callback and are applied in
    // the same merge as the rows read again.
    m_viewModel->refreshUniqueIdentifiers(
        identifiers, guarded(this, [this, identifiersToRemove, animated](const DataListRows &rows) {
            mergeRows(rows, identifiersToRemove, animated);
        }));
}

DataListRowPtr KVQDataListController::sectionItemViewModelForIndexPath(IndexPath indexPath) const {
    // The cast holds because the container is filled only from data list rows; a null item stays
    // null.
    return std::static_pointer_cast<KVQDataListSectionItemViewModel>(m_container.itemAtIndexPath(indexPath));
}

DataListSectionPtr KVQDataListController::sectionViewModelForIndex(int section) const {
    return std::static_pointer_cast<KVQDataListSectionViewModel>(m_container.sectionForIndex(section));
}

// A general word on white; lists with a picture of their own use `KVQDataListEmptyStateView`.
QWidget *KVQDataListController::generateEmptyStateView() {
    auto *view = new View(style::kBackground);
    auto *label = new Label(QuillhavenStrings::MissingContentString(), style::font(12), lf_darkGrayColor(), 0);
    label->setAlignment(Qt::AlignCenter);
    row({grow(label)}).margins(16, 0).into(view);
    return view;
}

ProgressOverlay *KVQDataListController::generateProgressHUD() {
    auto *overlay = new ProgressOverlay(view());
    // Keeps the overlay from merely flashing up when a load is quick.
    overlay->setMinimumShowTime(Seconds(0.3));
    overlay->setPanelColor(lf_lightGrayColor());
    overlay->setIndicatorColor(lf_darkGrayColor());
    return overlay;
}

void KVQDataListController::viewDidLoad() {
    m_tableView = new TableView;
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->registerCell<KVQDataListSectionHeaderView>(kGenericHeaderViewNibName);
    m_tableView->setSectionHeaderHeight(kSectionHeaderHeight);
    m_tableView->didScroll.connect(this, [this] { loadNextPageIfNearBottom(); });

    if (shouldShowFilterBar()) {
        m_currentFilterView = new KVQCurrentFilterBarView;
        m_currentFilterView->removeFilterButtonTapped.connect(
            this, [this] { m_viewModel->setCurrentFilterOptionViewModels({}); });
    }
    column({m_currentFilterView, grow(m_tableView)}).into(view());
    // Shows a filter that was applied before the view was loaded, when there was no bar to update.
    if (m_currentFilterView)
        m_currentFilterView->setFilterOptionViewModel(m_viewModel->appliedFilter());
    m_loadingIndicatorView = generateProgressHUD();

    // The reload asks only whether the view is loaded, so it also happens while the list is off
    // screen.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) { reloadData(); });
}

void KVQDataListController::viewWillAppear(bool) {
    m_viewModel->setActive(true);
    // Coming back to a list that has shown its first page does not read it again, because
    // `showFirstPage` clears the need.
    loadFirstPageIfNeeded();
}

void KVQDataListController::viewDidDisappear(bool) {
    m_viewModel->setActive(false);
}

void KVQDataListController::viewModelDidStartLoading(KVQDataListViewModel &) {
    if (m_loadingIndicatorView)
        m_loadingIndicatorView->present();
}

void KVQDataListController::viewModelDidFinishLoading(KVQDataListViewModel &) {
    if (m_loadingIndicatorView)
        m_loadingIndicatorView->dismiss();
    // Goes before the remembered requests: if the first load starts here, `reloadData` has cleared
    // them, as its rows make them pointless.
    loadFirstPageIfNeeded();
    runRequestMadeDuringTheLoad();
    // Told after each finished load, even when one of the calls above has already started another.
    m_dataListDelegate->listControllerDidLoadData(*this);
}

void KVQDataListController::currentFilterOptionViewModelsDidChange(KVQDataListViewModel &) {
    if (m_currentFilterView)
        m_currentFilterView->setFilterOptionViewModel(m_viewModel->appliedFilter());
    // If a load is running, this only records the request, and rows for the new filter come with
    // the load that follows.
    reloadData();
}

// Redraws the cell in place. The row may have left the container in a reload or trim and still
// report here, or have no cell at the moment; then nothing happens.
void KVQDataListController::sectionItemViewModelDidChange(KVQDataListSectionItemViewModel &row) {
    const auto indexPath = m_container.indexPathForItem(row);
    if (auto *cell = indexPath ? dynamic_cast<KVQDataListCell *>(m_tableView->cellAt(*indexPath)) : nullptr)
        cell->refreshViews();
}

int KVQDataListController::numberOfSections(TableView &) {
    return m_container.numberOfSections();
}

int KVQDataListController::numberOfRows(TableView &, int section) {
    return m_container.numberOfItemsInSection(section);
}

Cell *KVQDataListController::cellForRow(TableView &table, IndexPath indexPath) {
    const DataListRowPtr row = sectionItemViewModelForIndexPath(indexPath);
    // The row names its own cell through the reuse identifier. A missing row, or an identifier
    // that yields no cell, ends in a plain `TableCell`, so the table always gets one.
    Cell *cell = row ? table.dequeueCell(row->reuseIdentifier()) : nullptr;
    if (auto *listCell = dynamic_cast<KVQDataListCell *>(cell))
        listCell->setViewModel(row);
    return cell ? cell : table.dequeue<TableCell>();
}

std::optional<int> KVQDataListController::heightForHeader(TableView &, int section) {
    const DataListSectionPtr viewModel = sectionViewModelForIndex(section);
    // No value leaves the height to the table, which `viewDidLoad` set to 27; 0 hides the header.
    // The condition has to stay the same as in `viewForHeader`, or a band without a view would
    // appear.
    return viewModel && !viewModel->reuseIdentifier().isEmpty() ? std::nullopt : std::optional(0);
}

QWidget *KVQDataListController::viewForHeader(TableView &table, int section) {
    const DataListSectionPtr viewModel = sectionViewModelForIndex(section);
    if (!viewModel || viewModel->reuseIdentifier().isEmpty())
        return nullptr;
    Cell *header = table.dequeueCell(viewModel->reuseIdentifier());
    if (auto *listHeader = dynamic_cast<KVQDataListSectionHeaderViewProtocol *>(header))
        listHeader->setViewModel(viewModel);
    return header;
}

void KVQDataListController::didSelectRow(TableView &, IndexPath indexPath) {
    if (const DataListRowPtr row = sectionItemViewModelForIndexPath(indexPath))
        m_dataListDelegate->listControllerDidSelectRow(*this, indexPath, row);
}

// The first load waits for one that is running: were it dropped like any other, the screen would stay blank.
void KVQDataListController::loadFirstPageIfNeeded() {
    if (m_needsFirstLoad && isOnScreen() && !m_viewModel->isDataLoading())
        reloadData();
}

// A reload or refresh asked for while a page loads waits for it, since it answers a change that the page may predate.
void KVQDataListController::runRequestMadeDuringTheLoad() {
    // The first load may have just started in `viewModelDidFinishLoading`; the requests then wait
    // for the end of that one.
    if (m_viewModel->isDataLoading())
        return;
    // A reload takes precedence, since it reads from the top and discards the pending refresh.
    if (m_needsReload)
        return reloadData();
    if (!m_pendingRefresh.identifiers.isEmpty() || !m_pendingRefresh.identifiersToRemove.isEmpty()) {
        // Emptied before the call, which may store a new pending refresh; otherwise the same
        // request would be repeated after the next load.
        const PendingRefresh refresh = std::exchange(m_pendingRefresh, {});
        reloadRowsWithUniqueIdentifiers(refresh.identifiers, refresh.identifiersToRemove, refresh.animated);
    }
}

void KVQDataListController::showFirstPage(const DataListRows &rows) {
    m_needsFirstLoad = false;
    // Starts from a new container instead of merging, so rows that the new first page lacks
    // disappear.
    m_container = LFDataSourceContainer(m_viewModel.get());
    m_container.addOrUpdateItems(adoptRows(rows));
    m_tableView->reloadData();
    m_tableView->scrollToTop();
    updateEmptyStateView();
}

void KVQDataListController::mergeRows(const DataListRows &rows, const QStringList &identifiersToRemove, bool animated) {
    // Remembers the last visible row itself, not its index path, because the merge and the trim
    // can shift positions.
    const QList<IndexPath> visible = m_tableView->visibleIndexPaths();
    const LFDataSourceItemPtr lastVisible = visible.isEmpty() ? nullptr : m_container.itemAtIndexPath(visible.last());

    const LFDataSourceItems rowsToRemove = lf_map(identifiersToRemove, [this](const QString &identifier) {
        return m_container.itemWithUniqueIdentifier(identifier);
    });
    // These changes go to the table before the trim below, whose own changes are worked out from
    // the merged list.
    m_container.addOrUpdateItems(adoptRows(rows), rowsToRemove).sendChangesTo(*m_tableView, animated);

    // The table keeps the rows in view where they are, but a trim may take those very rows.
    if (m_viewModel->listMode() == KVQDataListViewModel::ListMode::Windowed) {
        // A full window of 200 that gains a page of 50 holds 250 rows, so 50 are trimmed.
        m_container.trimSizeTo(kWindowSize, true).sendChangesTo(*m_tableView, animated);
        // Looks up where the remembered row is now: at row 12 before, it is at row 7 once five
        // rows above it in its section are gone. If it was trimmed itself, the table is not
        // scrolled.
        if (const auto indexPath = lastVisible ? m_container.indexPathForItem(*lastVisible) : std::nullopt)
            m_tableView->scrollToItem(*indexPath, ScrollPosition::End);
    }
    updateEmptyStateView();
}

LFDataSourceItems KVQDataListController::adoptRows(const DataListRows &rows) {
    // Set before the rows enter the container, so that a change of any shown row reaches
    // `sectionItemViewModelDidChange`.
    for (const DataListRowPtr &row : rows)
        row->setDelegate(this);
    return {rows.begin(), rows.end()};
}

void KVQDataListController::loadNextPageIfNearBottom() {
    // Runs on every scroll signal. The loading test keeps it to one page at a time, and the test
    // for more records stops it at the end of the data.
    if (m_viewModel->hasMoreRecordsBelow() && !m_viewModel->isDataLoading() &&
        m_tableView->distanceToBottom() <= kPagingDistance)
        loadNextPageBelow();
}

void KVQDataListController::updateEmptyStateView() {
    // The old view is replaced even if the list is still empty, so an override of
    // `generateEmptyStateView` can answer the current state. Emptiness is judged by sections, not
    // rows.
    delete m_emptyStateView;
    m_emptyStateView = m_container.numberOfSections() == 0 ? generateEmptyStateView() : nullptr;
    if (m_emptyStateView)
        cover(m_tableView, m_emptyStateView);
}

} // namespace qh
