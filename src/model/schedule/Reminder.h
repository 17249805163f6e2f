#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/schedule/KVQRemindable.h"

namespace qh {

inline const QString kSerializableReminderTableName = u"reminders"_s;

/// The user's request to be alerted before a session or an appointment starts. It never leaves the device.
class Reminder : public Entity<Reminder, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// A new, unsaved reminder.
    static Ptr reminderWithTableName(const QString &tableName, const MaybeText &entityOid);
    static Ptr fetchReminderWithTableName(const QString &tableName, const MaybeText &entityOid, KVQDatabase &db);
    static Ptr reminderWithEntityRecordOid(const MaybeText &entityOid, KVQDatabase &db);
    static Ptr reminderWithEntityRecordOid(const MaybeText &entityOid, const KVQDatabaseQueue &queue);
    static QString reminderTextForRemindable(const KVQRemindable &remindable) { return remindable.reminderText(); }

    MaybeText entityTableName;
    MaybeText entityRecordOid;
    MaybeText eventOid;
    MaybeText reminderText = QString();
    /// A real instant.
    std::optional<QDateTime> fireDate;
    /// The start that the fire date was computed from, in event-local time.
    std::optional<QDateTime> startDatetime;
    std::optional<bool> viewed;
    MaybeText notificationState;

    /// Takes the record's start and text, and fires that many seconds before it, whatever their sign.
    void aimAt(const KVQRemindable &remindable, double leadSeconds);
    /// Seconds from the start to the fire date, so negative; 0 without a fire date.
    double offset() const;
    /// Null when the record is gone.
    std::shared_ptr<KVQRemindable> remindableInDatabase(KVQDatabase &db) const;
    std::shared_ptr<KVQRemindable> remindableInDatabaseQueue(const KVQDatabaseQueue &queue) const;
    MaybeText detailURL() const;
    QString description() const override;

protected:
    void willSave() override;
};

/// Port: the open event's reminder manager.
struct ReminderRemover {
    virtual ~ReminderRemover() = default;
    /// Cancels the reminder's notification and deletes its row. It is called inside a database job.
    virtual void deleteReminder(Reminder &, KVQDatabase &) {}
};

} // namespace qh
