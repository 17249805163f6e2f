/*
 * Runs the contacts screen in its three modes: the user's contacts, the pending requests, and the
 * export mode in which rows are ticked. The query parameters choose the first mode and build the
 * model, which shares the context with this controller, so a change of mode here governs what the
 * model loads next. The model reports back through beginRefreshing(), showEndOfLoadState() and
 * tableViewModelDidFinishLoad(), which settle the spinner, the empty messages and the bar button.
 * The ticked oids live in the controller and are read by the model when it asks whether a row is
 * selected. An export runs from a confirming alert through the permission request to a direct
 * save, or to a screen for duplicates.
 */
#include "features/contacts/KVQContactsListController.h"

#include "database/DatabaseContexts.h"
#include "detail/sharing/KVQAddressBookWriter.h"
#include "features/contacts/KVQContactsListCells.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Label.h"
#include "kit/controls/SearchBar.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/scrolling/RefreshControl.h"
#include "lists/people/KVQContactsListItem.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarButtons.h"
#include "platform/AddressBook.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/KVQAccessDeniedViewController.h"
#include "views/KVQRectangleButton.h"
#include "views/KVQSectionTitleLabel.h"
#include "views/KVQTiledTextureView.h"
#include "views/KVQToastView.h"
#include "views/Separators.h"

namespace qh {
namespace {

using namespace QuillhavenStrings;
using Mode = KVQContactsListContext::Mode;

// Opens this same kind of screen again: parseQueryParamsAndDoSetup() turns list=pending into the
// pending mode.
const QString kPendingRoute = u"kv://contacts/?list=pending"_s;
// The two placeholders take the item's table name and then its oid, in that order.
const QString kContactDetailRoute = u"kv://detail/?tableName=%@&oid=%@"_s;

KVQDatabaseQueue attendeeQueue() {
    return currentAttendeeDatabaseQueue();
}

/// The search bar wears the screen's background; the texture takes the event's colour, as it does behind lists.
Image searchBarBackground(const Image &image, const QString &key) {
    // Other pictures pass through unchanged. For the texture, multiplying turns white areas into
    // the event's colour and keeps black ones black, so its pattern survives the tint.
    if (key != KVQThemeEngine::backgroundTextureKey())
        return image;
    return lf_imageTintedWithColor(
        image, KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(themeKey::kEventBackgroundColor),
        QPainter::CompositionMode_Multiply);
}

/// A section's letter on the list's own background, at the left of the cards.
class ContactsSectionHeader : public Cell {
public:
    // The x is used as the inset on both sides, and the y as the room both above and below the
    // title.
    static constexpr QPoint kTitleOrigin{18, 10};

    ContactsSectionHeader() : m_title(new KVQSectionTitleLabel({}, this)) {}

    void setTitle(const QString &title) { m_title->setText(title); }
    /// The room above the title once more below it.
    static int heightForTitle() { return kTitleOrigin.y() * 2 + KVQSectionTitleLabel().lineHeight(); }

protected:
    void resizeEvent(QResizeEvent *event) override {
        Cell::resizeEvent(event);
        // The title is placed by hand, so it must follow each resize. A header 320 wide gives it
        // 320 - 2 * 18 = 284; below 36 the width is held at 0 instead of going negative.
        m_title->setGeometry(kTitleOrigin.x(), kTitleOrigin.y(), std::max(0, width() - 2 * kTitleOrigin.x()),
                             m_title->lineHeight());
    }

private:
    KVQSectionTitleLabel *m_title;
};

} // namespace

/// The list under its search bar, with a rule at their seam. In export mode a banner slides down over the search bar
/// from above the top edge, and the export buttons slide up over the list's foot from below the bottom edge.
class KVQContactsListView : public View {
public:
    static constexpr Seconds kSlideDuration{0.3};

