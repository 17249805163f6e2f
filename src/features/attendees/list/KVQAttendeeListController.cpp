/*
 * Shows the attendee list and its search, using one model for two tables: the list itself and a
 * results table laid over it. `filterTerm` and `m_searchActive` are the shared state: the term
 * decides what the model loads, and both together decide which table is reloaded. In search-only
 * mode a landing view covers everything, and the data source then serves placeholder rows instead
 * of the model's. Starting, submitting or ending a search changes this state first and then resets
 * or loads the model, whose callbacks reload the right table and choose between the help header
 * and the no-results view. The model exists only after `viewDidLoad()`.
 */
#include "features/attendees/list/KVQAttendeeListController.h"

#include "features/attendees/list/KVQAttendeeListItem.h"
#include "features/attendees/list/KVQAttendeeListModel.h"
#include "foundation/strings/Strings.h"
#include "foundation/strings/TextMeasuring.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "kit/scrolling/RefreshControl.h"
#include "model/event/Event.h"
#include "model/event/GameActions.h"
#include "model/people/Attendee.h"
#include "model/people/KVQAttendeeListResult.h"
#include "model/users/User.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/KVQSectionHeaderView.h"

#include <QPainter>
#include <QtMath>

namespace qh {
namespace {

using namespace QuillhavenStrings;

// Four rows of 130 give 520 pixels of placeholder behind the landing view.
constexpr int kPlaceholderRows = 4;
constexpr int kPlaceholderRowHeight = 130;
const QString kPlaceholderIdentifier = u"placeholder"_s;
const QString kAttendeeDetailRoute = u"kv://detail/?tableName=attendees&oid=%@"_s;
const QString kAttendeeTableIdentifier = u"attendee_table_view"_s;
/// The letter stands clear of the section index on the right.
const QMarginsF kSectionTitleInsets{18, 4.5, 32, 4.5};

// No manager means no event processes, which counts as not downloading.
bool isDownloadRunning() {
    const std::shared_ptr<KVQBackgroundManager> manager = port<BackgroundManagers>().eventBackgroundManager();
    return manager && manager->isBackgroundProcessWithIdentifierRunning(kKVQAttendeeListSync);
}

// Used for the list and the results table alike. Both have this controller as data source and
// could be asked for a placeholder, so the cell is registered on each.
void styleTable(TableView *table) {
    table->setSeparatorColor(style::kSeparator);
    table->setBackgroundColor(Qt::white);
    table->setSectionIndexBackgroundColors(style::faded(Qt::white, 0.85), QColor::fromRgbF(0.95, 0.95, 0.95, 0.85));
    table->registerCell<LFAttendeeListPlaceholderTableViewCell>(kPlaceholderIdentifier);
}

} // namespace

LFAttendeeListPlaceholderTableViewCell::LFAttendeeListPlaceholderTableViewCell()
    : m_placeholderImageView(new ImageView(this)) {
    m_placeholderImageView->setContentMode(ContentMode::AspectFit);
    setHighlightColor(style::kClear);
}

void LFAttendeeListPlaceholderTableViewCell::resizeEvent(QResizeEvent *event) {
    Cell::resizeEvent(event);
    const Image image = lf_bundleImageNamed(u"attendees/placeholder.png"_s);
    const int rowHeight = height();
    // Without an image, or with a height of zero, there is nothing to scale, and the division
    // below would have no valid divisor.
    if (!image || rowHeight <= 0 || image.size().height() <= 0)
        return;
    // The width follows from the row height at the image's own proportions: 640 by 260 in a row of
    // 130 gives 640 * 130 / 260 = 320. The image starts at the left edge, and a row narrower than
    // that cuts it off.
    const int imageWidth = qRound(image.size().width() * rowHeight / image.size().height());
    if (imageWidth > 0) {
        m_placeholderImageView->setImage(image);
        m_placeholderImageView->setGeometry(0, 0, imageWidth, rowHeight);
    }
}

// The key is one size value combined with the searching and syncing flags. Combinations not listed
// give no message, for example a list with a normal number of rows and no search. An overflowing
// search gets the same text whether or not a sync is running.
std::optional<LFLocalizationAndAccessibility> KVQAttendeeListController::searchHelpText(int key) {
    const auto plain = [](const QString &text) { return LFLocalizationAndAccessibility::newWithLocalizedString(text); };
    switch (key) {
    case KVQAttendeeSearchResultSizeEmpty:
        return LFLocalizationAndAccessibilityManager::AttendeesEmptySet();
    case KVQAttendeeSearchIsSyncing | KVQAttendeeSearchResultSizeEmpty:
    case KVQAttendeeSearchIsExecutingSearch | KVQAttendeeSearchIsSyncing | KVQAttendeeSearchResultSizeEmpty:
        return plain(MessageSyncingAttendeesEmptyResult());
    case KVQAttendeeSearchIsExecutingSearch | KVQAttendeeSearchResultSizeEmpty:
        return plain(MessageNoResults());
    case KVQAttendeeSearchIsExecutingSearch | KVQAttendeeSearchIsSyncing | KVQAttendeeSearchResultSizeNormal:
        return plain(MessageSyncingAttendees());
    case KVQAttendeeSearchIsExecutingSearch | KVQAttendeeSearchIsSyncing | KVQAttendeeSearchResultSizeOverflow:
    case KVQAttendeeSearchIsExecutingSearch | KVQAttendeeSearchResultSizeOverflow:
        return plain(MessageSearchOverflow());
    default:
        return std::nullopt;
    }
}

KVQAttendeeListController::KVQAttendeeListController() {
    setTitle(AttendeeListTitle());
}

KVQAttendeeListController::~KVQAttendeeListController() = default;

// Valid only after `viewDidLoad()` has made the model.
KVQAttendeeListModel &KVQAttendeeListController::attendeeModel() const {
    return *m_model;
}

QWidget *KVQAttendeeListController::loadView() {
    auto *root = new View;
    root->setBackgroundColor(Qt::white);
    // A separate area for the tables lets the results table and the no-results view cover the list
    // without covering the search bar, which goes above this area.
    m_tableArea = new View;
    auto *table = new KVQTableView;
    table->setParent(m_tableArea);
    fill(m_tableArea, table);
    setTableView(table);
    column({grow(m_tableArea.data())}).into(root);
    return root;
}

void KVQAttendeeListController::viewDidLoad() {
    TableView *table = tableView();
    styleTable(table);
    table->setObjectName(kAttendeeTableIdentifier);
    table->setSectionIndexColor(lf_mediumGrayColor());
    table->refreshControl()->triggered.connect(this, [this] { refreshPulled(); });

    // Must come before the data sources are set, because it creates the results table.
    configureSearch();

    m_model = std::make_shared<KVQAttendeeListModel>(table);
    setModel(m_model);
    // Rows have arrived, so a message that explains an empty list no longer applies. The signal
    // may come during a search, hence the choice of table.
    m_model->firstRowsInstalled.connect(this, [this] {
        (isSearching() ? m_resultsTable.data() : tableView())->reloadData();
        removeHelpMessage();
        removeNoResultsMessage();
    });
    // Set only once the model exists, since the data source methods use it without a null test.
    table->setDataSource(this);
    m_resultsTable->setDataSource(this);
    // In search-only mode nothing has been viewed yet; the report is sent after a search from the
    // landing view instead.
    if (!LFAttendeeListDisplayMode::isSearchOnly())
        reportListViewed();

    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this,
                            [this](const Notice &notice) { themeColorsDidChange(notice); });
}

