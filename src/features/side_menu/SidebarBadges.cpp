/*
 * Builds the counters behind the side menu's badges and recounts them when something they depend
 * on changes. A counter is made on the main thread, where it captures its database queue, and is
 * run later on a worker by BadgeRecount. The counts then return to the main thread, where the bar
 * button adds them up and shows the total. Notices and the WaitingItems port both lead to the same
 * refresh, which merges requests that arrive during a run.
 */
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

#include <numeric>

namespace qh {

BadgeCounter SidebarBadges::unreadNotificationsCounter() {
    // The queue is looked up now and not when the count runs, so a count stays with the event that
    // was open when its counter was made.
    return [queue = currentEventDatabaseQueue()] { return int(Notification::unreadCountInDatabaseQueue(queue)); };
}

BadgeCounter SidebarBadges::pendingContactsCounter() {
    return [queue = currentAttendeeDatabaseQueue()] { return int(Contact::numberOfPendingInDatabaseQueue(queue)); };
}

BadgeCounter SidebarBadges::pendingInvitationsCounter() {
    // The flag is read when the counter is made. When it is off, a counter of zero still fills the
    // place, so lists of counters keep their length and order.
    if (!KVQFeatureFlags::attendeeAppointmentsEnabled())
        return [] { return 0; };
    return port<WaitingItems>().pendingInvitationsCounter();
}

BadgeCounter SidebarBadges::unviewedMessagesCounter() {
    return port<WaitingItems>().unviewedMessagesCounter();
}

void SidebarBadges::monitorBadgeUpdates(const Owner &owner, const Job &didChange) {
    // On a later turn, since a notice may be posted from inside a job of the database that is to be counted.
    const Job later = [owner, didChange] { mainQueue().async(owner, didChange); };
    // What a notice carries is not looked at: each of the five asks for the same full recount.
    notifications().observe({kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification,
                             kKVQUserHTTPClientUserUpdatedNotification, kKVQContactShareSync, kKVQContactShareAction,
                             kKVQNotificationDidChangeNotificationReadCount},
                            owner, [later](const Notice &) { later(); });
    port<WaitingItems>().observeChanges(owner, later);
}

// Shared by copies of a BadgeRecount, while the jobs it sends out hold it weakly, so a run under
// way does not keep it alive. The worker does not touch the two flags; they are read and written
// on the main thread, and so need no lock.
struct BadgeRecount::State {
    Owner owner;
    std::function<QList<BadgeCounter>()> counters;
    Counted didCount;
    bool isCounting = false;
    bool isStale = false;
};

BadgeRecount::BadgeRecount(const Owner &owner, std::function<QList<BadgeCounter>()> counters, Counted didCount)
    : m_state(std::make_shared<State>(owner, std::move(counters), std::move(didCount))) {}

void BadgeRecount::refresh() {
    State &state = *m_state;
    // Three calls during one run set the same flag three times, so a single extra run follows.
    if (state.isCounting) {
        state.isStale = true;
        return;
    }
    state.isCounting = true;
    state.isStale = false;
    // The counters are asked for here, before the job leaves for the worker, because they must be
    // made on the main thread.
    globalQueue().async([weak = std::weak_ptr(m_state), owner = state.owner, counters = state.counters()] {
        QList<int> counts;
        counts.reserve(counters.size());
        // An empty counter gives 0 instead of being skipped, so each count keeps the position of
        // its counter.
        for (const BadgeCounter &counter : counters)
            counts.append(counter ? counter() : 0);
        mainQueue().async(owner, [weak, counts] {
            const auto state = weak.lock();
            if (!state)
                return;
            // Cleared before didCount, so that a refresh made from inside that callback starts a
            // run at once. Such a refresh also clears isStale, and the check below then does not
            // start a second one.
            state->isCounting = false;
            state->didCount(counts);
            if (state->isStale)
                BadgeRecount(state).refresh();
        });
    });
}

KVQSidebarBarButtonItem::KVQSidebarBarButtonItem()
    : m_recount(this, &badgeCounters, [this](const QList<int> &counts) {
          // Counts of 3, 0, 2 and 1 show "6"; a total of 0 shows no number at all.
          const int count = std::accumulate(counts.begin(), counts.end(), 0);
          setBadgeValue(count > 0 ? QString::number(count) : QString());
      }) {
    setIcon(lf_bundleImageNamed(u"nav/icons/nav-directory-back.png"_s));
    setAccessibleName(u"Sidebar Bar Button"_s);
    setAction(this, [] { KVQNavigator::sharedInstance().toggleSlidingView(); });
    SidebarBadges::monitorBadgeUpdates(this, [this] { m_recount.refresh(); });
    // The first count waits for a later turn of the main queue; from then on the updates monitored
    // above bring the recounts.
    mainQueue().async(this, [this] { m_recount.refresh(); });
}

QList<BadgeCounter> KVQSidebarBarButtonItem::badgeCounters() {
    // Only the sum is used, both by the button and by calculateBadgeCount, so the order here
    // carries no meaning.
    return {SidebarBadges::unviewedMessagesCounter(), SidebarBadges::pendingInvitationsCounter(),
            SidebarBadges::pendingContactsCounter(), SidebarBadges::unreadNotificationsCounter()};
}

int KVQSidebarBarButtonItem::calculateBadgeCount() {
    int count = 0;
    for (const BadgeCounter &counter : badgeCounters())
        count += counter();
    return count;
}

} // namespace qh