    KVQContactsListView(SearchBar *searchBar, QWidget *table, Label *banner, KVQContactExportFooterView *footer)
        : m_searchBar(searchBar), m_banner(banner), m_footer(footer), m_separator(new KVQHorizontalSeparator(this)) {
        // Only the search bar and the list share the column. The banner and footer are plain
        // children placed by hand, so sliding them covers the list's edges without resizing it.
        column({searchBar, grow(table)}).into(this);
        // The rule was created before the bar and the list joined this view, so without raising it
        // they would be drawn over it.
        m_separator->raise();
        banner->setParent(this);
        footer->setParent(this);
        banner->hide();
        footer->hide();
    }

    void showExportView() { slideExportView(true); }
    void hideExportView() { slideExportView(false); }

protected:
    // Repeats the placing at the current share, so a resize in export mode, or in the middle of a
    // slide, keeps the banner and footer at the right width and edge.
    void layoutSubviews() override { placeExportView(); }

private:
    void slideExportView(bool shown) {
        // A slide the other way stops where it is, and this one goes on from there.
        m_slide.stop();
        if (shown) {
            // Both are shown and raised before the first step, since they were hidden at rest and
            // have to lie above the search bar and the list.
            m_banner->show();
            m_footer->show();
            m_banner->raise();
            m_footer->raise();
        }
        // Starting from the current share avoids a jump when the direction changes. Cancelling at
        // 0.4 runs from 0.4 to 0, and halfway through m_share is 0.4 + (0 - 0.4) * 0.5 = 0.2. The
        // duration stays the same however short the remaining way.
        const qreal from = m_share;
        m_slide.start(
            kSlideDuration,
            [this, from, to = shown ? 1.0 : 0.0](qreal progress) {
                m_share = from + (to - from) * progress;
                placeExportView();
            },
            [this, shown] {
                // Hiding waits for the end of the slide out; hiding at the start would make the
                // banner and footer vanish at once.
                if (!shown) {
                    m_banner->hide();
                    m_footer->hide();
                }
            },
            QEasingCurve::InOutQuad);
    }

    // QRect::bottom() is the last row inside the rectangle, one less than its foot, hence the + 1.
    // A bar 44 high at the top has bottom() 43 and its foot at 44, so the rule starts at 42.
    void placeExportView() {
        // The rule's strip starts 2 points above the list, whose top is the search bar's foot.
        m_separator->setGeometry(0, m_searchBar->geometry().bottom() + 1 - 2, width(), m_separator->height());
        const int bannerHeight = m_banner->heightForWidth(width());
        const int footerHeight = KVQContactExportFooterView::kKVQContactExportFooterHeight;
        // At a share of 0.25 a banner 40 high sits at -30, showing its lowest 10 points, while a
        // footer 60 high starts 15 points above the bottom edge. At 0 both lie just outside the
        // view, at 1 both are fully in.
        m_banner->setGeometry(0, qRound(-bannerHeight * (1 - m_share)), width(), bannerHeight);
        m_footer->setGeometry(0, height() - qRound(footerHeight * m_share), width(), footerHeight);
    }

    QPointer<SearchBar> m_searchBar;
    QPointer<Label> m_banner;
    QPointer<KVQContactExportFooterView> m_footer;
    KVQHorizontalSeparator *m_separator;
    /// How far the banner and the buttons are in: 0 out of sight, 1 in place.
    qreal m_share = 0;
    Animation m_slide;
};

KVQContactsListController::KVQContactsListController()
    : m_context(std::make_shared<KVQContactsListContext>(attendeeQueue())) {
    setTitle(MyContactsTitle());
    // The model does not exist until the query parameters are parsed, so an update of the user
    // before then is passed over; the first load comes from viewDidLoad() anyway.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) {
        if (m_model)
            m_model->loadData();
    });
}

