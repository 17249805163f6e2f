/*
 * Keeps the device subscribed to events and brings the open event's announcements into its
 * database. A sync reads the selected event, the token and the date of the last sync, asks the
 * client for what is newer, stores what is not yet known, and only then moves the date on. The
 * token is shared between threads under a mutex, and a counter lets a reply notice that the date
 * was reset while it was awaited. A changed user or an installed event sets off this work through
 * notices observed from the constructor on.
 */
#include "sync/notifications/KVQNotificationSyncHelper.h"

#include "database/DatabaseContexts.h"
#include "foundation/Collections.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/http/LFWebServices.h"
#include "sync/scheduler/KVQSyncHelper.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {
namespace {

constexpr qsizetype kRowsPerTransaction = 10;
const QString kNotificationsSyncTransaction = u"notifications_down_sync"_s;

/// Answers whether there were new ones and all of them are stored. Known ones keep their read state.
bool saveNewNotifications(const Notification::List &listed, const KVQDatabaseQueue &queue) {
    // Stored announcements are left out by their oid, since saving them again would overwrite
    // their read state. This also makes it harmless when two lists overlap.
    const Notification::List fresh = lf_filter(
        listed, [&](const Notification::Ptr &item) { return !Notification::findInDatabaseQueue(queue, item->oid); });
    bool savedAll = true;
    const auto save = [&](KVQDatabase &db, bool &, const Notification::Ptr &item) {
        // The save runs before its result is joined to the flag, so an earlier failure does not
        // skip it.
        savedAll &= item->saveInDatabase(db);
    };
    // A list without anything new answers false, which syncNotifications treats like a failed
    // save: the date stays where it was.
    return !fresh.isEmpty() && queue.batchItemsInTransaction(fresh, kRowsPerTransaction, save) && savedAll;
}

} // namespace

// The first user found for the event wins. Without one the answer is nothing, and the event is
// then subscribed to without a user.
MaybeText Subscribers::userIdentForEventOid(const QString &eventOid) const {
    for (const EventUser::Ptr &eventUser : eventUsers) {
        if (eventUser->eventOid == eventOid)
            return eventUser->ident;
    }
    return std::nullopt;
}

KVQNotificationSyncHelper &KVQNotificationSyncHelper::sharedInstance() {
    // Allocated once and never destroyed, because the observers registered in the constructor hold
    // on to this object without end.
    static auto &instance = *new KVQNotificationSyncHelper;
    return instance;
}

KVQNotificationSyncHelper::KVQNotificationSyncHelper() {
    // The list is requested with the user's ident, so another user may be given other
    // announcements. The old date would hide those that are older than the last sync.
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, Owner::forever(),
                            [this](const Notice &) { resetLastNotificationSyncDateAndEnqueueSync(); });
    notifications().observe(kKVQDownloadFinished, Owner::forever(), [this](const Notice &notice) {
        // A notice without a boxed event is ignored. The users of the application database are
        // handed over together, and subscribeToEvent picks the one that belongs to this event.
        if (const Event::Ptr event = notice.userInfo["event"].object<Event>())
            subscribeToEvent(lf_coalesceString(event->oid),
                             {EventUser::allObjectsInDatabaseQueue(applicationDatabaseQueue())});
    });
}

std::optional<Value::Object>
KVQNotificationSyncHelper::santizedDictionaryFromRemoteNotificationPayload(const Value &payload) {
    const Value system = payload["aps"];
    const Value custom = payload["lf"];
    // A part that is absent is not malformed; only one that is present with another type is
    // logged. Logging does not end the call, as the tests below decide whether there is a result.
    const auto isMalformed = [](const Value &part) { return !part.isNull() && !part.isObject(); };
    if (isMalformed(payload) || isMalformed(system) || isMalformed(custom)) {
        logError("ERROR: Bad notification object received");
        logError("PAYLOAD: %@", payload);
    }
    // A push that names no event leads nowhere.
    const MaybeText eventOid = outside::id(custom["event_oid"]);
    // The alert has to be text; one given as an object yields nothing. An alert "Hi" with the
    // event oid e1 becomes message "Hi" and eventOid e1.
    if (!system["alert"].isText() || !eventOid)
        return std::nullopt;

    Value::Object push{{kPushMessageKey, system["alert"]}, {kPushEventOidKey, *eventOid}};
    // The route is optional: one of another type is dropped, and the push is kept without it.
    if (custom["kv"].isText())
        push.insert(kPushKvUrlKey, custom["kv"]);
    return push;
}

MaybeText KVQNotificationSyncHelper::notificationsDeviceToken() const {
    const std::scoped_lock lock(m_mutex);
    return m_deviceToken;
}

void KVQNotificationSyncHelper::setNotificationsDeviceToken(const MaybeText &token) {
    const std::scoped_lock lock(m_mutex);
    m_deviceToken = token;
}

PushAddress KVQNotificationSyncHelper::addressOrDeviceIdentifier() {
    // Fetched before the lock is taken, so that the mutex is not held during the call.
    const QString identifier = LFWebServices::clientDeviceUDID();
    const std::scoped_lock lock(m_mutex);
    if (!m_deviceToken)
        m_deviceToken = identifier;
    // The platform is not stored but told from the token: one equal to the device's identifier is
    // generic. Once the identifier has taken the token's place, it stays until
    // setNotificationsDeviceToken replaces it.
    return {*m_deviceToken,
            m_deviceToken == identifier ? PushAddress::Platform::Generic : PushAddress::Platform::Apple};
}

