/*
 * Joins the app's libraries at start-up by registering, for each interface that a library asks
 * for, an adapter that forwards to the class doing the work. Most adapters look up a shared object
 * or the selected event at the moment of the call, so they follow the app as events open and
 * close. Two keep something between calls: the event shell holds the delegate and its launcher,
 * and the join offer holds the relays that carry a policy's outcome to its listener. The install
 * function also runs the other wiring functions and registers the requests that are retried after
 * being offline.
 */
#include "app/wiring/ShellPorts.h"

#include "app/KVQAppDelegate.h"
#include "app/Quillhaven.h"
#include "app/wiring/EventServicePorts.h"
#include "app/wiring/MessagingPorts.h"
#include "app/wiring/NearbyPorts.h"
#include "database/DatabaseContexts.h"
#include "detail/actions/AttendeeActions.h"
#include "detail/sharing/KVQMailComposeManager.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "events/launch/EventShell.h"
#include "features/agenda/editor/PushedMeetingEditor.h"
#include "features/appointments/AppointmentScreens.h"
#include "features/attendees/KVQAttendeeListPolicy.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "features/feed/KVQSocialContentViewController.h"
#include "features/home/access/KVQUserAccessPolicy.h"
#include "features/maps/KVQCardMaps.h"
#include "features/photos/camera/KVQCameraViewController.h"
#include "features/photos/sharing/KVQSharingController.h"
#include "features/side_menu/SidebarBadges.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "messaging/KVQMessagingManager.h"
#include "model/ModelSetup.h"
#include "model/event/Event.h"
#include "model/schedule/KVQMyScheduleInvitation.h"
#include "model/users/AccountPorts.h"
#include "model/users/User.h"
#include "navigation/NavigationPorts.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/LFEventLaunchIntent.h"
#include "navigation/screens/BarButtons.h"
#include "platform/AddressBook.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/feed/KVQSocialContentHTTPClient.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "sync/leads/KVQMyBadgeManager.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

namespace qh {
namespace {

// Splits the shell's requests between three targets: the launcher opens, closes and removes
// events, the app object shows the directory, and the delegate locks the app down. Delegate and
// launcher are held by reference, so both must outlive this object.
class DelegateShell final : public EventShell {
public:
    explicit DelegateShell(KVQAppDelegate &delegate) : m_delegate(delegate), m_launcher(delegate.eventLauncher()) {}

