/*
 * Joins a detail page's view model to a collection view. Changed rows arrive as results in
 * applyResult, go into the container, and come out as a changeset for the collection view, whose
 * questions about counts, cells and order are then answered from that container. The layout asks
 * sectionContents for headers and item sizes, which are measured with spare cells and cached in
 * the container for one width at a time. Appearing makes the view model active, which starts a
 * load, and the rows of that load come back along the same path.
 */
#include "detail/engine/LFDetailViewController.h"

#include "detail/cells/LFDetailCellView.h"
#include "detail/cells/LFDetailGenericHeaderView.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"
#include "views/LFContentRestrictedView.h"

namespace qh {
namespace {

LFDataSourceItems asItems(const LFDetailCellViewModels &rows) {
    return {rows.begin(), rows.end()};
}

// The downcast is unchecked. It holds because the container is filled only in applyResult, from
// the row lists of an LFDetailViewResult.
const LFDetailCellViewModel &asRow(const LFDataSourceItem &item) {
    return static_cast<const LFDetailCellViewModel &>(item);
}

} // namespace

LFDetailViewController::LFDetailViewController(std::shared_ptr<LFDetailViewModel> viewModel)
    : m_viewModel(std::move(viewModel)), m_container(this) {
    m_viewModel->setPresentationDelegate(this);
    setTitle(m_viewModel->title());
}

LFDetailViewController::~LFDetailViewController() = default;

// The collection view has to exist before the signals are connected, because applyResult uses it
// without a check. viewModelDidChange is then called by hand, since whatever the view model
// notified before this connection was missed. The trigger is reported here, once the view has
// loaded, whereas viewDidAppear records a page view at each appearance.
void LFDetailViewController::viewDidLoad() {
    setBackgroundColor(lf_detailViewBackgroundColor());
    configureCollectionView();
    m_viewModel->viewModelDidChange.connect(this, [this] { viewModelDidChange(); });
    m_viewModel->didChangeCellViewModels.connect(this,
                                                 [this](const LFDetailViewResult &result) { applyResult(result); });
    viewModelDidChange();
    if (const auto trigger = m_viewModel->triggerNameForDetailView())
        port<GameActions>().actionOccured(*trigger, m_viewModel->subject().event);
}

void LFDetailViewController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    m_viewModel->setActive(true);
}

void LFDetailViewController::viewDidAppear(bool) {
    const DetailSubject &subject = m_viewModel->subject();
    KVQMetricsManager::sharedInstance().pageView(
        title(), KVQMetricsManager::dictionaryWithTitle(title(), u"detail"_s, subject.tableName, subject.oid));
}

void LFDetailViewController::viewDidDisappear(bool) {
    m_viewModel->setActive(false);
}

// std::exchange stores the new width and returns the former one, so only a real change reloads:
// going from 0 to 320 configures the cells afresh, and a further pass at 320 does nothing. While
// there is no collection view, the short circuit leaves m_cellWidth as it was.
void LFDetailViewController::viewDidLayoutSubviews() {
    // What a cell shows may depend on its width.
    if (m_collectionView && std::exchange(m_cellWidth, view()->width()) != view()->width())
        m_collectionView->reloadData();
}

void LFDetailViewController::configureCollectionView() {
    LFDetailLayoutDelegate *layoutDelegate = this;
    m_collectionView = new CollectionView(std::make_unique<LFDetailLayout>(layoutDelegate));
    m_collectionView->setDataSource(this);
    m_collectionView->setDelegate(this);
    fill(view(), m_collectionView);

    // Every section registers its kinds, whether or not it has rows yet, so that rows which arrive
    // later find their cells. The map is kept, because sizeForItem makes its measuring cells from
    // the same factories.
    for (const auto &section : m_viewModel->sectionViewModels())
        section->registerCells(m_typeMap);
    for (const auto &[typeName, factory] : m_typeMap.factories().asKeyValueRange())
        m_collectionView->registerCell(typeName, factory);
}

