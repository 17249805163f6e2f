#pragma once

#include "kit/controllers/BarItems.h"

namespace qh {

/// Port: what waits for the open event's user in the parts of the app that keep their own counts. Main thread only.
struct WaitingItems {
    virtual ~WaitingItems() = default;
    virtual int numberOfPendingInvitations() { return 0; }
    virtual int numberOfUnviewedMessages() { return 0; }
    /// Calls back whenever either may have changed.
    virtual void observeChanges(const Owner &, const Job &) {}
};

/// What is unread or pending in the open event.
struct SidebarBadges {
    static int unreadNotifications();
    static int pendingContacts();
    static int pendingInvitations();
    static int unviewedMessages();
    static void monitorBadgeUpdates(const Owner &owner, const Job &didChange);
};

/// The button that opens the side menu. It carries the sum of all those counts.
class KVQSidebarBarButtonItem : public BarButtonItem, public MainThreadObject {
public:
    KVQSidebarBarButtonItem();

    static int calculateBadgeCount();

private:
    void updateBadge();
};

} // namespace qh