    void launchEvent(const Event::Ptr &event, Job completion) override { m_launcher.launchEvent(event, completion); }
    bool isLaunchingEvent() const override { return m_launcher.isLaunching(); }
    void closeCurrentEvent(Job completion) override { m_launcher.closeCurrentEvent(completion); }
    void closeEvent(Job guideClosed, Job contextCleared) override {
        m_launcher.closeEvent(guideClosed, contextCleared);
    }
    void removeEventWithOid(const QString &oid) override { m_launcher.removeEventWithOid(oid); }
    void launchEventDirectory() override { Quillhaven::sharedInstance().launchEventDirectory(); }
    void lockdownApplication() override { m_delegate.lockdownApplication(); }

private:
    KVQAppDelegate &m_delegate;
    EventLauncher &m_launcher;
};

struct AppBackgroundManagers final : BackgroundManagers {
    std::shared_ptr<KVQBackgroundManager> appBackgroundManager() override {
        return Quillhaven::sharedInstance().appBackgroundManager();
    }
    std::shared_ptr<KVQBackgroundManager> eventBackgroundManager() override {
        return Quillhaven::sharedInstance().eventBackgroundManager();
    }
};

struct PushSubscriptions final : PushRegistration {
    void updateRegistrationForNotifications() override { Quillhaven::updateRegistrationForNotifications(); }
    void updateRegistrationForNotificationsForEvent(const QString &eventOid, const MaybeText &userIdent) override {
        // Subscriptions for a single event go through the sync helper, whereas the registration as
        // a whole belongs to the app object.
        KVQNotificationSyncHelper::sharedInstance().updateSubscriptionToEvent(eventOid, userIdent);
    }
};

// Serves two interfaces and is installed once for each. It has no fields, so nothing depends on
// whether both reach the same object.
struct Directory final : DirectoryUserData, DirectoryDownloads {
    void clearUserData() override {
        LFPerformOnMainThread([] { KVQEventModuleManager::sharedInstance().clearUserData(); });
    }
    void downloadEvent(const Event::Ptr &event) override {
        // The directory screen may not exist; the download request is then dropped without a word
        // to the caller.
        if (const auto &directory = Quillhaven::sharedInstance().eventDirController())
            directory->downloadEvent(event, true);
    }
};

struct BadgedSideMenuButton final : SideMenuButton {
    BarButtonItemPtr sidebarBarButtonItem() override { return std::make_shared<KVQSidebarBarButtonItem>(); }
};

/// The invitations and chat messages that wait for the open event's user.
struct PendingInvitations final : WaitingItems {
    // Returns a function that counts anew at each call, but for the user and database that were
    // current when it was made. After a change of event, a caller needs a new counter to see the
    // new event's invitations.
    BadgeCounter pendingInvitationsCounter() override {
        const Event::Ptr event = Event::selectedEvent();
        const UserPtr user = event ? event->user() : nullptr;
        const MaybeText ident = user ? user->ident() : std::nullopt;
        // Invitations are looked up by the user's ident, which can be missing even when there is a
        // user. The caller still gets a working counter, one that answers zero.
        if (!ident)
            return [] { return 0; };
        return [ident = *ident, queue = currentEventDatabaseQueue()] {
            return int(KVQMyScheduleInvitation::numberOfPendingInvitations(ident, queue));
        };
    }
    BadgeCounter unviewedMessagesCounter() override {
        const Event::Ptr event = Event::selectedEvent();
        const UserPtr user = event ? event->user() : nullptr;
        if (!user)
            return [] { return 0; };
        // Messages are counted by the user's oid, not the ident used for invitations. The
        // manager's counter is fetched once here, and each call then asks it for the current
        // number.
        return [count = KVQMessagingManager::sharedInstance().unviewedMessagesCounter(user->oid())] {
            return int(count());
        };
    }
    void observeChanges(const Owner &owner, const Job &changed) override {
        // Anything that can alter either count is listed here: invitation status, user updates,
        // synced invitees, and messages received, synced, stored or read. A new source of waiting
        // items needs its notification added, or the badge would stay at the old number until
        // another one arrives. The listener isn't told which notification it was, so it has to
        // recount both.
        notifications().observe(
            {kKVQMyScheduleInvitationStatusDidChangeNotification, kKVQUserHTTPClientUserUpdatedNotification,
             kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification,
             kKVQMessagingManagerDidReceiveMessageNotification, kKVQMessagingManagerDidSyncMessagesNotification,
             kKVQMessagingManagerDidStoreMessageNotification, kKVQMessagingManagerDidUpdateLastAccessDateNotification,
             kKVQMessagingManagerDidLoadConnectionsForUserNotification},
            owner, [changed](const Notice &) { changed(); });
    }
};

/// The detail actions, cards and meeting invitees offer the join through the attendee list's own policy.
struct AttendeeListJoinOffer final : AttendeeListAccess {
    /// Passes the policy's outcome on to a listener, for as long as that policy may tell one.
    struct Relay final : KVQAttendeeListPolicyDelegate {
        explicit Relay(AttendeeListJoinListener &listener) : listener(&listener) {}
        void attendeeListPolicyDidJoinAttendeeList(KVQAttendeeListPolicy &) override {
            // The prompt may be answered after the listener has gone. The reference then yields
            // null and the outcome is dropped.
            if (AttendeeListJoinListener *heard = listener.get())
                heard->attendeeListDidJoin();
        }
        void attendeeListPolicyDidCancelJoiningAttendeeList(KVQAttendeeListPolicy &) override {
            if (AttendeeListJoinListener *heard = listener.get())
                heard->attendeeListJoinDidCancel();
        }
        DelegateRef<AttendeeListJoinListener> listener;
    };

    void presentRestrictedDialog(const std::shared_ptr<Event> &event) override {
        // Nobody is told the outcome in this form; the policy is shown without a delegate. A null
        // event shows nothing.
        if (event)
            std::make_shared<KVQAttendeeListPolicy>(false, event->user(), event)->presentRestrictedDialog();
    }

