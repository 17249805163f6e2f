#pragma once

#include "database/LFUserAggregateDataObject.h"
#include "model/schedule/KVQRemindable.h"

namespace qh {

inline const QString kSerializableScheduleItemTableName = u"schedule_items"_s;
inline const QString kSerializableScheduleItemNameKey = u"name"_s;
inline const QString kSerializableScheduleItemEntityTableNameKey = u"entity_table_name"_s;
inline const QString kSerializableScheduleItemEntityRecordOidKey = u"entity_record_oid"_s;
inline const QString kSerializableScheduleItemStartDatetimeKey = u"start_datetime"_s;
inline const QString kSerializableScheduleItemEndDatetimeKey = u"end_datetime"_s;
inline const QString kSerializableScheduleItemOrganizerKey = u"organizer"_s;

/// Posted on a worker after entries were added or removed. Its two arrays hold an object with both oids for each entry.
inline const QString kChangeNotificationScheduleItems = u"ScheduleItemsChanged"_s;
inline const QString kChangeNotificationUpdatedOids = u"ChangedOids"_s;
inline const QString kChangeNotificationRemovedOids = u"RemovedOids"_s;
inline const QString kChangeNotificationScheduleItemOid = u"scheduleItemOid"_s;
inline const QString kChangeNotificationActivityOid = u"activityOid"_s;

/// One entry of the personal schedule: a copy of a session's name, time and place, or an appointment.
class ScheduleItem : public Entity<ScheduleItem, LFUserAggregateDataObject>, public KVQRemindable {
public:
    static const EntityClass &entityClass();

    /// New, unsaved entries.
    static Ptr scheduleItemWithActivity(const std::shared_ptr<Activity> &activity);
    static Ptr scheduleItemWithDictionary(const Value::Object &properties);

    static Ptr fetchScheduleItemInDatabase(KVQDatabase &db, const QString &tableName, const MaybeText &oid);
    static Ptr fetchScheduleItemInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &tableName,
                                                const MaybeText &oid);
    /// Those of the selected event, the latest first.
    static List scheduleItems();
    static qsizetype numberOfScheduleItems();

    /// Brings entries up to date with sessions that have changed since.
    static void syncScheduleItemsWithActivities();
    static void sendChangeNotificationForUpdates(const List &updates, const List &deletes);
    static void enqueueUpsyc();

    MaybeText name;
    MaybeText entityTableName;
    /// The session; missing or empty for an appointment.
    MaybeText entityRecordOid;
    /// In event-local time.
    std::optional<QDateTime> startDatetime, endDatetime;
    MaybeText note;
    MaybeText latitude, longitude;
    MaybeText location;
    std::optional<bool> isEditable;
    /// The ident of the attendee who made the appointment.
    MaybeText organizer;

    // Not stored.
    std::shared_ptr<Activity> activity;
    MaybeText entityDescription;

    /// Answers whether anything changed.
    bool updateWithActivity(const Activity &session);
    /// Sets properties by name, and skips keys that name none.
    void updateWithDictionary(const Value::Object &properties);
    bool isOver() const;
    bool isMultiDayActivity() const;

    MaybeText displayableName() const override { return name; }
    const LFEntity &remindableEntity() const override { return *this; }
    std::optional<QDateTime> remindableStart() const override { return startDatetime; }
    MaybeText fakeShareClassName() const override { return u"ScheduleItem"_s; }
    /// Also removes a reminder that was set on the entry itself. The tombstone is the caller's business.
    bool deleteInDatabase(KVQDatabase &db, MaybeError *error = nullptr) override;
    Value lf_JSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
    QString description() const override;
};

} // namespace qh
