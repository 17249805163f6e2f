/*
 * Puts a search bar over a table and answers the table's questions from m_model, which reports its
 * loads back through the tableViewModel callbacks. A starting load hides the table behind an
 * overlay; its end starts m_revealTimer, whose callback shows the table again. Listings and search
 * results share the one table and model, and m_isSearching tells them apart, so a switch sets the
 * flag, empties the list and only then loads. The oid of the event in the middle of the list is
 * kept in the user defaults, so that the place can be found again after a search.
 */
#include "features/directory/KVQEventDirectoryController.h"

#include "database/DatabaseContexts.h"
#include "features/directory/KVQEventDirectoryCell.h"
#include "foundation/ColorText.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/SearchBar.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/ApplicationState.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

const QString kFocusedEventKey = u"Event Directory Focused Event"_s;
/// Keeps the loading overlay from merely flashing.
constexpr Seconds kRevealDelay = 0.75s;

MaybeText appSetting(const QString &name) {
    return KVQSettingsHelper::settingValueForName(name, SettingsType::App);
}

BarButtonItemPtr accountMenuButton(const Owner &owner) {
    const QString icon = KVQFeatureFlags::enableLoginUpdate() ? u"dashboard-view/nav/icon-planner-login.png"_s
                                                              : u"dashboard-view/nav/nav-settings.png"_s;
    return BarButtonItem::withIcon(lf_bundleImageNamed(icon), u"Account Menu"_s, owner,
                                   [] { KVQNavigator::sharedInstance().toggleLeftController(); });
}

} // namespace

// Sets the title before the view exists. viewDidLoad() and viewWillAppear() set it again, so a
// changed setting shows at the next appearance.
KVQEventDirectoryController::KVQEventDirectoryController() {
    updateNavigationBarTitle();
}

// The options come first because both ways to a picture use them: at once here, or in the timer
// callback once a load has ended. The table is null until viewDidLoad(), so an earlier route only
// leaves its options behind.
void KVQEventDirectoryController::parseQueryParamsAndDoSetup() {
    m_screenShotOptions.lf_setupScreenShotOptions(queryParams());
    // As the first screen, it has usually loaded long before a route asks for its picture.
    if (m_tableView && !m_model->isLoading())
        m_screenShotOptions.lf_takeScreenShots();
}

// The page name follows m_isSearching, so callers change that flag before they log.
void KVQEventDirectoryController::logMetricPageView() {
    const QString page = m_isSearching ? u"search"_s : u"directory_list"_s;
    KVQMetricsManager::sharedInstance().pageView(page, {{"title", page}}, u"app_page_viewed"_s);
}

void KVQEventDirectoryController::viewDidLoad() {
    m_searchBar = new SearchBar(u"Enter Event Name"_s);
    m_searchBar->setObjectName(u"search_bar"_s);
    m_searchBar->setAccessibleName(u"Search"_s);
    // No strip of its own: the directory's background runs on behind the field.
    m_searchBar->setBackgroundColor(style::kClear);
    // A search is cancelled from the navigation bar instead, where updateRightBarButtonItem()
    // swaps the refresh button for Cancel.
    m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Never);
    m_searchBar->beganEditing.connect(this, [this] { searchBarTextDidBeginEditing(); });
    m_searchBar->cancelled.connect(this, [this] { returnToListings(); });
    // The old results and any "no results" message go before the new search starts. Focusing the
    // table takes the focus out of the field.
    m_searchBar->searched.connect(this, [this](const QString &text) {
        reset();
        m_model->reloadWithSearch(text);
        m_tableView->setFocus();
    });

    m_tableView = new TableView(TableView::Style::Grouped);
    m_tableView->setObjectName(u"Event Directory TableView"_s);
    m_tableView->setAccessibleName(u"Event Directory"_s);
    m_tableView->setBackgroundColor(style::kClear);
    m_tableView->setSeparatorColor(style::kClear);
    m_tableView->setEstimatedRowHeight(120);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    column({m_searchBar, grow(m_tableView)}).into(view());
    // The grouped background stands in when the setting yields no colour.
    setBackgroundColor(colorWithRGBString(appSetting(u"appBackgroundColor"_s)).value_or(style::kGroupedBackground));

    // Kept in a member because the right-hand place alternates between this button and a Cancel.
    // It must exist before updateRightBarButtonItem() reads it.
    m_refreshBarButtonItem = refreshButtonWithTarget(this, [this] { didTapRefresh(); });
    updateRightBarButtonItem();
    if (Device::isPhone())
        navigationItem().setLeftBarButtonItem(accountMenuButton(this));

    // Set before resumeDownloads() below, so that this screen is already listening when downloads
    // go on.
    KVQEventModuleManager::sharedInstance().setDelegate(this, this);
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this,
                            [this](const Notice &) { handleUserUpdated(); });
    // Coming back to the foreground starts no load; the rows are only drawn again, each asking the
    // model for its state anew.
    notifications().observe(kApplicationWillEnterForeground, this, [this](const Notice &) {
        KVQEventModuleManager::sharedInstance().resumeDownloads();
        reloadTable();
    });
    // The load callbacks use the table and the search bar without a null check, so both must be
    // built by now.
    m_model->loadData();
    updateNavigationBarTitle();
    logMetricPageView();
    KVQEventModuleManager::sharedInstance().resumeDownloads();
}

