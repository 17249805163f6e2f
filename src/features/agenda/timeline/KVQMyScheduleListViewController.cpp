/*
 * Lays out one day as 24 sections of four quarter-hour rows and keeps the pager's date, the
 * model's current day map and the table in step. A change of day sets or follows the pager, then
 * has the model load that day; rows, row heights and the first row to show are all read from the
 * day map, which may be null. Which stacks are expanded is kept in that map by slot, not in the
 * cells, since cells are recycled. m_cachedScheduleOid marks an item as opened: it blocks further
 * card taps and tells viewWillAppear to keep the day. The pager and the table exist only from
 * viewDidLoad on, so the methods that set or scroll to a date need a loaded view.
 */
#include "features/agenda/timeline/KVQMyScheduleListViewController.h"

#include "database/DatabaseContexts.h"
#include "features/agenda/invitations/InvitationPages.h"
#include "features/agenda/timeline/KVQCollectionViewDateCell.h"
#include "features/agenda/timeline/KVQMyScheduleAppointmentCardView.h"
#include "features/agenda/timeline/KVQMyScheduleAppointmentStatus.h"
#include "features/agenda/timeline/KVQMyScheduleCardStackView.h"
#include "features/agenda/timeline/KVQMyScheduleHeaderView.h"
#include "features/agenda/timeline/KVQMyScheduleSectionHeaderView.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "model/DetailUrl.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/KVQTiledTextureView.h"
#include "views/Separators.h"

