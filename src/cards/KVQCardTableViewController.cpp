/*
 * Shows a table of cards and answers what its cells ask and report. A tap arrives with its cell,
 * is turned into an index path and goes on to one of the two responders, which is handed this
 * controller to work with. Check-in counts come from two sources, added up when a cell asks: the
 * last numbers from the service and the check-ins still waiting here. When a down sync ends,
 * waiting check-ins that are stored as synced are dropped, so that they are not counted twice.
 */
#include "cards/KVQCardTableViewController.h"

#include "cards/KVQCardAccessoryResponder.h"
#include "cards/KVQCardViewButtonResponder.h"
#include "database/DatabaseContexts.h"
#include "detail/actions/SharingActions.h"
#include "foundation/urls/Url.h"
#include "kit/Layout.h"
#include "model/event/Event.h"
#include "model/schedule/Reminder.h"
#include "model/users/User.h"
#include "navigation/routes/Routes.h"
#include "navigation/web/KVQWebController.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/live_attributes/KVQLiveAttributesFetcher.h"
#include "sync/user_data/LFUserAggregateSyncController.h"

#include <QLayout>

namespace qh {
namespace {

constexpr int kSideMargin = 8;
constexpr int kBottomMargin = 12;
/// Keeps lines readable on a tablet.
constexpr int kMaximumTableWidth = 680;

QWidget *makeBottomMargin() {
    auto *gap = new View;
    gap->setFixedHeight(kBottomMargin);
    return gap;
}

} // namespace

// The static cast is unchecked, so the model must hold nothing but KVQCardItems. The delegate
// comes out null if the controller is not a KVQCardViewCellDelegate.
Cell *KVQCardTableViewModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    auto *delegate = dynamic_cast<KVQCardViewCellDelegate *>(controller());
    return static_cast<const KVQCardItem &>(*item).cardViewCellInTableView(table, delegate);
}

KVQCardTableViewController::KVQCardTableViewController() {
    notifications().observe(kKVQDownSyncFinished, this, [this](const Notice &) { forgetSyncedCheckIns(); });
}

QWidget *KVQCardTableViewController::loadView() {
    auto *background = new View(style::kGroupedBackground);
    auto *table = new KVQTableView(TableView::Style::Grouped);
    table->setTableFooterView(makeBottomMargin());
    fill(background, column({table}).margins(kSideMargin, 0).toWidget());
    setTableView(table);
    return background;
}

void KVQCardTableViewController::viewDidLayoutSubviews() {
    // What exceeds the maximum width is split between the two sides: a view 1000 wide gets margins
    // of 160 and a table of 680. At 690 the half is only 5, so the side margin of 8 wins.
    const int margin = std::max(kSideMargin, (view()->width() - kMaximumTableWidth) / 2);
    // The parent is the widget made from the column in loadView, so the table has to stay inside a
    // widget with a layout.
    tableView()->parentWidget()->layout()->setContentsMargins(margin, 0, margin, 0);
    KVQTableViewController::viewDidLayoutSubviews();
}

// Gives null without a model, without an item at the path and for an item without a record, so
// callers have to check.
EntityPtr KVQCardTableViewController::persistentObjectForCardAtIndexPath(IndexPath indexPath) const {
    const auto item = model() ? model()->objectAtIndexPath<KVQCardItem>(indexPath) : nullptr;
    return item ? item->persistentObject : nullptr;
}

void KVQCardTableViewController::reloadCardAtIndexPath(IndexPath indexPath) {
    if (tableView() && tableView()->isValidIndexPath(indexPath))
        tableView()->reloadItems({indexPath});
}

