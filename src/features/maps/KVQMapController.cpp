/*
 * Runs the parts a map screen lays over its map: the floating strip of filter buttons, and a
 * search bar with its table of results. The two take turns, since opening the search fades the
 * strip out and ending it builds a new strip and marks the last filter on it. Search text goes to
 * the data source, and the table then reads its rows back from there, so results must be loaded
 * before the table reloads. Both overlays are placed by hand, on creation and again on each layout
 * pass. The strip's pointer is cleared as soon as its fade-out begins, so a null pointer means
 * that a new one may be built.
 */
#include "features/maps/KVQMapController.h"

#include "features/maps/KVQMapAnnotationView.h"

#include "database/DatabaseContexts.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/controls/SearchBar.h"
#include "kit/overlays/Shadow.h"
#include "kit/scrolling/TableCell.h"
#include "model/places/KVQMap.h"
#include "platform/Log.h"
#include "theme/images/Images.h"

#include <QPainterPath>

namespace qh {
namespace {

constexpr int kSearchResultsTag = 901;

// Translates a location filter into the type of the button that stands for it, which
// updateButtonsInOverlayForFilter() compares with the strip's buttons. A filter outside the three
// cases gives type zero.
CardButtonType buttonTypeOfFilter(int filter) {
    switch (filter) {
    case KVQLocationsFilterAll:
        return CardButtonType::ImageMaps;
    case KVQLocationsFilterBookmarked:
        return CardButtonType::Bookmark;
    case KVQLocationsFilterReminders:
        return CardButtonType::Reminder;
    default:
        return CardButtonType(0);
    }
}

/// Room around the strip for its shadow, which a widget cannot draw beyond its bounds.
constexpr int kShadowRoom = 5;
constexpr qreal kShadowBlur = 4;
constexpr qreal kCornerRadius = 4;

/// The floating strip of the filter buttons, with its shadow and rounded corners.
class OverlayContainer : public View {
public:
    explicit OverlayContainer(QWidget *parent) : View(parent) { setObjectName(u"map_filter_overlay"_s); }

protected:
    void paintEvent(QPaintEvent *event) override {
        // A dark, close shadow just below the strip.
        const QRectF strip = QRectF(rect()).adjusted(kShadowRoom, kShadowRoom, -kShadowRoom, -kShadowRoom);
        // The blurred image is kept until the strip's size changes, so an ordinary repaint just
        // draws it again.
        if (m_shadow.isNull() || m_shadowSize != strip.size().toSize()) {
            QPainterPath outline;
            outline.addRoundedRect(QRectF(QPointF(), strip.size()), kCornerRadius, kCornerRadius);
            m_shadowSize = strip.size().toSize();
            m_shadow =
                blurredShadow(outline, m_shadowSize, kShadowBlur, QColor(0, 0, 0, int(255 * 0.8)), devicePixelRatioF());
        }
        QPainter painter(this);
        // With a room of 5, a blur of 4 and a drop of 1 the image starts at (1, 2) in the widget.
        // The room equals blur plus drop, so raising either one means raising kShadowRoom too.
        painter.drawImage(strip.topLeft() + QPointF(-kShadowBlur, 1 - kShadowBlur), m_shadow);
        // Qt allows one active painter on a widget at a time, so this one has to end before the
        // base class paints.
        painter.end();
        View::paintEvent(event);
    }

private:
    QImage m_shadow;
    QSize m_shadowSize;
};

} // namespace

KVQMapButtonOverlayView::KVQMapButtonOverlayView()
    : KVQCardViewButtonRow({CardButtonType::ImageMaps, CardButtonType::Bookmark, CardButtonType::Reminder}) {
    setObjectName(u"map_filter_buttons"_s);
    // Clear of the border at its top and bottom.
    setSeparatorInset(1);
}

void KVQMapButtonOverlayView::updateStateOfAllButtons(bool active) {
    for (KVQCardViewButton *button : buttons())
        button->setActive(active);
}

void KVQMapButtonOverlayView::draw(QPainter &painter) {
    KVQCardViewButtonRow::draw(painter);
    // Along the strip's edge, so that its outer half falls outside.
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.4)), 2));
    // drawRoundedRect() fills with the current brush, which would cover the buttons just drawn.
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()), 4, 4);
}

KVQMapController::KVQMapController() = default;

QWidget *KVQMapController::mapArea() const {
    // The whole view stands in while no separate area has been set; before the view is loaded
    // there may be nothing to return.
    return m_mapArea ? m_mapArea.data() : viewIfLoaded();
}

void KVQMapController::setMapArea(QWidget *area) {
    m_mapArea = area;
}