namespace qh {
namespace {

namespace Texts = LFLocalizationAndAccessibilityManager;

/// The four characters "list", read as a number.
constexpr int kListTabTag = 1818850164;
/// A popover at a card points at a square of this size in the card's middle.
constexpr int kPopoverAnchorSize = 44;

// The result is on the event's own clock, the scale that wallClock and the pager's dates use.
// Comparing a plain Clock::now() with them would mix two scales.
QDateTime nowInEvent() {
    return KVQDateHelper::convertToLocal(Clock::now());
}

/// Event-local times are read as they stand.
QTime wallClock(const QDateTime &date) {
    // The UTC fields hold the event's clock reading here, so no conversion to the device's time
    // zone may slip in; it would move the caret and the opening row by the zone's offset.
    return date.toUTC().time();
}

// Shrinks the card's rectangle evenly from both sides. A card of 100 by 60 loses 28 on the left
// and right and 8 at the top and bottom, which leaves 44 by 44. A side shorter than 44 keeps its
// full length, because the inset is held at 0 and can't turn negative and enlarge the rectangle.
QRect anchorInCard(QRect card) {
    const int dx = std::max(0, (card.width() - kPopoverAnchorSize) / 2);
    const int dy = std::max(0, (card.height() - kPopoverAnchorSize) / 2);
    return card.adjusted(dx, dy, -dx, -dy);
}

} // namespace

// Only what needs no view is set up here: the editor's handlers, the tab item and the bar buttons.
// The export action is told its button last, once that button has been made.
KVQMyScheduleListViewController::KVQMyScheduleListViewController(std::shared_ptr<KVQMyScheduleModel> model)
    : KVQMyScheduleViewController(std::move(model)), m_hourMinuteFormatter(u"hh:mm a", DateFormatter::currentLocale()),
      m_headerFormatter(u"EEE, MMM d", DateFormatter::currentLocale()),
      m_editorPresenter(*this, {.lockedItems = KVQScheduleItemEditorPresenter::LockedItems::ScreenAndContainerItems}),
      m_exportAction(*this, {.confirmButtonTitle = QuillhavenStrings::ExportButtonTitle(), .confirmFirst = true}) {
    // Saving and deleting share this handler. Without an item, or with one that has no start, it
    // passes nothing, and showEditedDay then stays on the day shown.
    const auto showEditedItem = [this](const ScheduleItem::Ptr &item) {
        showEditedDay(item ? item->startDatetime : std::nullopt);
    };
    m_editorPresenter.setSavedHandler(showEditedItem);
    m_editorPresenter.setDeletedHandler(showEditedItem);
    // An editor popover doesn't replace the screen, so closing it need not bring viewWillAppear,
    // which clears the mark otherwise. Without this the cards would go on ignoring taps.
    m_editorPresenter.setPopoverClosedHandler([this] { m_cachedScheduleOid.reset(); });
    tabBarItem().setTitle(QuillhavenStrings::MyScheduleListTitle());
    tabBarItem().setIcon(lf_bundleImageNamed(u"myschedule/List white.png"_s));
    setTabTag(kListTabTag);
    m_addButton = addButtonWithTarget(this, [this] { didTouchAddScheduledItem(); });
    m_exportButton = exportButtonWithTarget(this, [this] { didTapExportToCalendarItem(); });
    m_exportAction.setButton(m_exportButton);
}

Value::Object KVQMyScheduleListViewController::metricsData() const {
    return {{u"title"_s, u"My Schedule"_s}, {u"type"_s, u"list"_s}};
}

// The table has to exist before the header is configured, because configureHeaderView sets the
// table's content inset.
void KVQMyScheduleListViewController::viewDidLoad() {
    KVQMyScheduleViewController::viewDidLoad();
    configureBackgroundView();
    configureTableView();
    configureHeaderView();
    followTheme(this, [this] { updateBarButtonItemThemeColor(themeColor(themeKey::kNavBarText, style::kTint)); });
}

void KVQMyScheduleListViewController::configureBackgroundView() {
    m_backgroundView = KVQTiledTextureView::detailBackground();
    fill(view(), m_backgroundView);
}

void KVQMyScheduleListViewController::configureTableView() {
    m_tableView = new KVQMyScheduleTableView;
    m_tableView->setDelegate(static_cast<KVQMyScheduleTableViewDelegate *>(this));
    m_tableView->setDataSource(static_cast<KVQMyScheduleTableViewDataSource *>(this));
    fill(view(), m_tableView);
    // The agenda reads its day again on its own; the rows only need drawing anew.
    notifications().observe(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemsNotification, this,
                            [this](const Notice &) { m_tableView->reloadData(); });
}

// The header is pinned over the top of the table, which fills the whole view. The inset of the
// header's height keeps the first rows from starting beneath it. The header must be created before
// datePager() is called, since the pager belongs to it.
void KVQMyScheduleListViewController::configureHeaderView() {
    m_headerView = new KVQMyScheduleHeaderView;
    m_headerView->setFixedHeight(kHeaderHeight);
    pin(view(), m_headerView, Qt::AlignTop);
    datePager()->setDataSource(this);
    datePager()->setDelegate(this);
    m_tableView->setContentInset({0, kHeaderHeight, 0, 0});
}

// Null until configureHeaderView has run. currentlySelectedDate copes with that, while
// setSelectedDate, viewWillAppear and viewDidAppear use the pager unchecked and so need a loaded
// view.
KVQDatePager *KVQMyScheduleListViewController::datePager() const {
    return m_headerView ? m_headerView->datePager() : nullptr;
}

// A missing pager and a pager with an invalid date both give nothing, so callers can fall back
// with value_or, as they do to the current time.
std::optional<QDateTime> KVQMyScheduleListViewController::currentlySelectedDate() const {
    KVQDatePager *pager = datePager();
    return pager && pager->currentlySelectedDate().isValid() ? std::optional(pager->currentlySelectedDate())
                                                             : std::nullopt;
}

// The pager's row is the day's index in the event. This method and the two below must use the same
// mapping of dateForIndex and indexForDate, or the label would name another day than the one
// selected.
Cell *KVQMyScheduleListViewController::cellForItem(CollectionView &view, IndexPath indexPath) {
    auto *cell = static_cast<KVQCollectionViewDateCell *>(view.dequeueCell(kKVQDatePagerCellIdentifier));
    cell->dateLabel()->setText(m_headerFormatter.stringFromDate(KVQMyScheduleModel::dateForIndex(indexPath.row)));
    return cell;
}

// The section is 0 because the pager has a single section that holds all the days.
IndexPath KVQMyScheduleListViewController::collectionView(CollectionView &, const QDateTime &targetDate) {
    return {0, KVQMyScheduleModel::indexForDate(targetDate)};
}

QDateTime KVQMyScheduleListViewController::collectionView(CollectionView &, IndexPath indexPath) {
    return KVQMyScheduleModel::dateForIndex(indexPath.row);
}

// May be called before the view is loaded, when there is no table yet; then it does nothing.
void KVQMyScheduleListViewController::reloadData() {
    if (m_tableView)
        m_tableView->reloadData();
}

// Takes one of two paths. After an opened item the day stays as it was; otherwise the screen
// starts on today, held within the event's dates.
void KVQMyScheduleListViewController::viewWillAppear(bool) {
    datePager()->reloadData();
    if (m_cachedScheduleOid) {
        // Back from an item opened on the agenda: its day stays, and is read anew if the item is gone.
        if (!ScheduleItem::findInDatabaseQueue(currentEventDatabaseQueue(), *m_cachedScheduleOid))
            model()->reloadItemsForCurrentlySelectedDate();
        // Clearing the mark lets cardViewWasTapped accept taps again and makes the next appearance
        // choose its day afresh.
        m_cachedScheduleOid.reset();
        return;
    }
    // For an event from 10 to 12 June, 5 June opens on the 10th, 20 June on the 12th, and 11 June
    // stays as it is. Without a selected event, or when the needed start or end date is missing,
    // the current time is used.
    QDateTime date = nowInEvent();
    if (const Event::Ptr event = Event::selectedEvent()) {
        switch (event->eventDateRangeTestForLocalDate(date)) {
        case Event::RangePosition::Before:
            date = event->startDate.value_or(date);
            break;
        case Event::RangePosition::After:
            date = event->endDate.value_or(date);
            break;
        case Event::RangePosition::Within:
            break;
        }
    }
    // setSelectedDate moves the pager only, so the model has to be told to load the same date
    // separately.
    setSelectedDate(date, false);
    model()->loadScheduleItemsForDate(date, false);
}

void KVQMyScheduleListViewController::viewDidAppear(bool) {
    m_tableView->flashScrollIndicator();
    BarButtonItems buttons{m_addButton};
    // The number of items is read at each appearance, so an empty agenda offers no export.
    if (ScheduleItem::numberOfScheduleItems() > 0)
        buttons.append(m_exportButton);
    navigationItem().setRightBarButtonItems(buttons);
    // When this controller sits inside a container, the container's navigation item gets the same
    // buttons, so that they are there whichever of the two the bar reads.
    if (ViewController *container = parentController())
        container->navigationItem().setRightBarButtonItems(buttons);
    updateBarButtonItemThemeColor(themeColor(themeKey::kNavBarText, style::kTint));
    // Reads the day again before the scroll below, because the row to scroll to depends on which
    // hours have items.
    model()->reloadItemsForCurrentlySelectedDate();
    const QDateTime shown = currentlySelectedDate().value_or(nowInEvent());
    datePager()->scrollToTargetDate(shown, false);
    scrollToFirstItemOnDate(shown, false);
}

void KVQMyScheduleListViewController::updateBarButtonItemThemeColor(const QColor &color) {
    for (const BarButtonItemPtr &button : {m_addButton, m_exportButton})
        button->setTintColor(color);
}

// The date isn't used: the row comes from the day the model holds, so the caller must have the
// model load the wanted day first, as didSelectDate does.
void KVQMyScheduleListViewController::scrollToFirstItemOnDate(const QDateTime &, bool) {
    // The table may not have read the day yet; the initial row is what it will show.
    m_tableView->reloadData();
    m_tableView->scrollToInitialTime();
}

// Ends at the same row as scrollToFirstItemOnDate, whichever item is given.
void KVQMyScheduleListViewController::scrollToScheduleItem(const KVQMyScheduleItem &, bool) {
    m_tableView->reloadData();
    m_tableView->scrollToInitialTime();
}

// No day map gives an empty list, just as an empty quarter does. A list with items therefore
// proves that the day map exists, and heightForRow and cellForRow rely on this when they use it
// unchecked.
KVQMyScheduleItem::List KVQMyScheduleListViewController::itemsAt(IndexPath indexPath) const {
    const auto &day = model()->currentDayMap();
    return day ? day->itemsAt({indexPath.section, indexPath.row}) : KVQMyScheduleItem::List();
}

QWidget *KVQMyScheduleListViewController::viewForHeader(TableView &table, int section) {
    const QLocale locale = DateFormatter::currentLocale();
    // Turns the 24-hour section into a 12-hour clock: section 0 gives 12 AM, 11 gives 11 AM, 12
    // gives 12 PM and 13 gives 1 PM.
    const int hour = section % 12 == 0 ? 12 : section % 12;
    return new KVQMyScheduleSectionHeaderView(
        table.width(), u"%1 %2"_s.arg(hour).arg(section < 12 ? locale.amText() : locale.pmText()));
}

// Must agree with what cellForRow puts in the row, so both take the card class from
// cardViewClassForItem and the state from expandedSlots. With cards of 50 and 60, a contracted
// stack is as high as its tallest card, 60, and an expanded one is 110 plus one spacing. A single
// card has no spacing in either state.
std::optional<int> KVQMyScheduleListViewController::heightForRow(TableView &, IndexPath indexPath) {
    const KVQMyScheduleItem::List items = itemsAt(indexPath);
    if (items.isEmpty())
        return kEmptyRowHeight;
    const auto &day = model()->currentDayMap();
    const bool isExpanded = day->expandedSlots.contains({indexPath.section, indexPath.row});
    int height = 0;
    for (const KVQMyScheduleItem &item : items) {
        const int card = cardViewClassForItem(item).defaultSize.height();
        height = isExpanded ? height + card : std::max(height, card);
    }
    return isExpanded ? height + KVQMyScheduleCardStackView::kCardSpacing * int(items.size() - 1) : height;
}

// Fills a recycled cell: the dot for its quarter, then a stack of cards if items start there, then
// the caret if the current time falls in the row.
Cell *KVQMyScheduleListViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQMyScheduleCell>();
    cell->setExpandDelegate(this);
    cell->setReuseDelegate(m_tableView);
    static constexpr int kDotOfQuarter[kQuartersPerHour] = {KVQMyScheduleDotView::None, KVQMyScheduleDotView::Light,
                                                            KVQMyScheduleDotView::Dark, KVQMyScheduleDotView::Light};
    // The row is the quarter, 0 to 3: the full hour has no dot, a quarter past and a quarter to
    // have a light one, and the half hour has a dark one.
    cell->drawDotOfType(kDotOfQuarter[indexPath.row]);

