#pragma once

#include "database/LFSyncAggregateDataObject.h"

namespace qh {

inline const QString kNotificationStateUnread = u"unread"_s;
inline const QString kNotificationStateRead = u"read"_s;
/// The user has removed it from the list.
inline const QString kNotificationStateCleared = u"cleared"_s;

/// An announcement from the organiser.
class Notification : public Entity<Notification, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// Of the current event.
    static qsizetype unreadCount();
    static qsizetype unreadCountInDatabaseQueue(const KVQDatabaseQueue &queue);
    /// At most one: the current event's newest of that span, bounds included, that has not been read.
    static List notificationsBetween(const QDateTime &first, const QDateTime &last);

    MaybeText message;
    std::optional<QDateTime> publishedAt;
    /// The route that a tap opens; may be empty.
    MaybeText kvUrl;
    MaybeText notificationState = kNotificationStateUnread;

    bool hasAlreadyFired() const;
};

} // namespace qh