// The bar belongs to the navigation controller and not to this screen, so its colours are applied
// at each appearance.
void KVQEventDirectoryController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    if (NavigationController *stack = navigationController())
        applyAppColors(stack->navigationBar());
    updateNavigationBarTitle();
}

// Keeps the message over the table when the layout changes. showNoResultsMessage() also calls this
// directly to place a new message.
void KVQEventDirectoryController::viewDidLayoutSubviews() {
    if (m_noResultsMessage)
        m_noResultsMessage->placeIn(m_tableView->rect());
}

// A finished download may open its event from here on, until the screen disappears or a search
// begins.
void KVQEventDirectoryController::viewDidAppear(bool) {
    m_shouldAutoLaunchEvents = true;
    scrollToSavedRow(true, false);
}

// The item is dereferenced unchecked: the model must have one for each row it has counted, which
// is why reset() reloads the table right after emptying the model.
Cell *KVQEventDirectoryController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQEventDirectoryCell>();
    cell->showItem(*m_model->objectAtIndexPath(indexPath), m_model->stateForRow(indexPath));
    return cell;
}

// The condition must match the one in heightForHeader(), or a section would get a view without
// height or height without a view.
QWidget *KVQEventDirectoryController::viewForHeader(TableView &, int section) {
    if (m_isSearching || !m_model->shouldShowHeaderForSection(section))
        return nullptr;
    return KVQEventDirectoryCell::separatorViewWithBar(m_model->shouldHeaderShowBarForSection(section));
}

// Each call makes a new footer. revealList() refreshes its text through the QPointer, which
// becomes null by itself once the footer is deleted.
QWidget *KVQEventDirectoryController::viewForFooter(TableView &, int section) {
    if (m_isSearching || !m_model->shouldShowFooterForSection(section))
        return nullptr;
    m_footerView = new KVQEventDirectoryFooterView;
    return m_footerView;
}

std::optional<int> KVQEventDirectoryController::heightForRow(TableView &, IndexPath indexPath) {
    return m_model->heightForRow(indexPath);
}

std::optional<int> KVQEventDirectoryController::heightForHeader(TableView &, int section) {
    return !m_isSearching && m_model->shouldShowHeaderForSection(section) ? kAutomaticHeight : 0;
}

std::optional<int> KVQEventDirectoryController::heightForFooter(TableView &, int section) {
    return !m_isSearching && m_model->shouldShowFooterForSection(section) ? kAutomaticHeight : 0;
}

// A reveal still pending from the load before must not fire during this one. If that load ended at
// 0 s and this one starts at 0.5 s, the list would otherwise appear at 0.75 s, in mid-load. Alpha
// 0 hides the table but leaves it in the layout.
void KVQEventDirectoryController::tableViewModelDidStartLoad() {
    m_revealTimer.stop();
    setAlpha(m_tableView, 0);
    setRightBarButtonItemEnabled(false);
    setLoading(true);
}

