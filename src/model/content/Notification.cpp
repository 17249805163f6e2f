/*
 * Maps announcements to the notifications table and tells how many are unread, which is the newest
 * in a time span, and whether one's time has passed. The read state is a text column that the
 * queries test directly.
 */
#include "model/content/Notification.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "platform/Clock.h"

namespace qh {

const EntityClass &Notification::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Notification>("notifications",
                               {
                                   text("message", "message", &Notification::message),
                                   databaseDate("publishedAt", "published_at", &Notification::publishedAt),
                                   text("kvUrl", "kv_url", &Notification::kvUrl),
                                   text("notificationState", "notification_state", &Notification::notificationState),
                               },
                               {.singularJSONName = "notification"});
    return description;
}

qsizetype Notification::unreadCount() {
    return unreadCountInDatabaseQueue(currentEventDatabaseQueue());
}

qsizetype Notification::unreadCountInDatabaseQueue(const KVQDatabaseQueue &queue) {
    return KVQDatabaseQueryHelper::countForQuery(u"SELECT 1 FROM notifications WHERE notification_state = :unread"_s,
                                                 queue, {{"unread", kNotificationStateUnread}});
}

Notification::List Notification::notificationsBetween(const QDateTime &first, const QDateTime &last) {
    // The bounds take the database date style, so that BETWEEN compares them with published_at
    // like with like.
    const auto stored = [](const QDateTime &date) {
        return KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::Database, date);
    };
    // The condition carries its own ORDER BY and LIMIT: with unread announcements at 09:00 and
    // 11:00 in a span from 08:00 to 12:00, only the 11:00 one returns.
    return findObjectsInDatabaseQueue(
        currentEventDatabaseQueue(),
        u"notification_state <> 'read' AND published_at BETWEEN :firstString AND :secondString ORDER BY published_at "
        "DESC LIMIT 1"_s,
        {{"firstString", stored(first)}, {"secondString", stored(last)}});
}

bool Notification::hasAlreadyFired() const {
    // At the exact moment of publishedAt the answer is still false, as it is without a date.
    return publishedAt && Clock::now() > *publishedAt;
}

} // namespace qh
