#pragma once

#include "model/schedule/Reminder.h"

namespace qh {

// The user info of a local notification. A reminder's has the first four, a beacon message's the event and the last.
inline const QString kNotificationReminderOidKey = u"reminderOid"_s;
inline const QString kNotificationEntityRecordOidKey = u"entityRecordOid"_s;
inline const QString kNotificationEventOidKey = u"eventOid"_s;
inline const QString kNotificationNavigationUrlKey = u"navigationUrl"_s;
inline const QString kNotificationBeaconUrlKey = u"beaconURL"_s;

/// Keeps the selected event's reminders and their local notifications in step. It has no state, and works on the
/// caller's thread; only the forms that take a database may be used inside a database job.
class KVQReminderManager {
public:
    /// For all events together.
    static constexpr int kMaxScheduledNotifications = 64;

    /// Aims the reminder, or a new one for null, that many seconds before the start, whatever their sign. Nothing is
    /// saved. At the limit a new one is refused: the user is told, and the answer is null.
    Reminder::Ptr createOrUpdateReminder(Reminder::Ptr reminder, const KVQRemindable &remindable, double offset) const;

    /// Replaces the reminder's notification; a time that has passed gets none. Null is ignored, here and below.
    void persistReminderAndScheduleNotification(const Reminder::Ptr &reminder, KVQDatabase &db) const;
    void persistReminderAndScheduleNotification(const Reminder::Ptr &reminder, const KVQDatabaseQueue &queue) const;

    void deleteReminder(Reminder &reminder, KVQDatabase &db) const;
    void deleteReminder(const Reminder::Ptr &reminder, const KVQDatabaseQueue &queue) const;

    /// Lets every reminder follow its record, keeping the lead time. Answers the number of reminders.
    int syncLocalNotificationsWithReminders() const;

    /// The database of any downloaded event, open or not; empty for another.
    static KVQDatabaseQueue databaseQueueForEventOid(const MaybeText &eventOid);
    static Reminder::Ptr findByOid(const MaybeText &oid, const MaybeText &eventOid);
    /// Those that fire in the same minute, itself included.
    static Reminder::List remindersOccuringSimultaneouslyWithReminderByOid(const MaybeText &oid,
                                                                           const MaybeText &eventOid);
};

} // namespace qh