void KVQMapController::setupNavigationBar() {
    navigationItem().setRightBarButtonItem(BarButtonItem::withIcon(lf_bundleImageNamed(u"nav/icons/nav-search.png"_s),
                                                                   QuillhavenStrings::SearchPlaceholderTitle(), this,
                                                                   [this] { showSearch(); }));
    // The title is replaced when the map is found and has a name; otherwise it stays as it was.
    if (const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(currentEventDatabaseQueue(), m_mapOid); map && map->name)
        setTitle(*map->name);
}

void KVQMapController::setupSearch() {
    // The bar and its table are built together, once, and then hidden and shown. The other methods
    // rely on this pairing and test the bar alone before using both.
    if (m_searchBar)
        return;
    m_searchBar = new SearchBar(QuillhavenStrings::MapSearchPlaceholder(), view());
    m_searchBar->setObjectName(u"map_search_bar"_s);
    m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Always);
    m_searchBar->hide();
    m_searchResultsTable = new TableView(TableView::Style::Plain, view());
    m_searchResultsTable->setObjectName(u"map_search_results"_s);
    m_searchResultsTable->setProperty("tag", kSearchResultsTag);
    m_searchResultsTable->setDataSource(this);
    m_searchResultsTable->setDelegate(this);
    m_searchResultsTable->hide();
    m_searchBar->textChanged.connect(this, [this](const QString &text) {
        if (const auto dataSource = mapDataSource()) {
            // The results have to be loaded before reloadData() below, because numberOfRows() and
            // cellForRow() read them straight from the data source.
            dataSource->loadSearchResultsAnnotationsForSearchText(text);
            dataSource->retrieveCalloutViewItemsForCurrentFilter();
        }
        // Empty text hides the table and leaves the map in view under the bar.
        m_searchResultsTable->setVisible(!text.isEmpty());
        m_searchResultsTable->reloadData();
    });
    m_searchBar->cancelled.connect(this, [this] { endSearch(); });
}

bool KVQMapController::isSearching() const {
    // QWidget::isVisible() also needs the ancestors to be shown, so this is false while the
    // controller's view is hidden, even if the bar itself was left open.
    return m_searchBar && m_searchBar->isVisible();
}

void KVQMapController::showSearch() {
    if (const auto dataSource = mapDataSource()) {
        // Forgets the pin whose bubble was open, so the data source holds no presented pin once
        // the search begins.
        dataSource->currentlyPresentedAnnotationView = nullptr;
        dataSource->currentlyPresentedAnnotation = nullptr;
    }
    tearDownButtonOverlay();
    setupSearch();
    // Placed here as well as in the layout pass, because a bar just created by setupSearch() has
    // no geometry yet.
    placeSearch();
    m_searchBar->show();
    m_searchBar->raise();
    searchDisplayControllerDidBeginSearch();
}

void KVQMapController::searchDisplayControllerDidBeginSearch() {
    m_searchBar->beginEditing();
}

void KVQMapController::endSearch() {
    // Guards the steps that follow, which use the search bar without a check and build a new
    // strip.
    if (!isSearching())
        return;
    searchDisplayControllerWillEndSearch();
}

void KVQMapController::searchDisplayControllerWillEndSearch() {
    m_searchBar->setText({});
    m_searchBar->endEditing();
    m_searchBar->hide();
    m_searchResultsTable->hide();
    m_mapState = KVQMapStateShowingFilteredResults;
    // The strip comes first: its buttons are new and know nothing of the filter, and
    // updateButtonsInOverlayForFilter() returns early when there is no strip.
    setupButtonOverlay();
    updateButtonsInOverlayForFilter(m_lastLocationFilter);
}

bool KVQMapController::goBack() {
    // The first step back closes the search and counts as handled; the next one reaches the base
    // class and leaves the screen.
    if (isSearching()) {
        endSearch();
        return true;
    }
    return KVQViewController::goBack();
}

void KVQMapController::setupButtonOverlay() {
    // An old strip is sent off first and fades out while the new one fades in, so for a moment two
    // can be on screen.
    tearDownButtonOverlay();
    m_buttonOverlayView = new OverlayContainer(view());
    m_buttonRowInOverlayView = new KVQMapButtonOverlayView;
    m_buttonRowInOverlayView->setParent(m_buttonOverlayView);
    m_buttonRowInOverlayView->setCornerRadius(kCornerRadius);
    m_buttonRowInOverlayView->buttonTapped.connect(this,
                                                   [this](KVQCardViewButton *button) { cardViewButtonTapped(button); });
    placeOverlay();
    // Qt keeps a child hidden when it is added to a parent already on screen, so it needs an
    // explicit show. The button row is a child of the strip and appears, moves and dies with it.
    m_buttonOverlayView->show();
    m_buttonOverlayView->raise();
    setAlpha(m_buttonOverlayView, 0);
    // The step captures its own copy of the pointer, as the member may be null or belong to a
    // newer strip before the fade ends.
    animate(m_buttonOverlayView, kFadeDuration,
            [overlay = m_buttonOverlayView](qreal progress) { setAlpha(overlay, progress); });
}