void KVQCardTableViewController::presentSharingControllerWithShareType(ShareType type, const EntityPtr &entity) {
    if (!KVQIsAuthenticatedUser()) {
        askToLogInForEntity(*entity);
        return;
    }
    // Without a selected event no type gets further, not even a note.
    const Event::Ptr event = Event::selectedEvent();
    if (!event || (type != ShareType::Note && event->eventSharingLevel() == SharingLevel::Off))
        return;

    if (type == ShareType::Photo) {
        LFDetailAction::detailActionWithType(DetailActionType::Photo, entity, event, this)->performFromView(view());
        return;
    }
    // A new note lights its button up.
    const auto refill = [this](const SharingComposer::Outcome &) { tableView()->reloadData(); };
    port<SharingComposer>().compose(entity, type, {}, this, guarded(this, refill));
}

void KVQCardTableViewController::cardViewButtonTapped(KVQCardViewCell &cell, KVQCardViewButton &button) {
    // The path is looked up at the moment of the tap; a cell the table cannot place is ignored.
    if (const auto indexPath = tableView()->indexPathFor(&cell))
        KVQCardViewButtonResponder::respondToPressedButton(button, *indexPath, *this);
}

void KVQCardTableViewController::accessoryControlTapped(KVQCardViewCell &cell, KVQCardAccessoryControl &control) {
    if (const auto indexPath = tableView()->indexPathFor(&cell))
        KVQCardAccessoryResponder::respondToPressedControl(control, *indexPath, *this);
}

bool KVQCardTableViewController::cardViewButtonShouldBeActive(CardButtonType type, const LFEntity &entity) {
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    switch (type) {
    case CardButtonType::Notes:
        return TesselItem::fetchNoteForEntity(entity, queue) != nullptr;
    case CardButtonType::Bookmark:
        return queue.inDatabase([&](KVQDatabase &db) { return entity.hasBookmarkInDatabase(db); });
    case CardButtonType::Reminder:
        return Reminder::reminderWithEntityRecordOid(entity.oid, queue) != nullptr;
    default:
        return false;
    }
}

qint64 KVQCardTableViewController::checkInCount(const LFEntity &session) {
    const auto isOfSession = [&](const TesselItem::Ptr &checkIn) { return checkIn->entityRecordOid == session.oid; };
    // A session the service has not reported on counts as 0. With 12 reported and one check-in
    // waiting here, the card gets 13.
    return m_checkInCounts.value(session.oid.value_or(QString())) +
           std::ranges::count_if(tesselItemsWaitingForUpsync, isOfSession);
}

void KVQCardTableViewController::fetchCheckInCounts(const QStringList &sessionOids) {
    KVQLiveAttributesFetcher::fetchLiveAttributes(
        sessionOids, this, [this](const KVQLiveAttributesFetcher::Items &items) {
            for (const KVQLiveAttributesItem &item : items) {
                // The exchange stores the new count and hands back the old one, which is 0 for a
                // session not seen before. A first count of 12 therefore refills the table, while
                // a second 12 or a first 0 does not.
                if (std::exchange(m_checkInCounts[item.oid], item.checkinCount) != item.checkinCount)
                    tableView()->reloadData();
            }
        });
}

void KVQCardTableViewController::linkButtonWasPushed(const QString &link) {
    if (link.isEmpty())
        return;
    const auto url = Url::fromString(link);
    if (const auto mail = url ? url->mailToParameterDictionary() : std::nullopt) {
        port<MailLinkHandler>().composeMail(*mail, this);
        return;
    }
    // The link is captured by value, as the reference may be gone by the time the queue runs this.
    mainQueue().async(this, [link] { KVQOpenUrl(link); });
}

void KVQCardTableViewController::forgetSyncedCheckIns() {
    // The service gives a check-in a new oid, so it is found again by its session.
    tesselItemsWaitingForUpsync.removeIf([](const TesselItem::Ptr &checkIn) {
        const TesselItem::Ptr stored = TesselItem::fetchTesselItemWithShareType(
            kTesselItemShareTypeCheckin, checkIn->entityTableName.value_or(QString()), checkIn->entityRecordOid);
        // Only a check-in that is still stored and has no sync mark goes on waiting; one that is
        // no longer stored is dropped too.
        return !stored || stored->lastSync;
    });
}

} // namespace qh
