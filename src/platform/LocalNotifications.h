#pragma once

#include "platform/Dispatch.h"
#include "platform/Signal.h"
#include "platform/Timer.h"
#include "platform/Value.h"

#include <QDateTime>
#include <mutex>

namespace qh {

/// A message that the app leaves for the user, to be shown at a set time.
struct LocalNotification {
    QDateTime fireDate;
    QString alertBody;
    /// The title of the button that opens it.
    QString alertAction{};
    /// Only what a property list can hold.
    Value::Object userInfo{};

    friend bool operator==(const LocalNotification &, const LocalNotification &) = default;
};

/// Port: the desktop's notifications. Main thread only.
struct DesktopNotifier {
    virtual ~DesktopNotifier() = default;
    /// One of the callbacks may follow: `opened` when the user clicks it, `failed` when it cannot be shown.
    virtual void show(const LocalNotification &, Job /*opened*/, Job failed) { failed(); }
};

/// Shows notifications with the desktop's "notify-send".
class NotifySendNotifier : public DesktopNotifier {
public:
    void show(const LocalNotification &notification, Job opened, Job failed) override;
};

/// Keeps the scheduled notifications in the home, and fires each once: into the app while that is active, and onto the
/// desktop otherwise. What fell due while the app was not running fires when delivery starts. Thread-safe.
class LocalNotificationStore {
public:
    using Filter = std::function<bool(const LocalNotification &)>;

    /// The earliest first.
    QList<LocalNotification> scheduledLocalNotifications() const;

    void schedule(const LocalNotification &notification) { replace({}, {notification}); }
    void cancel(const Filter &filter) { replace(filter, {}); }
    /// Cancels those that match and schedules the others, in one step.
    void replace(const Filter &filter, const QList<LocalNotification> &replacements);

    /// Nothing fires before this. Main thread only.
    void startDelivering();

    /// On the main thread: one fired while the app was active, or the user opened it on the desktop.
    Signal<LocalNotification> received;

private:
    void loadIfHomeChanged() const;
    void save() const;
    void armTimer();
    void fireDue();
    std::optional<LocalNotification> takeDue();
    void deliver(const LocalNotification &notification);

    mutable std::mutex m_mutex;
    mutable QString m_path;
    mutable QList<LocalNotification> m_scheduled;
    bool m_isDelivering = false;
    Timer m_timer;
    Lifetime m_lifetime;
};

LocalNotificationStore &localNotifications();

} // namespace qh