// The search flag is read when the timer fires, so a search begun during the delay keeps the list
// from scrolling. The picture comes last, to show the list revealed and in its final position.
void KVQEventDirectoryController::tableViewModelDidFinishLoad() {
    m_revealTimer.start(kRevealDelay, [this] {
        revealList();
        if (!m_isSearching)
            scrollToSavedRow(false, true);
        m_screenShotOptions.lf_takeScreenShots();
    });
}

// The error is captured by value, since the reference would be gone when the timer fires. No
// scrolling happens here, so a saved event stays stored for a later load.
void KVQEventDirectoryController::tableViewModelDidError(const MaybeError &error) {
    m_revealTimer.start(kRevealDelay, [this, error] {
        reloadTable();
        revealList();
        if (error)
            m_screenShotOptions.lf_reportScreenShotError(*error);
    });
}

void KVQEventDirectoryController::scrollToInitialPosition(const DirectoryScrollPosition &position) {
    // Room below the last row, so that even a short list can scroll its past events away.
    const auto setFooterHeight = [this](int height) {
        auto *footer = new View;
        footer->setFixedHeight(std::max(height, 0));
        m_tableView->setTableFooterView(footer);
    };
    // A footer as tall as the table lets even the last row scroll to the top. It stays that tall
    // when past events are not to be hidden.
    setFooterHeight(m_tableView->height());
    if (!position.hidesPastEvents)
        return;
    if (position.topRow) {
        // The hint leaves a strip of what lies above the row in sight. A row top at 500 with a
        // hint of 40 gives an offset of 460; a row top at 20 would give -20 and is held at 0.
        m_tableView->scrollToItem(*position.topRow);
        m_tableView->setContentOffset(
            {0, std::max(0, m_tableView->rectForItem(*position.topRow).top() - position.hint)});
    }
    // Trims the footer to what this position needs. With a table 600 high and 250 left below the
    // visible part, 350 remains; with 700 left the result is negative and setFooterHeight makes it
    // 0.
    setFooterHeight(m_tableView->height() - m_tableView->distanceToBottom());
}

void KVQEventDirectoryController::showNoResultsMessage(const LFLocalizationAndAccessibility &message) {
    // Must run before the new overlay is stored, because it removes whatever m_noResultsMessage
    // points to.
    reset();
    // Over the list, in the directory's own text colour; dark text needs the list's light ground, not the panel's.
    auto *overlay = new KVQMessageOverlay(m_tableView);
    overlay->setBackgroundColor(style::kClear);
    overlay->label()->setTextColor(directoryTextColor());
    lf_applyLocalizationAndAccessibility(overlay->label(), message);
    m_noResultsMessage = overlay;
    viewDidLayoutSubviews();
    overlay->show();
}

// Empties the screen without starting a load; callers that want rows again load afterwards. The
// model is cleared before the table reloads, since the table takes its counts from the model.
void KVQEventDirectoryController::reset() {
    KVQMessageOverlay::remove(m_noResultsMessage);
    m_tableView->setTableFooterView(nullptr);
    m_model->reset();
    reloadTable();
}

// Undoes what tableViewModelDidStartLoad() did. The placeholder is worked out again because a load
// can change whether there are events to search by name.
void KVQEventDirectoryController::revealList() {
    setAlpha(m_tableView, 1);
    updateSearchPlaceHolderText();
    if (m_footerView)
        m_footerView->refreshDescriptionText();
    setRightBarButtonItemEnabled(true);
    setLoading(false);
}

void KVQEventDirectoryController::setRightBarButtonItemEnabled(bool isEnabled) {
    if (const BarButtonItemPtr item = navigationItem().rightBarButtonItem())
        item->setEnabled(isEnabled);
}

void KVQEventDirectoryController::updateNavigationBarTitle() {
    setTitle(appSetting(u"appDisplayName"_s).value_or(QuillhavenStrings::EventDirectoryTitle()));
}