void KVQAttendeeListController::themeColorsDidChange(const Notice &notice) {
    // The notice lists the colours that changed, and only parts that use one of them are updated.
    const QStringList keys = notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList();
    if (keys.contains(u"detail_section_header_text"_s)) {
        tableView()->setSectionIndexColor(themeColor(u"detail_section_header_text"_s, lf_mediumGrayColor()));
        tableView()->reloadData();
    }
    if (keys.contains(u"nav_bar_background"_s))
        m_searchBar->setStripColor(themeColor(u"nav_bar_background"_s, style::kGroupedBackground));
}

void KVQAttendeeListController::configureSearch() {
    QWidget *root = view();
    // Each part is created only if it is missing, so a repeated call adds no second bar, table or
    // signal connection.
    if (!m_searchBar) {
        m_searchBar = new SearchBar(SearchPlaceholderTitle());
        m_searchBar->textField()->setObjectName(u"attendee_search_field"_s);
        m_searchBar->setStripColor(themeColor(u"nav_bar_background"_s, style::kGroupedBackground));
        m_searchBar->setShowsCancelButton(SearchBar::CancelButton::WhileSearching);
        m_searchBar->cancelButton()->setTitleColor(themeColor(u"nav_bar_text"_s, style::kTint));
        // Index 0 puts the bar above the table area. The cast relies on `loadView()` having given
        // the root a box layout.
        static_cast<QBoxLayout *>(root->layout())->insertWidget(0, m_searchBar);
        m_searchBar->beganEditing.connect(this, [this] {
            if (m_searchNoResultsView)
                m_searchNoResultsView->setButtonsHidden(true, true);
            // Going back into the field during a search must not start it anew, as that would
            // empty the hits.
            if (!m_searchActive)
                searchDisplayControllerWillBeginSearch();
        });
        m_searchBar->searched.connect(this, [this](const QString &text) { searchBarSearchButtonClicked(text); });
        m_searchBar->cancelled.connect(this, [this] {
            // The fade has to start before the search ends: the end handler sees it running and
            // leaves it alone when there is no landing view.
            hideSearchNoResultsViewAnimated(true);
            searchDisplayControllerDidEndSearch();
        });
    }
    if (!m_resultsTable) {
        m_resultsTable = new KVQTableView;
        m_resultsTable->setParent(m_tableArea);
        fill(m_tableArea, m_resultsTable);
        styleTable(m_resultsTable);
        m_resultsTable->setSectionIndexColor(lf_mediumGrayColor());
        m_resultsTable->setDelegate(this);
        // The hits are the same kind of item as the list's rows, so this table needs their cell
        // registered as well.
        KVQAttendeeListItem::registerTableCellWithTableView(*m_resultsTable);
        m_resultsTable->hide();
    }
    if (LFAttendeeListDisplayMode::isSearchOnly() && !m_searchFirstView) {
        m_searchFirstView = new LFAttendeeSearchFirstView(root);
        m_searchFirstView->setDelegate(this);
        // Fills the root rather than the table area, so the landing view covers the search bar
        // too.
        fill(root, m_searchFirstView);
    }
}