    const auto &day = model()->currentDayMap();
    if (const KVQMyScheduleItem::List items = itemsAt(indexPath); !items.isEmpty()) {
        KVQMyScheduleCardStackView *stack = m_tableView->dequeueCardStackView();
        if (!stack)
            stack = new KVQMyScheduleCardStackView;
        // Stacks go back to the pool contracted, so one that is not is a fault of ours, not of the data.
        Q_ASSERT_X(!stack->isExpanded(), "KVQScheduleModel",
                   "KVQCardStackView's expanded state should always be no at this point.");
        // Brings the contracted stack to the state remembered for this slot, so a stack the user
        // opened is still open after its row was scrolled away and back.
        if (day->expandedSlots.contains({indexPath.section, indexPath.row}) != stack->isExpanded())
            stack->toggleExpandContract();
        stack->changeButtonImageForCurrentState();
        fillCardStack(*stack, items);
        cell->setCardStackView(stack);
    }
    // The time of day alone would match on any day, so the caret also needs the day to be today.
    if (day && day->isToday && indexPathContainsCaret(indexPath))
        cell->addTimeCaret();
    return cell;
}

// Cards are taken from the table's pool by class and made only when it has none. Missing texts are
// set as empty strings, so that a pooled card can't keep showing the text of its former item.
void KVQMyScheduleListViewController::fillCardStack(KVQMyScheduleCardStackView &stack,
                                                    const KVQMyScheduleItem::List &items) {
    QList<KVQMyScheduleCardView *> cards;
    for (const KVQMyScheduleItem &item : items) {
        const KVQMyScheduleCardClass &cardClass = cardViewClassForItem(item);
        KVQMyScheduleCardView *card = m_tableView->dequeueCardViewWithClass(cardClass);
        if (!card)
            card = cardClass.make();
        // Comes before the fields are set, so that the reset can't undo them.
        card->prepareForReuse();
        card->titleLabel()->setText(item.activityName.value_or(QString()));
        // Gives, say, "09:00 AM - 10:30 AM". A missing time leaves its side empty but the dash
        // stays.
        card->startEndTimeLabel()->setText(
            u"%1 - %2"_s.arg(item.startDatetime ? m_hourMinuteFormatter.stringFromDate(*item.startDatetime) : QString(),
                             item.endDatetime ? m_hourMinuteFormatter.stringFromDate(*item.endDatetime) : QString()));
        card->locationLabel()->setText(item.locationString.value_or(QString()));
        card->setScheduleItem(item);
        card->setDelegate(this);
        // Only appointment cards are updated from their schedule item's oid; cards of activities
        // skip this.
        if (auto *appointment = dynamic_cast<KVQMyScheduleAppointmentCardView *>(card))
            updateWithScheduleItemOid(*appointment, item.scheduleItemOid.value_or(QString()));
        cards.append(card);
    }
    stack.setCardViews(cards);
}

