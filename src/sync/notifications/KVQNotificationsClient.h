#pragma once

#include "model/content/Notification.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// The address of this device with the push service.
struct PushAddress {
    enum class Platform {
        /// The token is the system's push token. Unless it has 64 characters, it is not sent.
        Apple,
        /// The token is the device's identifier.
        Generic
    };

    QString deviceToken;
    Platform platform = Platform::Apple;
};

/// The announcements of one list, with whether some of its elements could not be read and were passed over.
struct NotificationListing {
    Notification::List announcements;
    bool passedOver = false;
};

/// Speaks to the push service. Callbacks run on the main thread and may be empty.
class KVQNotificationsClient : public LFBaseHTTPSessionManager {
public:
    KVQNotificationsClient();

    // Without a usable token these two send nothing and call nothing. A failure is reported to the bug reporter.
    void subscribeToNotifications(const PushAddress &address, const MaybeText &userIdent, const QString &eventOid,
                                  Job success);
    void unsubscribeToNotifications(const PushAddress &address, const QString &eventOid, Job success);

    /// Completes with nothing when the request fails.
    void listNotifications(const QString &deviceToken, const QString &eventOid, const MaybeText &userIdent,
                           const QDateTime &since,
                           std::function<void(const std::optional<NotificationListing> &)> completion);
    /// Skips what is malformed, and an announcement whose oid is no id.
    static Notification::List parseNotificationsFromJSONArray(const Value::Array &elements);
};

} // namespace qh