bool KVQAttendeeListController::isLandingShown() const {
    // `isHidden()` reads the view's own flag. `isVisible()` would also be false while the whole
    // screen is not shown, and the placeholders would be lost.
    return m_searchFirstView && !m_searchFirstView->isHidden();
}

bool KVQAttendeeListController::isSearching() const {
    // An open search without a term does not count, so between opening the field and submitting
    // it, a reload goes to the list's table.
    return m_searchActive && m_model && m_model->filterTerm && !m_model->filterTerm->isEmpty();
}

void KVQAttendeeListController::conditionallyLoadData() {
    const bool hasTerm = m_model->filterTerm && !m_model->filterTerm->isEmpty();
    // Only full-list mode loads without a term. In the other modes the model is emptied, so rows
    // of an earlier search don't stay.
    if (!LFAttendeeListDisplayMode::isFullList() && !hasTerm) {
        reset();
        return;
    }
    m_model->loadData();
}

void KVQAttendeeListController::refreshPulled() {
    conditionallyLoadData();
}

void KVQAttendeeListController::reportListViewed() {
    port<GameActions>().actionOccured(GameTrigger::ViewAttendeeList, Event::selectedEvent());
}

// The search display: while it is up, a second table shows the hits over the list, and typing alone searches nothing.

void KVQAttendeeListController::setSearchActive(bool active) {
    // Makes repeated calls harmless, such as ending a search that never became active.
    if (active == m_searchActive)
        return;
    m_searchActive = active;
    // The two tables are shown in turn, never together, and the bar button is disabled while the
    // hits are up.
    m_resultsTable->setVisible(active);
    tableView()->setVisible(!active);
    if (const BarButtonItemPtr item = navigationItem().rightBarButtonItem())
        item->setEnabled(!active);
}

