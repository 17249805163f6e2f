#include "events/services/KVQReminderManager.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "platform/DateFormatter.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {

namespace {

void logReminderMetric(const Reminder &reminder, double offset, const QString &action) {
    const bool isSession = reminder.entityTableName == kSerializableActivityTableName;
    KVQMetricsManager::sharedInstance().logCountedMetric(
        u"event_reminder_set"_s, Value::Object{{u"context"_s, isSession ? u"detail"_s : u"schedule_view"_s},
                                               {u"entity_table_name"_s, reminder.entityTableName.value_or(QString())},
                                               {u"entity_oid"_s, reminder.entityRecordOid.value_or(QString())},
                                               {u"time_offset"_s, std::abs(offset)},
                                               {u"action"_s, action}});
}

void warnAboutLimit() {
    LFPerformOnMainThread([] {
        port<AlertPresenter>().showAlert(
            QuillhavenStrings::Warning(),
            formatText(QuillhavenStrings::ReminderCountLimitMessage(), KVQReminderManager::kMaxScheduledNotifications));
    });
}

void save(Reminder &reminder, KVQDatabase &db) {
    if (MaybeError error; !reminder.saveInDatabase(db, &error))
        logError("persistReminderAndScheduleNotification Unable to save reminder: %@", error);
}

/// One, or none when its time has passed.
QList<LocalNotification> notificationsFor(const Reminder &reminder, const QDateTime &now) {
    if (!reminder.fireDate || *reminder.fireDate <= now)
        return {};
    return {{.fireDate = *reminder.fireDate,
             .alertBody = reminder.reminderText.value_or(QString()),
             .alertAction = QuillhavenStrings::AppDelegateViewDetails(),
             .userInfo = {{kNotificationReminderOidKey, reminder.oid},
                          {kNotificationEntityRecordOidKey, reminder.entityRecordOid},
                          {kNotificationEventOidKey, reminder.eventOid ? reminder.eventOid : Event::selectedEventOid()},
                          {kNotificationNavigationUrlKey, reminder.detailURL()}}}};
}

LocalNotificationStore::Filter belongingTo(const Reminder &reminder) {
    return [oid = reminder.oid](const LocalNotification &notification) {
        return oid && notification.userInfo[kNotificationReminderOidKey].asText() == oid;
    };
}

} // namespace

Reminder::Ptr KVQReminderManager::createOrUpdateReminder(Reminder::Ptr reminder, const KVQRemindable &remindable,
                                                         double offset) const {
    if (!reminder) {
        if (localNotifications().scheduledLocalNotifications().size() >= kMaxScheduledNotifications) {
            warnAboutLimit();
            return nullptr;
        }
        const LFEntity &entity = remindable.remindableEntity();
        reminder = Reminder::reminderWithTableName(entity.dbTableName(), entity.oid);
        reminder->eventOid = Event::selectedEventOid();
        logReminderMetric(*reminder, offset, u"created"_s);
    }
    reminder->aimAt(remindable, offset);
    return reminder;
}

void KVQReminderManager::persistReminderAndScheduleNotification(const Reminder::Ptr &reminder, KVQDatabase &db) const {
    if (!reminder) {
        logDebug("Couldn't schedule reminder, activity or offset missing");
        return;
    }
    save(*reminder, db);
    localNotifications().replace(belongingTo(*reminder), notificationsFor(*reminder, Clock::now()));
}

void KVQReminderManager::persistReminderAndScheduleNotification(const Reminder::Ptr &reminder,
                                                                const KVQDatabaseQueue &queue) const {
    queue.inDatabase([&](KVQDatabase &db) { persistReminderAndScheduleNotification(reminder, db); });
}

void KVQReminderManager::deleteReminder(Reminder &reminder, KVQDatabase &db) const {
    logReminderMetric(reminder, reminder.offset(), u"removed"_s);
    localNotifications().cancel(belongingTo(reminder));
    if (MaybeError error; !reminder.deleteInDatabase(db, &error))
        logError("Unable to save reminder in deleteReminder: %@", error);
}

void KVQReminderManager::deleteReminder(const Reminder::Ptr &reminder, const KVQDatabaseQueue &queue) const {
    if (reminder)
        queue.inDatabase([&](KVQDatabase &db) { deleteReminder(*reminder, db); });
}

int KVQReminderManager::syncLocalNotificationsWithReminders() const {
    const MaybeText eventOid = Event::selectedEventOid();
    return currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) {
        const Reminder::List reminders = Reminder::allObjectsInDatabase(db);
        QList<LocalNotification> current;
        Reminder::List followed;
        for (const Reminder::Ptr &reminder : reminders) {
            if (const auto remindable = reminder->remindableInDatabase(db)) {
                reminder->aimAt(*remindable, reminder->offset());
                save(*reminder, db);
                followed.append(reminder);
            }
        }

        // One that is due and has yet to fire must stay, since it would not be scheduled again.
        const QDateTime now = Clock::now();
        for (const Reminder::Ptr &reminder : std::as_const(followed))
            current.append(notificationsFor(*reminder, now));
        const auto isOutdated = [&](const LocalNotification &notification) {
            return notification.userInfo[kNotificationEventOidKey].asText() == eventOid && notification.fireDate > now;
        };
        localNotifications().replace(isOutdated, current);
        return int(reminders.size());
    });
}

KVQDatabaseQueue KVQReminderManager::databaseQueueForEventOid(const MaybeText &eventOid) {
    const Event::Ptr event = Event::findInDatabaseQueue(applicationDatabaseQueue(), eventOid);
    // Opening a missing file would create it, and the event would then pass for downloaded.
    if (!event || !event->eventDBExists())
        return {};
    return LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(eventOid).queue;
}

Reminder::Ptr KVQReminderManager::findByOid(const MaybeText &oid, const MaybeText &eventOid) {
    return lf_hasText(oid) ? Reminder::findInDatabaseQueue(databaseQueueForEventOid(eventOid), oid) : nullptr;
}

Reminder::List KVQReminderManager::remindersOccuringSimultaneouslyWithReminderByOid(const MaybeText &oid,
                                                                                    const MaybeText &eventOid) {
    const Reminder::Ptr reference = findByOid(oid, eventOid);
    if (!reference || !reference->fireDate)
        return {};
    const QString minute = DateFormatter(u"yyyy-MM-dd HH:mm").stringFromDate(*reference->fireDate);
    return Reminder::findObjectsInDatabaseQueue(databaseQueueForEventOid(eventOid),
                                                u"strftime('%Y-%m-%d %H:%M', fire_date) = :minute"_s,
                                                {{u"minute"_s, minute}});
}

} // namespace qh
