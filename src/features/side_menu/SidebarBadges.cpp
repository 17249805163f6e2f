#include "features/side_menu/SidebarBadges.h"

#include "database/DatabaseContexts.h"
#include "foundation/KVQFeatureFlags.h"
#include "model/content/Notification.h"
#include "model/people/Contact.h"
#include "navigation/KVQNavigator.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/contacts/ContactSharing.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/images/Images.h"

namespace qh {

int SidebarBadges::unreadNotifications() {
    return int(Notification::unreadCount());
}

int SidebarBadges::pendingContacts() {
    return int(Contact::numberOfPendingInDatabaseQueue(currentAttendeeDatabaseQueue()));
}

int SidebarBadges::pendingInvitations() {
    return KVQFeatureFlags::attendeeAppointmentsEnabled() ? port<WaitingItems>().numberOfPendingInvitations() : 0;
}

int SidebarBadges::unviewedMessages() {
    return port<WaitingItems>().numberOfUnviewedMessages();
}

void SidebarBadges::monitorBadgeUpdates(const Owner &owner, const Job &didChange) {
    // On a later turn, since a notice may be posted from inside a job of the database that is to be counted.
    const Job later = [owner, didChange] { mainQueue().async(owner, didChange); };
    notifications().observe({kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification,
                             kKVQUserHTTPClientUserUpdatedNotification, kKVQContactShareSync, kKVQContactShareAction,
                             kKVQNotificationDidChangeNotificationReadCount},
                            owner, [later](const Notice &) { later(); });
    port<WaitingItems>().observeChanges(owner, later);
}

KVQSidebarBarButtonItem::KVQSidebarBarButtonItem() {
    setIcon(lf_bundleImageNamed(u"nav/icons/nav-directory-back.png"_s));
    setAccessibleName(u"Sidebar Bar Button"_s);
    setAction(this, [] { KVQNavigator::sharedInstance().toggleSlidingView(); });
    SidebarBadges::monitorBadgeUpdates(this, [this] { updateBadge(); });
    mainQueue().async(this, [this] { updateBadge(); });
}

int KVQSidebarBarButtonItem::calculateBadgeCount() {
    return SidebarBadges::unviewedMessages() + SidebarBadges::pendingInvitations() + SidebarBadges::pendingContacts() +
           SidebarBadges::unreadNotifications();
}

void KVQSidebarBarButtonItem::updateBadge() {
    const int count = calculateBadgeCount();
    setBadgeValue(count > 0 ? QString::number(count) : QString());
}

} // namespace qh
