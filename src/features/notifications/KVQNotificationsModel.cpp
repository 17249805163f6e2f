/*
 * Lists the stored announcements and records when one is read or cleared. Both changes go through
 * storeState(), which saves the record and then posts a notice for other parts of the app. The
 * newness shown in a cell comes from m_newOids and not from the stored state, so it outlasts the
 * change to read.
 */
#include "features/notifications/KVQNotificationsModel.h"

#include "database/DatabaseContexts.h"
#include "features/notifications/KVQNotificationCell.h"
#include "foundation/strings/Strings.h"
#include "model/content/Notification.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/NotificationCenter.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"

namespace qh {

namespace {

// Requires an item made by loadData(), which puts the record into userInfo. The reference leads to
// that shared record, so a state set through it is seen by later calls.
Notification &announcementOf(const KVQTableItem &item) {
    return *item.userInfo.object<Notification>();
}

} // namespace

void KVQNotificationsModel::loadData() {
    didStartLoad();
    reset();
    // In SQL, IS NOT also keeps rows whose state is NULL, which a plain inequality would drop.
    const Notification::List announcements = Notification::findObjectsInDatabaseQueue(
        currentEventDatabaseQueue(), u"notification_state IS NOT :cleared ORDER BY published_at DESC"_s,
        {{"cleared", kNotificationStateCleared}});
    for (const Notification::Ptr &announcement : announcements) {
        const auto intent = std::make_shared<LFURLIntent>(announcement->kvUrl);
        const auto item = std::make_shared<KVQTableItem>(announcement->message, intent, announcement);
        item->selectable = lf_hasVisibleText(announcement->kvUrl);
        addObject(item);
        // The set is added to and not emptied on a reload, so an announcement that was unread at
        // an earlier load still shows as new.
        if (announcement->oid && announcement->notificationState == kNotificationStateUnread)
            m_newOids.insert(*announcement->oid);
    }
    didFinishLoad();
}

// Rows are displayed again and again while scrolling; the test for unread keeps that from causing
// a save and a notice each time.
void KVQNotificationsModel::markRead(IndexPath indexPath) {
    const KVQTableItemPtr item = objectAtIndexPath(indexPath);
    if (item && announcementOf(*item).notificationState == kNotificationStateUnread)
        storeState(indexPath, kNotificationStateRead);
}

// The state is stored before the row is removed, since storeState() finds the record by this index
// path.
bool KVQNotificationsModel::clear(IndexPath indexPath) {
    if (!objectAtIndexPath(indexPath) || !storeState(indexPath, kNotificationStateCleared))
        return false;
    removeObjectAtIndexPath(indexPath);
    return true;
}

// The index path must lead to an item, as it is dereferenced unchecked; both callers test that
// first.
bool KVQNotificationsModel::storeState(IndexPath indexPath, const QString &state) {
    Notification &announcement = announcementOf(*objectAtIndexPath(indexPath));
    announcement.notificationState = state;
    if (!announcement.saveInDatabaseQueue(currentEventDatabaseQueue()))
        return false;
    // Later, since the table may be in the middle of placing its rows.
    mainQueue().async([sender = static_cast<KVQTableViewModel *>(this)] {
        notifications().post(kKVQNotificationDidChangeNotificationReadCount, {}, sender);
    });
    return true;
}

Cell *KVQNotificationsModel::cellForTableView(TableView &table, IndexPath, const KVQTableItemPtr &item) {
    const Notification &announcement = announcementOf(*item);
    auto *cell = table.dequeue<KVQNotificationCell>();
    cell->setAnnouncement(announcement, m_newOids.contains(announcement.oid.value_or(QString())));
    return cell;
}

} // namespace qh