void KVQAttendeeListController::searchDisplayControllerWillBeginSearch() {
    if (m_searchFirstView)
        m_searchFirstView->hide();
    // Old rows are dropped before the results table appears, because it reads the same model and
    // would show them as hits.
    reset();
    m_resultsTable->reloadData();
    setSearchActive(true);
}

void KVQAttendeeListController::searchBarSearchButtonClicked(const QString &text) {
    // The term must be set first: the next call reads it to decide between loading and emptying.
    m_model->filterTerm = text;
    conditionallyLoadData();
}

void KVQAttendeeListController::searchDisplayControllerDidEndSearch() {
    // Search mode and term are cleared before the model is touched, so that what follows counts as
    // the plain list and goes to its table.
    setSearchActive(false);
    m_model->filterTerm.reset();
    // The landing is back before the list empties, so that the list reloads into its placeholder rows.
    if (m_searchFirstView) {
        m_searchFirstView->show();
        m_searchFirstView->raise();
    }
    reset();
    m_resultsTable->reloadData();

    // Without a landing view the user returns to the list, which has to be loaded again; with one,
    // the model stays empty under the placeholders.
    if (!m_searchFirstView)
        conditionallyLoadData();
    if (m_searchFirstView) {
        // The landing covers the message at once, and its picture is to be of the rows beneath, not of the message.
        hideSearchNoResultsViewAnimated(false);
        m_noResultsFade.finish();
        // The picture waits until the rows are laid out and the top bar has let its Cancel button go.
        mainQueue().async(this, [this] {
            if (isLandingShown())
                m_searchFirstView->updateBlur();
        });
        m_searchFirstView->setActive(false, true);
    } else if (!m_noResultsFade.isRunning()) {
        // Otherwise Cancel has begun to fade the message out over the list, and the fade runs its course.
        hideSearchNoResultsViewAnimated(false);
    }
}

void KVQAttendeeListController::attendeeSearchViewDidSearchWithText(LFAttendeeSearchFirstView &landing,
                                                                    const QString &text) {
    // Hidden first, because the data source serves placeholder rows as long as the landing view is
    // shown.
    landing.hide();
    reset();
    // With text, the hits go to the results table and the bar repeats the term. Without text the
    // plain list is shown, which loads only in full-list mode.
    if (!text.isEmpty()) {
        setSearchActive(true);
        m_searchBar->setText(text);
    } else {
        setSearchActive(false);
    }
    m_model->filterTerm = text;
    conditionallyLoadData();
    reportListViewed();
}

void KVQAttendeeListController::attendeeSearchNoResultsViewDoSearch(LFAttendeeSearchNoResultsView &noResults) {
    noResults.setButtonsHidden(true, true);
    // The search is still active, so focusing the field keeps the term and the results table as
    // they are.
    m_searchBar->beginEditing();
}

// Loading