// Must run before the table is connected, as it creates the model. viewDidLoad() calls it when
// nothing has done so yet.
void KVQContactsListController::parseQueryParamsAndDoSetup() {
    const MaybeText list = queryParam(u"list"_s);
    if (!list || list->isEmpty()) {
        setTitle(MyContactsTitle());
        m_context->setMode(Mode::KVQContactsListModeMyContacts);
    } else if (*list == u"pending"_s) {
        setTitle(PendingContacts());
        m_context->setMode(Mode::KVQContactsListModePending);
    } else {
        // An unknown list name also shows the user's contacts, but leaves the title as it stands.
        m_context->setMode(Mode::KVQContactsListModeMyContacts);
    }
    // Context and model share one object, so the later setMode() calls of the export mode reach
    // the model without a new one being built.
    m_model = std::make_shared<KVQContactsListModel>(m_context);
    // Looks into the live selection at each call, so reloading the table is enough to bring the
    // ticks up to date.
    m_model->isSelected = [this](const QString &oid) { return m_selectedOids.contains(oid); };
    setModel(m_model);
}

QWidget *KVQContactsListController::loadView() {
    m_exportHeader = new Label(ContactsListExportAllOrSelectIndividual(), style::font(14), style::kText, 0);
    m_exportHeader->setObjectName(u"contacts_export_banner"_s);
    m_exportHeader->setBackgroundColor(Qt::white);
    m_exportHeader->setContentsMargins(6, 10, 6, 10);
    m_exportButton = new KVQRectangleButton(KVQRectangleButton::Style::Primary, ContactsListExportAll());
    m_cancelButton = new KVQRectangleButton(KVQRectangleButton::Style::Tertiary, CancelButtonTitle());
    // The footer's buttons act on the same export mode as the bar button: one starts the export,
    // the other leaves the mode just as the bar's Cancel does.
    m_exportButton->tapped.connect(this, [this] { didTouchDoExportButton(); });
    m_cancelButton->tapped.connect(this, [this] { cancelExportMode(); });
    m_exportFooter = new KVQContactExportFooterView(m_exportButton, m_cancelButton);
    m_searchBar = new SearchBar(SearchPlaceholderTitle());
    m_searchBar->textField()->setObjectName(u"contacts_search_field"_s);
    m_searchBar->setFixedHeight(SearchBar::kCompactHeight);
    m_searchBar->setBackgroundColor(style::kGroupedBackground);
    applySearchBarBackground();
    auto *table = new KVQTableView;
    table->registerCell<KVQContactsListCell>(KVQContactsListCell::reuseIdentifier());
    table->registerCell<KVQContactsListHeaderCell>(KVQContactsListHeaderCell::reuseIdentifier());
    table->setEstimatedRowHeight(80);
    table->setSectionIndexColor(themeColor(u"detail_section_header_text"_s, style::kSecondaryText));
    setTableView(table);
    // The table is wrapped in its textured background, and that wrapper, not the bare table, is
    // what goes under the search bar.
    auto *list = KVQTiledTextureView::detailBackgroundBehind(table);
    auto *root = new KVQContactsListView(m_searchBar, list, m_exportHeader, m_exportFooter);
    m_contactsView = root;
    root->setObjectName(u"My Contacts View"_s);
    root->setBackgroundColor(style::kGroupedBackground);
    return root;
}

// What is at hand shows at once; the fetch brings the theme's own picture if it had yet to come, and from then on
// the bar follows the theme's new pictures.
void KVQContactsListController::applySearchBarBackground() {
    KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
    // The key is kept for the callback as well, so the choice whether to tint is made for the
    // picture that was asked for, even if the theme has another key by then.
    const QString key = theme.detailBackgroundKey();
    m_searchBar->setBackgroundImage(searchBarBackground(theme.themeableImageForKey(key), key));
    theme.fetchThemeableImageForKey(key, guarded(this, [this, key](const Image &image) {
                                        if (!m_searchBar)
                                            return;
                                        m_searchBar->setBackgroundImage(searchBarBackground(image, key));
                                        m_searchBar->setNeedsLayout();
                                        notifications().observe(
                                            KVQThemeEngineImagesDidChangeNotification, this,
                                            [this](const Notice &notice) { themeImagesDidChange(notice); });
                                    }));
}