    void presentRestrictedDialog(const std::shared_ptr<Event> &event, AttendeeListJoinListener &listener) override {
        if (!event)
            return;
        // A relay lives until its listener has gone; the policy only points at it.
        std::erase_if(m_relays, [](const std::unique_ptr<Relay> &relay) { return !relay->listener.get(); });
        const auto policy = std::make_shared<KVQAttendeeListPolicy>(false, event->user(), event);
        // Each request adds a relay, so a listener that asks three times has three of them until
        // it goes and a later request clears them out. They are held through pointers because the
        // policy keeps a relay's address, which must stay the same when the vector grows.
        policy->setDelegate(m_relays.emplace_back(std::make_unique<Relay>(listener)).get());
        policy->presentRestrictedDialog();
    }

    std::vector<std::unique_ptr<Relay>> m_relays;
};

/// The two feeds of the open event: the user's own, and everybody's.
struct FeedLists final : SocialListFactory {
    std::shared_ptr<SocialListController> makeSocialList(FeedType type) override {
        // The event is read when the list is made, so a list made earlier keeps the event it was
        // given.
        return KVQSocialContentViewController::socialListForFeed(type, Event::selectedEvent());
    }
};

/// The app's own question before the first export to the address book.
struct AddressBookPrompt final : AddressBookPermissionPrompt {
    // Each button gives one answer, and the callback is copied into both because the alert is
    // answered after this function has returned.
    void askForAccess(std::function<void(bool granted)> answer) override {
        const AlertPtr alert = lf_alertWithTitle(QuillhavenStrings::AddressBookAccessPromptTitle(),
                                                 QuillhavenStrings::AddressBookAccessPromptMessage());
        alert->addCancelButton(QuillhavenStrings::AddressBookAccessDontAllow(), [answer] { answer(false); });
        alert->addButton(QuillhavenStrings::AddressBookAccessAllow(), [answer] { answer(true); });
        lf_enqueue(alert);
    }
};

/// The user aggregate's badge goes to a manager that keeps it with its code.
struct StoredBadge final : BadgeKeeper {
    void persistAggregateBadge(const Value &badge, const MaybeText &userOid, const QString &eventOid) override {
        // A new manager is created for each badge, so nothing is carried over here from one badge
        // to the next.
        std::make_shared<KVQMyBadgeManager>()->persistAggregateBadge(badge, userOid, eventOid);
    }
};

} // namespace

// Adapters have to be registered before code asks for their interface, so this belongs early in
// start-up. The delegate is kept by reference in the event shell and must outlive it.
void installShellPorts(KVQAppDelegate &delegate) {
    installModel();
    installAccountService();
    installNavigationPorts();
    installEventServicePorts();
    installPort<EventShell, DelegateShell>(delegate);
    installPort<BackgroundManagers, AppBackgroundManagers>();
    installPort<PushRegistration, PushSubscriptions>();
    // One adapter class answers for both directory interfaces, and each needs its own
    // registration.
    installPort<DirectoryUserData, Directory>();
    installPort<DirectoryDownloads, Directory>();
    installPort<EventAccessCheck, UserAccessCheck>();
    installPort<MailLinkHandler, ComposingMailLinkHandler>();
    installPort<SideMenuButton, BadgedSideMenuButton>();
    installPort<WaitingItems, PendingInvitations>();
    installPort<MeetingEditor, PushedMeetingEditor>();
    installPort<InvitationPages, PushedInvitationPages>();
    installPort<InviteeScreens, PushedInviteeScreens>();
    installPort<AttendeeListAccess, AttendeeListJoinOffer>();
    installPort<AddressBookPermissionPrompt, AddressBookPrompt>();
    installPort<SocialListFactory, FeedLists>();
    installPort<SharingComposer, KVQSharingComposerPort>();
    installPort<FeedComposer, KVQFeedComposerPort>();
    installPort<Camera, KVQCameraPort>();
    installPort<BadgeKeeper, StoredBadge>();
    installPort<CardMapProvider, KVQCardMaps>();
    // These three calls register with the offline machinery instead of installing an interface.
    // Request types that should survive being offline are made known here, before the app begins
    // its work.
    KVQSocialContentHTTPClient::registerOfflineRetries();
    KVQLeadGatheringManager::registerWithOfflineRequestCache();
    KVQMyBadgeManager::registerWithOfflineRequestCache();
    // The chat's start-up is queued by this call, and the nearby services wait for a separate one,
    // so neither begins while ports are still being installed.
    installMessagingPorts();
    installNearbyPorts();
}

} // namespace qh