void KVQAttendeeListController::tableViewModelDidFinishLoad(KVQTableViewModel &) {
    // A load need not come from a pull, so the spinner is stopped only if it is turning. The same
    // holds after an error.
    mainQueue().async(this, [this] {
        if (tableView()->refreshControl()->isRefreshing())
            tableView()->refreshControl()->endRefreshing();
    });
    (isSearching() ? m_resultsTable.data() : tableView())->reloadData();
    // A search without hits shows its own view and skips the help header, which belongs to the
    // list. With hits or without a search, that view is removed instead.
    if (isSearching() && m_model->rowCount() == 0) {
        showSearchNoResultsViewAnimated(true);
        return;
    }
    // A message that Cancel is fading out over the list that comes back goes at the end of its fade.
    if (!(m_noResultsLeaving && m_noResultsFade.isRunning()))
        searchNoResultsView()->hide();
    toggleHelpMessage();
}

void KVQAttendeeListController::tableViewModelDidError(KVQTableViewModel &, const qh::Error &error) {
    mainQueue().async(this, [this] {
        if (tableView()->refreshControl()->isRefreshing())
            tableView()->refreshControl()->endRefreshing();
    });
    LFLocalizationAndAccessibility message{AttendeeListNotAvailableMessage(), QString()};
    // An HTTP status is read only from a bad server response; any other error gives 0, which
    // matches neither case below.
    const int status = error.is(kUrlErrorDomain, kUrlErrorBadServerResponse) ? httpStatusOf(error) : 0;
    const bool isSignedIn = KVQIsAuthenticatedUser();
    // These two pairs mean that access itself is refused. A 403 for a signed-in user gets the
    // no-access text, while a 401 for the same user keeps the general one.
    if ((status == 403 && isSignedIn) || (status == 401 && !isSignedIn))
        message.localizedString = NoAccessForContent();
    showErrorMessage(message);
}

void KVQAttendeeListController::showErrorMessage(const LFLocalizationAndAccessibility &message) {
    // During a search the list is hidden, so the message is left out; the help header is removed
    // either way.
    if (!m_searchActive)
        showNoResultsMessage(message);
    removeHelpMessage();
}

int KVQAttendeeListController::currentHelpTextKey() const {
    const int rows = m_model->rowCount();
    // A count equal to the limit already counts as overflow, since a result of exactly that size
    // may have been cut off there. One row fewer is normal, and 0 is empty.
    const int size = rows == 0                   ? KVQAttendeeSearchResultSizeEmpty
                     : rows < kSearchResultLimit ? KVQAttendeeSearchResultSizeNormal
                                                 : KVQAttendeeSearchResultSizeOverflow;
    const bool hasTerm = m_model->filterTerm && !m_model->filterTerm->isEmpty();
    return (hasTerm ? KVQAttendeeSearchIsExecutingSearch : 0) | (isDownloadRunning() ? KVQAttendeeSearchIsSyncing : 0) |
           size;
}

void KVQAttendeeListController::toggleHelpMessage() {
    const std::optional<LFLocalizationAndAccessibility> message = searchHelpText(currentHelpTextKey());
    // The message goes into the header of the list's table, which is hidden during a search, so it
    // is only set outside one.
    if (message && lf_isStringWithAnyVisibleText(message->localizedString) && !m_searchActive)
        showHelpMessage(*message);
    else
        removeHelpMessage();
    removeNoResultsMessage();
}

void KVQAttendeeListController::showHelpMessage(const LFLocalizationAndAccessibility &message) {
    auto *header = new View;
    auto *overlay = new KVQMessageOverlay;
    lf_applyLocalizationAndAccessibility(overlay->label(), message);
    column({overlay}).margins({40, 0, 40, 0}).into(header);
    tableView()->setTableHeaderView(header);
}

void KVQAttendeeListController::removeHelpMessage() {
    tableView()->setTableHeaderView(nullptr);
}

// The no-results view lies under the search bar, over the hits.

LFAttendeeSearchNoResultsView *KVQAttendeeListController::searchNoResultsView() {
    // Created on first use and kept. Code that must not create it tests the member pointer instead
    // of calling this.
    if (!m_searchNoResultsView) {
        m_searchNoResultsView = new LFAttendeeSearchNoResultsView(m_tableArea);
        m_searchNoResultsView->setDelegate(this);
        fill(m_tableArea, m_searchNoResultsView);
        m_searchNoResultsView->show();
    }
    return m_searchNoResultsView;
}