void LFDetailViewController::viewModelDidChange() {
    setTitle(m_viewModel->title());
    // Without an entity the bar is emptied, so that no items stay behind for a record that is gone
    // or restricted.
    navigationItem().setRightBarButtonItems(m_viewModel->entity() ? m_viewModel->navigationBarItems()
                                                                  : BarButtonItems());
    updateCover();
}

void LFDetailViewController::updateCover() {
    // m_cover is a QPointer and turns null when its widget is deleted. If neither condition below
    // holds, it stays null and the page lies open. On the first call it is null already, and
    // deleting null does nothing.
    delete m_cover;
    if (m_viewModel->isAccessRestricted())
        m_cover = new LFContentRestrictedView;
    else if (m_viewModel->isEntityMissing())
        m_cover = new EmptySetView({}, {QuillhavenStrings::MissingContentString(), {}},
                                   lf_bundleImageNamed(kDetailAlertImageInactive).resized({64, 64}));
    if (m_cover)
        fill(view(), m_cover);
}

void LFDetailViewController::applyResult(const LFDetailViewResult &result) {
    // The count has to be taken before the container changes, as it tells the first fill from a
    // later update: with 0 rows before, the changes are sent without animation, with 5 they are
    // animated.
    const int countBefore = m_container.totalNumberOfItems();
    // Passing nullopt drops the remembered size, so that the next layout pass measures a changed
    // row again and does not reuse the height of its former contents.
    for (const auto &row : result.changedCellViewModels)
        m_container.cacheItem(*row, std::nullopt);
    const LFDataSourceChangeset changes =
        m_container.addOrUpdateItems(asItems(result.changedCellViewModels), asItems(result.removedCellViewModels));
    // The first rows are simply there; every later change moves.
    changes.sendChangesTo(*m_collectionView, countBefore > 0);
}

// The cached size has to go before the layout is invalidated, or the pass would find the old
// height again. No changeset is needed, since the order and number of rows stay the same.
void LFDetailViewController::resizeRow(LFDetailCellViewModel &row) {
    m_container.cacheItem(row, std::nullopt);
    row.changed.notify();
    m_collectionView->invalidateLayout(true);
}

void LFDetailViewController::revealCellViewModel(const LFDetailCellViewModel &row) {
    if (const auto indexPath = m_container.indexPathForItem(row))
        m_collectionView->scrollToItem(*indexPath, ScrollPosition::Start, true);
}

// Aims at the top of the header if the section has one, otherwise at its first row, so that the
// title comes into view together with the rows. A section that the container does not hold is
// ignored.
void LFDetailViewController::revealSectionViewModel(const LFDetailSectionViewModel &section) {
    const auto index = m_container.indexForSection(section);
    if (!index)
        return;
    const IndexPath first{*index, 0};
    const QRect firstRow = m_collectionView->rectForItem(first);
    const auto header = m_collectionView->collectionLayout().attributesForSupplementaryView(kSectionHeader, first);
    m_collectionView->setContentOffset({0, header ? header->frame.y() : firstRow.y()}, true);
}

LFDetailCellViewModelPtr LFDetailViewController::rowAt(IndexPath indexPath) const {
    return std::static_pointer_cast<LFDetailCellViewModel>(m_container.itemAtIndexPath(indexPath));
}

LFDetailSectionViewModelPtr LFDetailViewController::sectionAt(int index) const {
    return std::static_pointer_cast<LFDetailSectionViewModel>(m_container.sectionForIndex(index));
}