// An item with an activity oid is a session of the event; one without it is an appointment.
// cardViewWasTapped makes the same test, so the card's look and what a tap opens stay in line.
const KVQMyScheduleCardClass &KVQMyScheduleListViewController::cardViewClassForItem(const KVQMyScheduleItem &item) {
    return lf_hasText(item.activityOid) ? cardClassOf<KVQMyScheduleCardView>()
                                        : cardClassOf<KVQMyScheduleAppointmentCardView>();
}

// `isExpanded` is the state the stack is going into. It is recorded before the layout is
// invalidated, because heightForRow reads expandedSlots to size the row; the other order would
// measure the old state.
void KVQMyScheduleListViewController::scheduleCellStackButtonPushed(KVQMyScheduleCell &cell, bool isExpanded) {
    const auto indexPath = m_tableView->indexPathFor(&cell);
    const auto &day = model()->currentDayMap();
    if (!indexPath || !day || !cell.cardStackView())
        return;
    const KVQMyScheduleDayMap::Slot slot{indexPath->section, indexPath->row};
    if (isExpanded)
        day->expandedSlots.insert(slot);
    else
        day->expandedSlots.erase(slot);
    m_tableView->invalidateLayout(true);
    cell.cardStackView()->toggleExpandContract();
    // The button's image is changed in a later turn of the main queue, after the toggle. The stack
    // may have been deleted by then, hence the guarded pointer.
    mainQueue().async(cell.cardStackView(), [stack = QPointer(cell.cardStackView())] {
        if (stack)
            stack->changeButtonImageForCurrentState();
    });
}

