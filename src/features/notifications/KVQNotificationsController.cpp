/*
 * Connects the announcements model to the table: it loads on each appearance, marks rows as read
 * while they are displayed, and opens or clears them on request. Changes made through the model
 * come back as a read-count notice, which is ignored when this model sent it.
 */
#include "features/notifications/KVQNotificationsController.h"

#include "features/notifications/KVQNotificationsModel.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/Localization.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "navigation/routes/LFURLIntent.h"
#include "platform/NotificationCenter.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"

namespace qh {

// The base class and m_announcements share one model; the typed pointer is kept for markRead() and
// clear().
KVQNotificationsController::KVQNotificationsController() : m_announcements(std::make_shared<KVQNotificationsModel>()) {
    setTitle(QuillhavenStrings::NotificationsViewTitle());
    setModel(m_announcements);
}

void KVQNotificationsController::viewDidLoad() {
    tableView()->setSeparatorColor(style::kSeparator);
    // Marking a row as read posts this notice too, and reloading for it would rebuild the list
    // while the user scrolls. Off screen nothing is done, as viewWillAppear() loads anyway.
    notifications().observe(kKVQNotificationDidChangeNotificationReadCount, this, [this](const Notice &notice) {
        if (isOnScreen() && notice.sender != model().get())
            model()->loadData();
    });
}

void KVQNotificationsController::viewWillAppear(bool animated) {
    KVQSwipeToDeleteTableViewController::viewWillAppear(animated);
    model()->loadData();
}

void KVQNotificationsController::tableViewModelDidFinishLoad(KVQTableViewModel &) {
    tableView()->reloadData();
    updateEmptySet();
}

void KVQNotificationsController::willDisplayCell(TableView &, Cell *, IndexPath indexPath) {
    m_announcements->markRead(indexPath);
}

void KVQNotificationsController::didSelectRow(TableView &, IndexPath indexPath) {
    if (const KVQTableItemPtr item = model()->objectAtIndexPath(indexPath))
        item->intent->runActionWithPresenter(LFIntentPresenter());
}

QString KVQNotificationsController::titleForDeleteButton(TableView &, IndexPath) {
    return localizedString(u"Clear"_s);
}

// The model drops the row first and the table is then told of the same index path, so their row
// counts agree. If the change was not stored, both stay as they are.
void KVQNotificationsController::cellExecuteDeleteAction(IndexPath indexPath) {
    if (!m_announcements->clear(indexPath))
        return;
    Changeset changes;
    changes.removedIndexPaths = {indexPath};
    tableView()->applyChanges(changes);
    updateEmptySet();
}

// Also called after a deletion, which changes the table directly and does not pass through
// tableViewModelDidFinishLoad().
void KVQNotificationsController::updateEmptySet() {
    using namespace LFLocalizationAndAccessibilityManager;
    if (model()->rowCount() > 0)
        removeEmptySetView();
    else
        showEmptySetViewWithTitle(ActivityFeedNotificationsEmptySetTitle(), ActivityFeedNotificationsEmptySetMessage(),
                                  Image::glyph(u"bell-outline"_s, 64));
}

} // namespace qh