void KVQMapController::tearDownButtonOverlay() {
    if (!m_buttonOverlayView)
        return;
    // The member is cleared before the fade, not after it. A second call then returns at once, and
    // setupButtonOverlay() can store a new strip while the old one is still fading.
    QPointer<View> overlay = std::exchange(m_buttonOverlayView, nullptr);
    animate(
        overlay, kFadeDuration, [overlay](qreal progress) { setAlpha(overlay, 1 - progress); },
        [overlay] {
            // The view may have been destroyed with its parent during the fade; the weak pointer
            // is null then.
            if (overlay)
                overlay->deleteLater();
        });
}

void KVQMapController::updateButtonsInOverlayForFilter(int filter) {
    // tearDownButtonOverlay() clears the strip's pointer but not the row's, so the row alone does
    // not prove that a live strip exists. Without the second test a row that is fading out would
    // still be changed.
    if (!m_buttonRowInOverlayView || !m_buttonOverlayView)
        return;
    const CardButtonType type = buttonTypeOfFilter(filter);
    for (KVQCardViewButton *button : m_buttonRowInOverlayView->buttons())
        button->setActive(button->type() == type);
}

void KVQMapController::placeOverlay() {
    if (!m_buttonOverlayView)
        return;
    const QRect bounds = view()->rect();
    const int height = KVQCardViewButtonRow::kHeight;
    // The container is larger than the visible strip by kShadowRoom on each side, and the row is
    // set in by the same amount. The two cancel out: the row's top is at the view's height minus
    // margin minus row height, so its foot keeps exactly kOverlayBottomMargin.
    m_buttonOverlayView->setGeometry(bounds.center().x() - kOverlayWidth / 2 - kShadowRoom,
                                     bounds.height() - kOverlayBottomMargin - height - kShadowRoom,
                                     kOverlayWidth + 2 * kShadowRoom, height + 2 * kShadowRoom);
    m_buttonRowInOverlayView->setGeometry(kShadowRoom, kShadowRoom, kOverlayWidth, height);
}

void KVQMapController::placeSearch() {
    if (!m_searchBar)
        return;
    const QRect bounds = view()->rect();
    m_searchBar->setGeometry(0, 0, bounds.width(), SearchBar::kHeight);
    // The table takes the room below the bar. In a view 600 high it starts at SearchBar::kHeight
    // and ends at 600.
    m_searchResultsTable->setGeometry(0, SearchBar::kHeight, bounds.width(), bounds.height() - SearchBar::kHeight);
}

void KVQMapController::viewDidLayoutSubviews() {
    // Either overlay may be absent at this point; both methods return early in that case.
    placeOverlay();
    placeSearch();
}

void KVQMapController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    // A strip that is still there is kept as it is, along with its marked button, and none is laid
    // over an open search.
    if (!m_buttonOverlayView && !isSearching())
        setupButtonOverlay();
}

void KVQMapController::viewDidAppear(bool) {
    // Off the main thread: a plan of thousands of places has as many lines to read.
    if (const auto dataSource = mapDataSource())
        dataSource->prefetchCalloutViewItemsForCurrentFilter();
}

void KVQMapController::viewWillDisappear(bool animated) {
    KVQViewController::viewWillDisappear(animated);
    logDebug("viewWillDisappear");
}

int KVQMapController::numberOfRows(TableView &, int) {
    const auto dataSource = mapDataSource();
    // Without a data source the table is simply empty.
    return dataSource ? int(dataSource->searchResultsItems().size()) : 0;
}

Cell *KVQMapController::cellForRow(TableView &table, IndexPath index) {
    auto *cell = table.dequeue<TableCell>();
    const auto dataSource = mapDataSource();
    // The row is checked against the present results, since these change with the text and may
    // have become fewer.
    if (dataSource && index.row < dataSource->searchResultsItems().size()) {
        const auto &item = dataSource->searchResultsItems()[index.row];
        // An absent title or subtitle is set as an empty string, which clears what a reused cell
        // showed before.
        cell->setTitle(item->title.value_or(QString()));
        cell->setSubtitle(item->subTitle.value_or(QString()));
    }
    return cell;
}

void KVQMapController::didSelectRow(TableView &, IndexPath index) {
    // Rows follow the order of the search results, so the row number is also the index of the
    // result: row 2 is the third item.
    didSelectSearchResult(index.row);
}

} // namespace qh