// The first hour with items opens at its top, not at the item's quarter: if the first item starts
// at 9:45, the result is section 9, row 0. Items win over the current time even on today.
IndexPath KVQMyScheduleListViewController::initialIndexPathInScheduleTableView() const {
    const auto &day = model()->currentDayMap();
    if (day && !day->indexesWithItems().isEmpty())
        return {day->indexesWithItems().first(), 0};
    if (day && day->isToday)
        return indexPathForTime(nowInEvent());
    return {kFirstHourOfDay, 0};
}

IndexPath KVQMyScheduleListViewController::indexPathForTime(const std::optional<QDateTime> &date) {
    if (!date)
        return {0, 0};
    const QTime time = wallClock(*date);
    return {time.hour(), time.minute() < 15 ? 0 : 1};
}

// Whole-number division finds the quarter: at 14:50 the caret belongs to section 14, row 3, since
// 50 / 15 is 3.
bool KVQMyScheduleListViewController::indexPathContainsCaret(IndexPath indexPath) {
    const QTime now = wallClock(nowInEvent());
    return indexPath.section == now.hour() && indexPath.row == now.minute() / 15;
}

// Zero stands for "not counted yet", so an event that is missing or has no days is asked again at
// the next call. A negative length is raised to 0, because the pager takes the result as its
// number of cells.
int KVQMyScheduleListViewController::lengthOfEventInDays() {
    if (m_cachedDays == 0) {
        if (const Event::Ptr event = Event::selectedEvent())
            m_cachedDays = std::max(0, event->eventLengthInDays());
    }
    return m_cachedDays;
}