void KVQNotificationSyncHelper::subscribeToEvent(const QString &eventOid, const Subscribers &users) {
    const PushAddress address = addressOrDeviceIdentifier();
    KVQNotificationsClient().subscribeToNotifications(
        address, users.userIdentForEventOid(eventOid), eventOid, [address] {
            // Written only once the service has accepted the subscription. The callback holds its
            // own copy of the address, so the setting names the token that was registered even if
            // another has been set meanwhile.
            KVQSettingsHelper::setValue(address.deviceToken, kDeviceTokenSetting, false, SettingsType::App);
            logDebug("KVQNotificationSyncHelper: Notification registration succesful, registered with device token: %@",
                     address.deviceToken);
        });
}

void KVQNotificationSyncHelper::unsubscribeToEvent(const QString &eventOid) {
    const QString token = addressOrDeviceIdentifier().deviceToken;
    KVQNotificationsClient().unsubscribeToNotifications({token}, eventOid, [token] {
        KVQSettingsHelper::removeSettingForKey(kDeviceTokenSetting, SettingsType::App);
        logDebug("KVQNotificationSyncHelper: Notification unregistration succesful, registered with device token: %@",
                 token);
    });
}

void KVQNotificationSyncHelper::updateSubscriptionToEvents(const Event::List &events, const Subscribers &users) {
    for (const Event::Ptr &event : events) {
        // An event without an oid cannot be named to the service and is passed over.
        if (event->oid)
            updateSubscriptionToEvent(*event->oid, users.userIdentForEventOid(*event->oid));
    }
}

void KVQNotificationSyncHelper::updateSubscriptionToEvent(const QString &eventOid, const MaybeText &userIdent) {
    const PushAddress address{lf_coalesceString(notificationsDeviceToken())};
    // The new subscription is sent from the success callback of the old one's removal, so the two
    // cannot overtake each other. If the removal fails, nothing further is sent.
    KVQNotificationsClient().unsubscribeToNotifications(address, eventOid, [address, eventOid, userIdent] {
        KVQNotificationsClient().subscribeToNotifications(address, userIdent, eventOid, [address] {
            logDebug("KVQNotificationSyncHelper: Notification update successful.  Registered with device token: %@",
                     address.deviceToken);
        });
    });
}

void KVQNotificationSyncHelper::syncNotifications(std::function<void(bool success)> completion) {
    // Lets the paths below complete without asking each time whether the caller gave a callback.
    const auto complete = [completion = std::move(completion)](bool success) {
        if (completion)
            completion(success);
    };
    const MaybeText eventOid = Event::selectedEventOid();
    const MaybeText token = notificationsDeviceToken();
    if (!eventOid || !token)
        return complete(false);

    // Remembered before the date is read, and compared when the reply arrives.
    const int resetCount = m_resetCount;
    const UserPtr user = User::eventUser();
    // Without a stored date the request reaches back to the distant past and so asks for the whole
    // list.
    const QDateTime since =
        KVQSyncHelper::fetchSyncEventSetting(kLastNotificationsSyncDateSetting).value_or(KVQSyncHelper::distantPast());
    KVQBugReporterManager::sharedInstance().transactionStartedWithIdentifier(kNotificationsSyncTransaction);
    KVQNotificationsClient().listNotifications(
        *token, *eventOid, user ? user->ident() : std::nullopt, since,
        [this, eventOid, resetCount, complete, start = Clock::now()](const std::optional<NotificationListing> &listed) {
            KVQBugReporterManager &reporter = KVQBugReporterManager::sharedInstance();
            // The user may have opened another event since the request. This must be tested before
            // saving, because the queue and the date setting belong to the event that is open now.
            if (!listed || eventOid != Event::selectedEventOid() ||
                !saveNewNotifications(listed->announcements, currentEventDatabaseQueue())) {
                reporter.transactionFailedWithIdentifier(kNotificationsSyncTransaction, u"unknown_reason"_s);
                return complete(false);
            }
            // The ones read are kept; but the date stays, so that the one passed over is listed again.
            if (listed->passedOver) {
                logError("Kept the date of the announcements, one of which could not be read.");
                reporter.transactionFailedWithIdentifier(kNotificationsSyncTransaction, u"unknown_reason"_s);
            } else {
                reporter.transactionCompletedWithIdentifier(kNotificationsSyncTransaction);
                // If the count was 3 at the start and is 4 now, the date was reset meanwhile.
                // Writing the start time would undo that reset, and the older announcements would
                // not be listed again.
                if (resetCount == m_resetCount)
                    KVQSyncHelper::persistSyncEventSetting(kLastNotificationsSyncDateSetting, start);
            }
            // Also posted when an element was passed over, since new announcements have been
            // stored by then.
            notifications().post(kKVQNotificationDidChangeNotificationReadCount);
            complete(!listed->passedOver);
        });
}

void KVQNotificationSyncHelper::resetLastNotificationSyncDateAndEnqueueSync() {
    logDebug("resetLastNotificationSyncDate");
    // Counted before the date is written, so that a reply checking in between already leaves the
    // date alone.
    ++m_resetCount;
    KVQSyncHelper::persistSyncEventSetting(kLastNotificationsSyncDateSetting, KVQSyncHelper::distantPast());
    port<ProcessRunner>().runProcess(kKVQNotificationSync);
}

} // namespace qh