void KVQContactsListController::themeImagesDidChange(const Notice &notice) {
    KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
    // The key is read anew, as the theme may now use another background. A notice that does not
    // list this key leaves the bar alone.
    const QString key = theme.detailBackgroundKey();
    if (!notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList().contains(key))
        return;
    // Unlike the picture the screen opens with, a changed one goes on the bar as it comes, untinted.
    theme.fetchThemeableImageForKey(key, guarded(this, [this](const Image &image) {
                                        if (m_searchBar)
                                            m_searchBar->setBackgroundImage(image);
                                    }));
}

void KVQContactsListController::viewDidLoad() {
    if (!m_model)
        parseQueryParamsAndDoSetup();
    TableView *table = tableView();
    // The table gets a bare pointer; m_model keeps the ownership, so the model has to stay alive
    // for as long as the table asks it for rows.
    table->setDataSource(m_model.get());
    if (const auto tint = KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(u"list_section_header_text"_s))
        table->refreshControl()->setColor(*tint);
    table->refreshControl()->triggered.connect(this, [this] { m_model->loadData(); });
    // The search's Cancel stands at the right of the navigation bar while the field begins editing.
    m_searchBar->setShowsCancelButton(SearchBar::CancelButton::Never);
    m_searchBar->beganEditing.connect(this, [this] { searchBarTextDidBeginEditing(); });
    m_searchBar->textChanged.connect(this, [this](const QString &text) { searchTextChanged(text); });
    // The search key on an empty field does nothing. Otherwise it searches for the text as typing
    // does, and then gives up the keyboard on a later turn of the main queue, after this handler
    // has returned.
    m_searchBar->searched.connect(this, [this](const QString &text) {
        if (text.isEmpty())
            return;
        m_model->setSearching(true);
        m_model->searchFor(text);
        mainQueue().async(this, [this] { m_searchBar->endEditing(); });
    });
    m_searchBar->cancelled.connect(this, [this] { cancelSearch(); });
    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this,
                            [this](const Notice &notice) { themeColorsDidChange(notice); });
    // Loading comes last, so that the data source and the handlers are in place before the model
    // reports any result.
    m_model->loadData();
}

void KVQContactsListController::themeColorsDidChange(const Notice &notice) {
    // Other colour changes are ignored, which spares the table a reload.
    if (!notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList().contains(u"detail_section_header_text"_s))
        return;
    tableView()->setSectionIndexColor(themeColor(u"detail_section_header_text"_s, style::kSecondaryText));
    tableView()->reloadData();
}

void KVQContactsListController::viewWillAppear(bool animated) {
    KVQTableViewController::viewWillAppear(animated);
    // Asked again at each appearance, because contacts may have been added or accepted on another
    // screen since, and the export button depends on them.
    updateRightBarButtonItem();
}

void KVQContactsListController::viewDidAppear(bool animated) {
    KVQTableViewController::viewDidAppear(animated);
    logMetricPageView();
}

void KVQContactsListController::logMetricPageView() {
    KVQMetricsManager::sharedInstance().pageView(u"My Contacts"_s,
                                                 KVQMetricsManager::dictionaryWithTitle(title(), u"list"_s));
}

// Loading

void KVQContactsListController::beginRefreshing() {
    // The model may start loading before the view exists. A pull on the list has already started
    // the spinner, so it is not started twice.
    if (tableView() && !tableView()->refreshControl()->isRefreshing())
        tableView()->refreshControl()->beginRefreshing();
}