// Moves the pager and loads nothing; callers follow it with loadScheduleItemsForDate.
void KVQMyScheduleListViewController::setSelectedDate(const QDateTime &date, bool animated) {
    datePager()->setCurrentlySelectedDate(date);
    datePager()->scrollToTargetDate(date, animated);
}

// Leaves the pager alone, since the date comes from it. The day is loaded before the scroll, which
// picks its row from the loaded items.
void KVQMyScheduleListViewController::didSelectDate(const QDateTime &date) {
    model()->loadScheduleItemsForDate(date, false);
    scrollToFirstItemOnDate(date, false);
}

// Swiping left goes the way of the header's right arrow, so swipes and arrows change the day by
// the same path.
void KVQMyScheduleListViewController::scheduleTableViewDidSwipeLeft(KVQMyScheduleTableView &) {
    m_headerView->rightButtonPushed();
}

void KVQMyScheduleListViewController::scheduleTableViewDidSwipeRight(KVQMyScheduleTableView &) {
    m_headerView->leftButtonPushed();
}

// While an item is marked as opened, further taps are dropped, so a quick double tap can't open it
// twice. The mark is set only once there is a route or a database row to open; a tap that leads
// nowhere leaves the cards responsive.
void KVQMyScheduleListViewController::cardViewWasTapped(KVQMyScheduleCardView &card) {
    if (m_cachedScheduleOid || !card.scheduleItem())
        return;
    const KVQMyScheduleItem item = *card.scheduleItem();
    if (lf_hasText(item.activityOid)) {
        if (const MaybeText route = KVQDetailUrl(Activity::tableName(), item.activityOid); lf_hasText(route)) {
            m_cachedScheduleOid = item.scheduleItemOid;
            KVQOpenUrl(route);
        }
        return;
    }
    const ScheduleItem::Ptr row = ScheduleItem::findInDatabaseQueue(currentEventDatabaseQueue(), item.scheduleItemOid);
    if (!row)
        return;
    m_cachedScheduleOid = row->oid;
    // The card's place is worked out now, in the view's coordinates, and captured by value. The
    // job may run after the sign-in prompt, when the card could already be recycled for another
    // item.
    const QRect rect(card.mapTo(view(), QPoint()), card.size());
    const auto open = [self = QPointer(this), row, rect] {
        if (self)
            self->presentScheduleItemControllerForScheduleItem(row, rect);
    };
    offerSignIn(open);
}

