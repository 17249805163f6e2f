#pragma once

#include "kit/controllers/BarItems.h"

namespace qh {

/// One badge's count, made on the main thread from what is open there, and run on any thread: it may wait for a
/// database.
using BadgeCounter = std::function<int()>;

/// Port: what waits for the open event's user in the parts of the app that keep their own counts. Its counters are
/// made on the main thread.
struct WaitingItems {
    virtual ~WaitingItems() = default;
    virtual BadgeCounter pendingInvitationsCounter() {
        return [] { return 0; };
    }
    virtual BadgeCounter unviewedMessagesCounter() {
        return [] { return 0; };
    }
    /// Calls back whenever either may have changed.
    virtual void observeChanges(const Owner &, const Job &) {}
};

/// What is unread or pending in the open event. The counts wait for their databases; screens count through
/// `BadgeRecount`, off the main thread.
struct SidebarBadges {
    static int unreadNotifications() { return unreadNotificationsCounter()(); }
    static int pendingContacts() { return pendingContactsCounter()(); }
    static int pendingInvitations() { return pendingInvitationsCounter()(); }
    static int unviewedMessages() { return unviewedMessagesCounter()(); }

    static BadgeCounter unreadNotificationsCounter();
    static BadgeCounter pendingContactsCounter();
    static BadgeCounter pendingInvitationsCounter();
    static BadgeCounter unviewedMessagesCounter();

    /// Calls back on the main thread whenever a count may have changed.
    static void monitorBadgeUpdates(const Owner &owner, const Job &didChange);
};

/// Counts badges on a worker whenever one may have changed, one run at a time: what changes while a run is under way
/// makes one more run once it has answered, however often it changes. Each run's counts come to the main thread.
class BadgeRecount {
public:
    using Counted = std::function<void(const QList<int> &)>;

    /// `counters` is asked on the main thread at the start of each run; `didCount` hears their counts in their order.
    /// Neither is called once the owner is gone.
    BadgeRecount(const Owner &owner, std::function<QList<BadgeCounter>()> counters, Counted didCount);

    /// Counts now, or after the run under way.
    void refresh();

private:
    struct State;
    explicit BadgeRecount(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::shared_ptr<State> m_state;
};

/// The button that opens the side menu. It carries the sum of all those counts.
class KVQSidebarBarButtonItem : public BarButtonItem, public MainThreadObject {
public:
    KVQSidebarBarButtonItem();

    /// Waits for the databases; the button itself counts off the main thread.
    static int calculateBadgeCount();

private:
    static QList<BadgeCounter> badgeCounters();

    BadgeRecount m_recount;
};

} // namespace qh