void KVQAttendeeListController::showSearchNoResultsViewAnimated(bool animated) {
    LFAttendeeSearchNoResultsView *noResults = searchNoResultsView();
    // A fade that is taking the message away gives way to this one, from where it stands.
    if (noResults->isHidden() || m_noResultsFade.isRunning()) {
        // A hidden view starts from 0, one that is fading out from its present opacity, so there
        // is no jump. Caught at 0.4, it is at 0.4 + 0.6 * 0.5 = 0.7 halfway through.
        const qreal from = noResults->isHidden() ? 0 : alpha(noResults);
        m_noResultsFade.stop();
        // The message is coming back, so a load that finishes now may hide it at once instead of
        // waiting for the old fade.
        m_noResultsLeaving = false;
        setAlpha(noResults, from);
        noResults->show();
        noResults->setButtonsHidden(false, false);
        noResults->raise();
        m_noResultsFade.start(durationIf(animated, Seconds(0.1)),
                              [noResults = QPointer(noResults), from](qreal progress) {
                                  if (noResults)
                                      setAlpha(noResults, from + (1 - from) * progress);
                              });
    } else {
        // The view is already fully up, so only its buttons need to return, for example after a
        // second search without hits.
        noResults->setButtonsHidden(false, true);
    }
}

void KVQAttendeeListController::hideSearchNoResultsViewAnimated(bool animated) {
    // Nothing to hide, so no fade is started. This also avoids creating the view just to hide it.
    if (!m_searchNoResultsView || m_searchNoResultsView->isHidden())
        return;
    const QPointer<LFAttendeeSearchNoResultsView> noResults = m_searchNoResultsView;
    const qreal from = alpha(noResults);
    m_noResultsFade.stop();
    // Tells a finishing load that this fade is taking the view away and will hide it at its end.
    m_noResultsLeaving = true;
    m_noResultsFade.start(
        durationIf(animated, Seconds(0.2)),
        [noResults, from](qreal progress) {
            // The view can be destroyed while the fade runs, so each step and the end handler test
            // the weak pointer.
            if (noResults)
                setAlpha(noResults, from * (1 - progress));
        },
        [this, noResults] {
            m_noResultsLeaving = false;
            if (!noResults)
                return;
            noResults->hide();
            // Opacity is restored after hiding, so the view isn't left transparent for the next
            // time it is shown.
            setAlpha(noResults, 1);
        });
}

// Appearance

void KVQAttendeeListController::viewWillAppear(bool animated) {
    KVQTableViewController::viewWillAppear(animated);
    // The screen can come back with a search still open, for example from an attendee's detail
    // page. The list and the bar button are then put back into their search state.
    if (m_searchActive) {
        tableView()->hide();
        if (const BarButtonItemPtr item = navigationItem().rightBarButtonItem())
            item->setEnabled(false);
    } else if (m_searchFirstView) {
        // The message is removed before the blur is refreshed, so that it doesn't end up in the
        // picture. The view is tested again because the job runs later.
        mainQueue().async(this, [this] {
            removeNoResultsMessage();
            if (m_searchFirstView)
                m_searchFirstView->updateBlur();
        });
    }
    // Loads on every appearance, with the current term, so an open search is run again rather than
    // replaced by the list.
    conditionallyLoadData();
}

void KVQAttendeeListController::viewDidAppear(bool animated) {
    KVQTableViewController::viewDidAppear(animated);
    KVQMetricsManager::sharedInstance().pageView(u"Attendees"_s,
                                                 KVQMetricsManager::dictionaryWithTitle(u"Attendees"_s, u"list"_s));
}