// The callback leads back to this agenda for the selected event. The format puts no separator
// after the scheme, so appUrlScheme has to bring its own. Opening a card and adding an item share
// one key, so a prompt shown for either counts for both.
void KVQMyScheduleListViewController::offerSignIn(Job proceed) {
    const QString callback = formatText(u"%@mySchedule/?eventOid=%@"_s, appUrlScheme().value_or(QString()),
                                        Event::selectedEventOid().value_or(QString()));
    KVQLoginAlertView::showOneTimeLoginPrompt(kOneTimeActionKeyCreateScheduleItemLogin, callback, std::move(proceed));
}

// Tries three ways in order: the editor for an editable item, the invitation page for an item with
// invitees, and the detail page for the rest. A missing isEditable counts as not editable.
void KVQMyScheduleListViewController::presentScheduleItemControllerForScheduleItem(const ScheduleItem::Ptr &item,
                                                                                   QRect rect) {
    if (m_editorPresenter.isShowingPopover() || !item)
        return;
    if (item->isEditable.value_or(false)) {
        // Set here as well because this public method can be called without a tap on a card. The
        // handler for the closed popover clears it.
        m_cachedScheduleOid = item->oid;
        // A card's popover stands below or beside it, never above.
        m_editorPresenter.present(item, view(), anchorInCard(rect),
                                  PopoverArrow::Up | PopoverArrow::Left | PopoverArrow::Right);
        return;
    }
    // The order of the conditions matters: the last one actually shows the page and tells whether
    // it did, and it dereferences both oids, which the tests before it have found to hold text. If
    // it returns false, the detail page opens instead.
    const UserPtr user = User::eventUser();
    if (ScheduleItemInvitee::numberOfScheduleItemInviteesForScheduleItemWithOid(item->oid) > 0 && user &&
        lf_hasText(user->ident()) && lf_hasText(item->oid) &&
        port<InvitationPages>().showInvitationOfUser(*user->ident(), *item->oid, this))
        return;
    KVQOpenUrl(KVQDetailUrl(ScheduleItem::tableName(), item->oid));
}

// The job may run after the prompt is answered, when this controller could be gone, so it holds a
// guarded pointer.
void KVQMyScheduleListViewController::didTouchAddScheduledItem() {
    offerSignIn([self = QPointer(this)] {
        if (self)
            self->presentAddScheduleItemController();
    });
}

// A null item has the editor start a new one. Without a button on screen, the anchor is a strip
// one pixel high at the view's top edge: in a view 320 wide it runs from 276 to the right edge.
void KVQMyScheduleListViewController::presentAddScheduleItemController() {
    if (m_editorPresenter.isShowingPopover())
        return;
    // Below the add button, or below the tab's top right corner, above which the button sits, while no bar shows it.
    if (QWidget *button = m_addButton->anchor())
        m_editorPresenter.present(nullptr, button, {}, PopoverArrow::Up);
    else
        m_editorPresenter.present(
            nullptr, view(), QRect(view()->width() - kPopoverAnchorSize, 0, kPopoverAnchorSize, 1), PopoverArrow::Up);
}

void KVQMyScheduleListViewController::showEditedDay(const std::optional<QDateTime> &start) {
    // The item may have moved from another day, which the agenda may still hold: every day is read anew.
    model()->forgetCachedDays();
    // An item moved from Tuesday to Thursday takes the pager to Thursday. Without a start the day
    // shown stays, and without that the current time decides.
    const QDateTime date = start.value_or(currentlySelectedDate().value_or(nowInEvent()));
    setSelectedDate(date, true);
    model()->loadScheduleItemsForDate(date, true);
}

void KVQMyScheduleListViewController::didTapExportToCalendarItem() {
    m_exportAction.confirm();
}

// The button goes through confirm(), while this calls run() directly and hands over `completion`,
// which is empty when the caller gives none.
void KVQMyScheduleListViewController::exportToCalendar(Job completion) {
    m_exportAction.run(std::move(completion));
}

} // namespace qh