QList<DetailLayoutSection::Content> LFDetailViewController::sectionContents(int width) {
    // Cached sizes hold for a single width, so a new width empties the cache before anything is
    // measured.
    if (std::exchange(m_measuredWidth, width) != width)
        m_container.clearSizeCache();

    QList<DetailLayoutSection::Content> contents;
    for (int index = 0; index < m_container.numberOfSections(); ++index) {
        const auto section = sectionAt(index);
        // The function captures the section's index, not the section, so it has to be used before
        // the container changes. The layout does so, calling it while it builds its frames.
        contents.append({section->sectionLayout(), heightForHeader(*section, width),
                         m_container.numberOfItemsInSection(index), [this, index](int item, int availableWidth) {
                             return sizeForItem({index, item}, availableWidth);
                         }});
    }
    return contents;
}

QSize LFDetailViewController::sizeForItem(IndexPath indexPath, int width) {
    const auto row = rowAt(indexPath);
    if (const auto cached = m_container.cachedSizeForItem(*row))
        return *cached;

    const auto factory = m_typeMap.factories().value(row->typeName());
    // A kind without a factory gets an empty size. That size is not cached, so the message is
    // logged again at each measurement.
    if (!factory) {
        logError("No cell is registered for %@", row->typeName());
        return {0, 0};
    }
    // One measuring cell serves all rows of a kind. operator[] inserts an empty pointer at the
    // first use, which is filled here and found again by later rows.
    auto &cell = m_sizingCells[row->typeName()];
    if (!cell)
        cell.reset(factory());
    const QSize size = cell->measure(row, m_container.cellPositionForIndexPath(indexPath), width);
    m_container.cacheItem(*row, size);
    return size;
}

std::optional<int> LFDetailViewController::heightForHeader(const LFDetailSectionViewModel &section, int width) {
    // No value means no header at all, which is not the same as a height of 0: the layout then
    // creates no header frame.
    if (section.name().isEmpty())
        return std::nullopt;
    if (const auto cached = m_container.cachedSizeForSection(section))
        return cached->height();

    if (!m_sizingHeader)
        m_sizingHeader = std::make_unique<LFDetailGenericHeaderView>();
    m_sizingHeader->setViewModel(section);
    const int height = fittingHeight(m_sizingHeader.get(), width);
    m_container.cacheSection(section, QSize(width, height));
    return height;
}

// The cast relies on each factory in the type map making an LFDetailCellView. The resize handler
// captures the row and not its index path, so it still reaches the right row after others were
// added above it.
Cell *LFDetailViewController::cellForItem(CollectionView &collection, IndexPath indexPath) {
    const auto row = rowAt(indexPath);
    auto *cell = static_cast<LFDetailCellView *>(collection.dequeueCell(row->typeName()));
    cell->configure(row, m_container.cellPositionForIndexPath(indexPath), collection.width());
    cell->needsResize.connect(cell->untilReuse(), guarded(this, [this, row] { resizeRow(*row); }));
    return cell;
}

QWidget *LFDetailViewController::viewForSupplementaryElement(CollectionView &collection, const QString &,
                                                             IndexPath indexPath) {
    auto *header = collection.dequeue<LFDetailGenericHeaderView>();
    header->setViewModel(*sectionAt(indexPath.section));
    return header;
}

bool LFDetailViewController::shouldSelectItem(CollectionView &, IndexPath indexPath) {
    const auto row = rowAt(indexPath);
    return row && row->isSelectable();
}

void LFDetailViewController::didSelectItem(CollectionView &, IndexPath indexPath) {
    if (const auto row = rowAt(indexPath))
        row->didSelect();
}

LFDataSourceSectionPtr LFDetailViewController::sectionForItem(const LFDataSourceItemPtr &item) {
    return asRow(*item).sectionViewModel();
}

bool LFDetailViewController::isItemBeforeItem(const LFDataSourceItem &first, const LFDataSourceItem &second) const {
    return asRow(first).isBefore(asRow(second));
}

bool LFDetailViewController::isSectionBeforeSection(const LFDataSourceSection &first,
                                                    const LFDataSourceSection &second) const {
    return m_viewModel->isSectionBeforeSection(first, second);
}

} // namespace qh