void KVQAttendeeListController::viewDidDisappear(bool) {
    // Without a navigation controller the screen has been taken off the stack. If another page
    // merely covers it, the load goes on.
    const bool hasLeft = !navigationController();
    if (m_model && m_model->isLoading() && hasLeft)
        m_model->cancelLoad();
}

void KVQAttendeeListController::viewDidLayoutSubviews() {
    KVQTableViewController::viewDidLayoutSubviews();
    // The blurred picture was made for the previous geometry, so it is renewed after each layout.
    if (isLandingShown())
        m_searchFirstView->updateBlur();
}

// TableViewDataSource: four placeholder rows behind the landing view, the model's rows otherwise.

int KVQAttendeeListController::numberOfSections(TableView &table) {
    // Both tables ask here and get the same answer, because they share the model; only one of them
    // is visible at a time.
    return isLandingShown() ? 1 : m_model->numberOfSections(table);
}

int KVQAttendeeListController::numberOfRows(TableView &table, int section) {
    return isLandingShown() ? kPlaceholderRows : m_model->numberOfRows(table, section);
}

Cell *KVQAttendeeListController::cellForRow(TableView &table, IndexPath indexPath) {
    if (isLandingShown())
        return table.dequeueCell(kPlaceholderIdentifier);
    return m_model->cellForRow(table, indexPath);
}

QStringList KVQAttendeeListController::sectionIndexTitles(TableView &table) {
    // Placeholder rows have no letters, so the index stays empty and its titles can't be asked for
    // behind the landing view.
    return isLandingShown() ? QStringList() : m_model->sectionIndexTitles(table);
}

int KVQAttendeeListController::sectionForIndexTitle(TableView &table, const QString &title, int index) {
    return m_model->sectionForIndexTitle(table, title, index);
}

std::optional<int> KVQAttendeeListController::heightForRow(TableView &, IndexPath) {
    // When the model is empty, only placeholder rows can ask for a height. Real rows return no
    // value and leave the height to the table.
    if (m_model->rowCount() == 0)
        return kPlaceholderRowHeight;
    return std::nullopt;
}

QWidget *KVQAttendeeListController::viewForHeader(TableView &table, int section) {
    // Placeholders have no section title. An empty title gives no header here and a height of 0 in
    // `heightForHeader()`; the two must agree.
    const QString title = isLandingShown() ? QString() : m_model->titleForHeader(table, section);
    if (title.isEmpty())
        return nullptr;
    // The header may be a reused one, so title, font and insets are all set each time.
    auto *header = table.dequeue<KVQSectionTitleExtendedLabel>();
    header->setSectionTitle(title);
    header->titleLabel()->setFont(lf_sectionHeaderFont());
    header->setTitleInsets(kSectionTitleInsets);
    return header;
}

std::optional<int> KVQAttendeeListController::heightForHeader(TableView &table, int section) {
    const QString title = isLandingShown() ? QString() : m_model->titleForHeader(table, section);
    if (title.isEmpty())
        return 0;
    // Measured with the same font and insets as the header that is drawn. The side insets take 18
    // + 32 = 50, so a table 320 wide leaves 270 for the text. A text 17.2 high gives 17.2 + 4.5 +
    // 4.5 = 26.2, rounded up to 27 so that no line is clipped.
    const int width = table.width() - qRound(kSectionTitleInsets.left() + kSectionTitleInsets.right());
    return qCeil(lf_heightWithFont(title, lf_sectionHeaderFont(), width, 0) + kSectionTitleInsets.top() +
                 kSectionTitleInsets.bottom());
}

void KVQAttendeeListController::didSelectRow(TableView &table, IndexPath indexPath) {
    // The selection is cleared at once, so the row is not still marked when the user comes back.
    table.deselect();
    const auto item = m_model->objectAtIndexPath<KVQAttendeeListItem>(indexPath);
    // A row without an item or without an oid opens nothing, as the route needs the oid.
    if (item && item->oid)
        KVQOpenUrl(formatText(kAttendeeDetailRoute, *item->oid));
}

} // namespace qh
