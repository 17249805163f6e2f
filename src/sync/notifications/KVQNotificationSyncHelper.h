#pragma once

#include "model/event/Event.h"
#include "model/users/EventUser.h"
#include "model/users/User.h"
#include "sync/notifications/KVQNotificationsClient.h"

#include <atomic>
#include <mutex>

namespace qh {

/// Posted when announcements have arrived, or have been read.
inline const QString kKVQNotificationDidChangeNotificationReadCount =
    u"KVQNotificationDidChangeNotificationReadCount"_s;
/// Posted with the boxed `Event` under "event" when its package has been installed.
inline const QString kKVQDownloadFinished = u"KVQDownloadFinished"_s;

/// The application setting that holds the token of the last subscription.
inline const QString kDeviceTokenSetting = u"deviceToken"_s;
/// The event setting that holds the start of the last sync that brought something.
inline const QString kLastNotificationsSyncDateSetting = u"lastNotificationsSyncDateUTC"_s;

// The keys of a sanitized push.
inline const QString kPushMessageKey = u"message"_s;
inline const QString kPushKvUrlKey = u"kvUrl"_s;
inline const QString kPushEventOidKey = u"eventOid"_s;

/// Who may be subscribed to an event: whoever is signed in to that very event.
struct Subscribers {
    EventUser::List eventUsers;

    MaybeText userIdentForEventOid(const QString &eventOid) const;
};

/// Holds the push token, subscribes the device to events, and fetches the open event's announcements. Thread-safe.
///
/// From its first use on, it subscribes each event that is installed, and fetches afresh when the user changes.
class KVQNotificationSyncHelper {
public:
    static KVQNotificationSyncHelper &sharedInstance();

    /// Message, event oid and perhaps a route. Nothing for a push that lacks one of the first two.
    static std::optional<Value::Object> santizedDictionaryFromRemoteNotificationPayload(const Value &payload);

    MaybeText notificationsDeviceToken() const;
    void setNotificationsDeviceToken(const MaybeText &token);

    /// Without a push token, the device's identifier takes its place from now on.
    void subscribeToEvent(const QString &eventOid, const Subscribers &users);
    void unsubscribeToEvent(const QString &eventOid);
    /// These unsubscribe and, when that succeeds, subscribe again.
    void updateSubscriptionToEvents(const Event::List &events, const Subscribers &users);
    void updateSubscriptionToEvent(const QString &eventOid, const MaybeText &userIdent);

    /// Completes with whether new announcements were stored.
    void syncNotifications(std::function<void(bool success)> completion = {});
    void resetLastNotificationSyncDateAndEnqueueSync();

private:
    KVQNotificationSyncHelper();

    PushAddress addressOrDeviceIdentifier();

    mutable std::mutex m_mutex;
    MaybeText m_deviceToken;
    /// Tells a sync that the date was reset while its request was under way.
    std::atomic<int> m_resetCount = 0;
};

} // namespace qh