// Settles what stands in for the rows once a load or search has ended. The order of the cases
// matters: rows win over any message, and an empty search result is told apart from an empty list
// before the mode is looked at.
void KVQContactsListController::showEndOfLoadState() {
    if (!tableView())
        return;
    if (m_model->rowCount() > 0) {
        removeNoResultsMessage();
        removeEmptySetView();
    } else if (m_model->isSearching()) {
        removeEmptySetView();
        // Showing the message resets the model: put the whole list back, so that the next key searches all of it.
        Contact::List all = m_model->contacts();
        showNoResultsMessage({ContactsListNoResults(), QString()});
        m_model->setContacts(std::move(all));
    } else if (m_context->mode() == Mode::KVQContactsListModePending) {
        // An answered last request leaves nothing to show, so the screen goes back. The check that
        // it is on top keeps it from popping another screen that was pushed over it.
        if (NavigationController *stack = navigationController(); stack && stack->topViewController().get() == this)
            stack->popViewController(true);
    } else {
        const Image image = lf_bundleImageNamed(u"empty-set-views/icon_contacts.png"_s);
        namespace Pairs = LFLocalizationAndAccessibilityManager;
        // A signed-in user is told that there are no contacts yet; anyone else gets a button that
        // starts signing in.
        if (KVQIsAuthenticatedUser()) {
            showEmptySetViewWithTitle(Pairs::MyContactsEmptySetTitle(), Pairs::MyContactsEmptySetBody(), image);
        } else {
            showEmptySetViewWithTitle({}, Pairs::MyContactsNeedsAuthenticationBody(), image,
                                      Pairs::MyContactsNeedsAuthenticationButtonTitle(),
                                      [] { KVQUserHttpClient::authenticateToLanternField(); });
        }
    }
    // The spinner goes on while the model still has a load running, even if this result is already
    // on show.
    if (!m_model->isLoading() && tableView()->refreshControl()->isRefreshing())
        tableView()->refreshControl()->endRefreshing();
}

void KVQContactsListController::tableViewModelDidFinishLoad(KVQTableViewModel &model) {
    KVQTableViewController::tableViewModelDidFinishLoad(model);
    // New contacts may make the export button appear or go, so it is checked after each finished
    // load.
    updateRightBarButtonItem();
    tableView()->reloadData();
}

// Rows

std::optional<int> KVQContactsListController::heightForHeader(TableView &table, int section) {
    // Untitled sections take no height here and get no header in viewForHeader(); the two tests
    // have to agree, or a gap or a squeezed header would result.
    if (m_model->titleForHeader(table, section).isEmpty())
        return 0;
    return ContactsSectionHeader::heightForTitle();
}

QWidget *KVQContactsListController::viewForHeader(TableView &table, int section) {
    const QString title = m_model->titleForHeader(table, section);
    if (title.isEmpty())
        return nullptr;
    auto *header = table.dequeue<ContactsSectionHeader>();
    header->setTitle(title);
    return header;
}

void KVQContactsListController::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    const KVQTableItemPtr item = m_model->objectAtIndexPath(indexPath);
    const auto person = std::dynamic_pointer_cast<KVQContactsListItem>(item);
    // In export mode a tap ticks or unticks a contact and opens nothing. A row that is not a
    // contact, or has no oid to remember, cannot be ticked.
    if (m_context->mode() == Mode::KVQContactsListModeAccepted) {
        if (!person || !person->oid)
            return;
        // Works on a copy and hands it to setSelectedOids(), which also updates the button and the
        // rows. With A and B ticked, tapping A leaves B; tapping A again gives B, A, since a new
        // tick goes to the end.
        QList<QString> selection = m_selectedOids;
        if (!selection.removeOne(*person->oid))
            selection.append(*person->oid);
        setSelectedOids(std::move(selection));
        return;
    }
    // Contacts open their own details by table and oid. The row that leads to the pending requests
    // is no KVQContactsListItem, so the cast gives null and it takes the second route.
    if (person && person->oid)
        KVQOpenUrl(formatText(kContactDetailRoute, person->tablename(), *person->oid));
    else if (item)
        KVQOpenUrl(kPendingRoute);
}

// Search

void KVQContactsListController::searchBarTextDidBeginEditing() {
    if (m_model->rowCount() > 0)
        tableView()->reloadData();
    // Takes the place of the export button while the field is in use; cancelSearch() puts the
    // right button back.
    navigationItem().setRightBarButtonItem(cancelButtonWithTarget(this, [this] { cancelSearch(); }));
}

void KVQContactsListController::searchTextChanged(const QString &text) {
    // An emptied field asks for the whole list again instead of searching for an empty text.
    if (text.isEmpty()) {
        m_model->refreshData(true);
        return;
    }
    m_model->setSearching(true);
    m_model->searchFor(text);
}