// Delete mode wins over searching, and the refresh button is left for when neither holds. Call
// this after either state changes.
void KVQEventDirectoryController::updateRightBarButtonItem() {
    BarButtonItemPtr item = m_refreshBarButtonItem;
    if (m_model->deleteMode())
        item = cancelButtonWithTarget(this, [this] { setDeleteMode(false); });
    else if (m_isSearching)
        item = cancelButtonWithTarget(this, [this] { returnToListings(); });
    navigationItem().setRightBarButtonItem(item);
}

// Without hidden events a name is enough. With them, a database holding at least one event offers
// name or code, and one holding none offers only the code, as there is no name to find yet.
void KVQEventDirectoryController::updateSearchPlaceHolderText() {
    if (!AppSetting::hasHiddenEvents())
        m_searchBar->setPlaceholder(u"Enter Event Name"_s);
    else if (Event::countOfObjectsInDatabaseQueue(applicationDatabaseQueue()) > 0)
        m_searchBar->setPlaceholder(u"Enter Event Name or Code"_s);
    else
        m_searchBar->setPlaceholder(u"Enter Event Code"_s);
}

void KVQEventDirectoryController::searchBarTextDidBeginEditing() {
    m_shouldAutoLaunchEvents = false;
    m_isSearching = true;
    // Has to precede reset(), which takes away the rows it looks at.
    saveCurrentCenterRow();
    reset();
    setDeleteMode(false);
    logMetricPageView();
}

// The flag and the field are cleared before the load, so that its end counts as a listing and
// scrolls back to the row saved when the search began.
void KVQEventDirectoryController::returnToListings() {
    m_shouldAutoLaunchEvents = true;
    m_isSearching = false;
    m_searchBar->setText({});
    m_tableView->setFocus();
    reset();
    updateRightBarButtonItem();
    m_model->loadData();
    logMetricPageView();
}

void KVQEventDirectoryController::didTapRefresh() {
    if (m_model->isLoading())
        return;
    // Checked before reset(), so that a refresh without a connection leaves the present list
    // standing.
    if (!KVQRequireConnection())
        return;
    reset();
    m_model->loadData();
}

// After a sign-out the user's data is cleared before anything is loaded again. The text in the
// field, not m_isSearching, decides between repeating the search and loading the listings.
void KVQEventDirectoryController::handleUserUpdated() {
    if (!User::applicationUser()->isAuthenticated())
        KVQEventModuleManager::sharedInstance().clearUserData();
    reset();
    if (m_searchBar->text().isEmpty())
        m_model->loadData();
    else
        m_model->reloadWithSearch(m_searchBar->text());
}

// The middle of the table may lie on no row, or on an item without an event; nullopt is then
// stored in place of an oid.
void KVQEventDirectoryController::saveCurrentCenterRow() {
    const auto indexPath = m_tableView->indexPathAt(m_tableView->visibleRect().center());
    const KVQEventDirectoryItem *item = indexPath ? m_model->objectAtIndexPath(*indexPath) : nullptr;
    userDefaults().set(kFocusedEventKey, item && item->event() ? item->event()->oid : std::nullopt);
}

void KVQEventDirectoryController::scrollToSavedRow(bool animated, bool forgetsMissingRow) {
    const MaybeText oid = userDefaults().text(kFocusedEventKey);
    if (!oid)
        return;
    // The key goes as soon as its row is found, so one saved place causes one scroll and later
    // loads leave the list where the user has moved it.
    const auto indexPath = m_model->indexPathForEventOid(*oid);
    if (indexPath || forgetsMissingRow)
        userDefaults().remove(kFocusedEventKey);
    if (indexPath)
        m_tableView->scrollToItem(*indexPath, ScrollPosition::Center, animated);
}

// A second start before the first has been revealed finds the overlay in place and adds no other.
void KVQEventDirectoryController::setLoading(bool isLoading) {
    if (!isLoading)
        ProgressOverlay::dismissIn(view());
    else if (!ProgressOverlay::find(view()))
        ProgressOverlay::showIn(view())->setText(QuillhavenStrings::LoadingIndicatorLabelText());
}

} // namespace qh
