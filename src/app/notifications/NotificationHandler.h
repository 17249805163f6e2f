#pragma once

#include "platform/LocalNotifications.h"

#include <QHash>

namespace qh {

class Event;
class Reminder;

/// What the notification handler needs of the application's delegate.
struct NotificationHandlerDelegate {
    virtual ~NotificationHandlerDelegate() = default;
    /// Whether start-up has finished, and the app is not locked.
    virtual bool isReady() const = 0;
    /// Replaces the job that waits for that.
    virtual void setPauseLaunchBlock(Job block) = 0;
    /// Opens the route in that event, which is launched if need be. The event may be null.
    virtual void dispatchToEvent(const std::shared_ptr<Event> &event, const MaybeText &url) = 0;
};

/// Turns pushes, reminders and beacon messages into alerts and navigation. It listens to `localNotifications()`, whose
/// delivery the delegate starts once it is ready. Main thread only.
class NotificationHandler : public MainThreadObject {
public:
    /// Where a notification leads.
    struct Destination {
        MaybeText eventOid;
        MaybeText url;
    };

    explicit NotificationHandler(NotificationHandlerDelegate &delegate);

    /// Asks while the app is active. While it is inactive the user has tapped the push, which then opens once the app
    /// becomes active.
    void didReceiveRemoteNotification(const Value &payload);
    void handleLocalNotification(const LocalNotification &notification);

    /// For a start from a notification, which opens without asking. The push is reported as viewed.
    static Destination openPush(const Value &payload);
    static Destination destinationOf(const LocalNotification &notification);

private:
    void dispatch(const Destination &destination);
    void dispatchBufferedPush();
    void showPushAlert(const QString &message, const Destination &destination);
    void showReminderAlert(const LocalNotification &notification);
    void showGroupAlert(const LocalNotification &notification, const QList<std::shared_ptr<Reminder>> &group);

    NotificationHandlerDelegate &m_delegate;
    std::optional<Destination> m_bufferedPush;
    /// The reminders that an alert already stands for, each with its time: one that is set anew must show again.
    QHash<QString, QDateTime> m_simultaneousReminders;
};

} // namespace qh