void KVQContactsListController::cancelSearch() {
    // The flag is cleared before the refresh, because showEndOfLoadState() reads it: left set, an
    // empty list would be reported as a search without results.
    m_model->setSearching(false);
    m_searchBar->setText({});
    mainQueue().async(this, [this] {
        updateRightBarButtonItem();
        m_searchBar->endEditing();
    });
    m_model->refreshData(true);
}

// Export

bool KVQContactsListController::shouldShowExportButton() const {
    // Either condition is enough: a scanned contact counts whatever its status, an accepted one
    // whatever its source. The count comes from the database and not from the rows on show, so a
    // search that finds nothing does not take the export button away.
    return Contact::countOfObjectsInDatabaseQueue(
               m_context->queue(), u"source = :source OR status = :status"_s,
               {{"source", kContactSourceScan}, {"status", kContactStatusAccepted}}) > 0;
}

void KVQContactsListController::updateRightBarButtonItem() {
    // The database is queried in the normal mode only. A normal list with nothing to export falls
    // through to the last case, as the pending list does, and has no button.
    if (m_context->mode() == Mode::KVQContactsListModeMyContacts && shouldShowExportButton())
        navigationItem().setRightBarButtonItem(exportButtonWithTarget(this, [this] { didTouchExportModeButton(); }));
    else if (m_context->mode() == Mode::KVQContactsListModeAccepted)
        navigationItem().setRightBarButtonItem(cancelButtonWithTarget(this, [this] { cancelExportMode(); }));
    else
        navigationItem().setRightBarButtonItem(nullptr);
}

void KVQContactsListController::didTouchExportModeButton() {
    // The mode is changed first, since the model's load and updateRightBarButtonItem() both go by
    // it. Expects the view to be loaded, as clearing the selection retitles the export button.
    m_context->setMode(Mode::KVQContactsListModeAccepted);
    setSelectedOids({});
    reset();
    m_model->loadData();
    // An empty table has no first row to scroll to, so the row count is checked.
    if (m_model->rowCount() > 0)
        tableView()->scrollToItem({0, 0});
    showExportView(true);
    updateRightBarButtonItem();
}

// The way back to the normal list for both Cancel buttons and for a finished export. It drops the
// ticks along with the mode, so the next export starts with none.
void KVQContactsListController::cancelExportMode() {
    m_context->setMode(Mode::KVQContactsListModeMyContacts);
    setSelectedOids({});
    reset();
    m_model->refreshData(false);
    if (m_model->rowCount() > 0)
        tableView()->scrollToItem({0, 0});
    showExportView(false);
    updateRightBarButtonItem();
}

void KVQContactsListController::showExportView(bool shown) {
    // The title is set before the footer slides in, so it never arrives with an old count.
    updateExportButton();
    if (m_contactsView && shown)
        m_contactsView->showExportView();
    else if (m_contactsView)
        m_contactsView->hideExportView();
}

// Each change of the selection goes through here, which keeps the button's count and the rows'
// ticks in step with it. The reload makes the model ask isSelected again.
void KVQContactsListController::setSelectedOids(QList<QString> oids) {
    m_selectedOids = std::move(oids);
    updateExportButton();
    if (tableView())
        tableView()->reloadData();
}

void KVQContactsListController::updateExportButton() {
    const qsizetype count = m_selectedOids.size();
    // With nothing ticked the button offers to export everything; with three ticked it shows the
    // text for a count, filled with 3.
    m_exportButton->setTitle(count <= 0 ? ContactsListExportAll() : formatText(ContactsListExportCount(), count));
}

void KVQContactsListController::didTouchDoExportButton() {
    // No ticks means all exportable contacts, matching the title that updateExportButton() gives
    // the button.
    exportContacts(m_selectedOids.isEmpty() ? m_model->allExportableContacts()
                                            : m_model->contactsForOids(m_selectedOids));
}

// Only queues the question; nothing is written until the user confirms and the permission has been
// answered.
void KVQContactsListController::exportContacts(const Contact::List &contacts) {
    const qsizetype count = contacts.size();
    const AlertPtr alert =
        lf_alertWithTitle(formatText(ExportContactConfirmation(), count,
                                     count == 1 ? QuillhavenStrings::Contact() : QuillhavenStrings::Contacts()),
                          NewContactsGroupMessage());
    alert->addCancelButton(CancelButtonTitle());
    // The list is captured by value, so the export covers exactly the contacts counted in the
    // question, even if the ticks change in the meantime.
    alert->addButton(ConfirmButtonTitle(), guarded(this, [this, contacts] {
                         ProgressOverlay::showIn(static_cast<QWidget *>(getRootWindow()), false);
                         KVQContactExportController::confirmPermissionWithCompletion(
                             guarded(this, [this, contacts](KVQContactExportController::Permission permission) {
                                 // The overlay goes away first, whatever the answer. An answer
                                 // other than the two handled below ends the run quietly and
                                 // leaves the export mode as it was.
                                 ProgressOverlay::dismissIn(static_cast<QWidget *>(getRootWindow()), false);
                                 if (permission == KVQContactExportController::Granted) {
                                     auto exporter = std::make_shared<KVQContactExportController>();
                                     exporter->checkAndAddContacts(contacts);
                                     // With no decision left for the user, the cards are saved at
                                     // once. Otherwise the exporter goes on to the duplicates
                                     // screen, and the export mode stays until that screen has
                                     // finished.
                                     if (exporter->decisionsRemaining() == 0) {
                                         // The number of accepted contacts is read before saving,
                                         // to be compared with the number that was written.
                                         const qsizetype attempted = exporter->acceptedContacts().size();
                                         const qsizetype saved = exporter->saveAcceptedContacts();
                                         cancelExportMode();
                                         if (saved > 0) {
                                             KVQMetricsManager::sharedInstance().logMetric(
                                                 u"event_data_export"_s, {{"context", "my_contacts"},
                                                                          {"type", "contacts"},
                                                                          {"count", qint64(contacts.size())}});
                                         }
                                         reportExport(saved, attempted);
                                     } else {
                                         // The exporter is passed on as a shared pointer, so the
                                         // contacts it has accepted so far outlive this callback.
                                         auto stack = std::make_shared<KVQNavigationController>(
                                             std::make_shared<KVQDuplicateContactsController>(exporter));
                                         stack->setModalStyle(ModalStyle::FormSheet);
                                         stack->setModalInPresentation(true);
                                         present(stack);
                                     }
                                 } else if (permission == KVQContactExportController::NotPossible) {
                                     auto denied = std::make_shared<KVQAccessDeniedViewController>(
                                         ContactsListAppDoesNotHaveContactAccess(), ContactsListEnabelContactsAccess(),
                                         lf_bundleImageNamed(u"contact-denied/privacy-deny.png"_s));
                                     // Connected before the screen is presented; finishing it only
                                     // dismisses it and does not leave the export mode.
                                     denied->didFinish.connect(this, [this] { dismiss(); });
                                     present(denied);
                                 }
                             }));
                     }));
    lf_enqueue(alert);
}

// Ends a run that needed decisions about duplicates, with the same report and the same return to
// the normal list as a direct save.
void KVQContactsListController::duplicateContactsControllerDidFinishWithSaveCount(qsizetype saved,
                                                                                  qsizetype attempted) {
    reportExport(saved, attempted);
    cancelExportMode();
}

// Only a run that wrote every card it tried counts as a success; any failed write gets the address book's error.
void KVQContactsListController::reportExport(qsizetype saved, qsizetype attempted) {
    // Saving 3 of 3 shows the toast and 2 of 3 the error. With 0 of 0, as when each duplicate was
    // skipped, neither appears.
    if (saved < attempted)
        KVQAddressBookWriter::showAccessError();
    else if (saved > 0)
        KVQToastView::toastWithText(ContactsExportSuccess(), view());
}

} // namespace qh
