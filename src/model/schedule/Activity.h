#pragma once

#include "database/LFSyncAggregateDataObject.h"
#include "model/schedule/KVQRemindable.h"

namespace qh {

class Location;
class Presenter;
class ScheduleItem;
class TesselItem;
class Track;

inline const QString kSerializableActivityTableName = u"activities"_s;
inline const QString kSerializableActivityLocationOidKey = u"location_oid"_s;
inline const QString kSerializableActivityTrackOidKey = u"track_oid"_s;
inline const QString kSerializableActivityNameKey = u"name"_s;
inline const QString kSerializableActivityStartDatetimeKey = u"start_datetime"_s;
inline const QString kSerializableActivityEndDatetimeKey = u"end_datetime"_s;
inline const QString kSerializableActivityParentActivityOidKey = u"parent_activity_oid"_s;
inline const QString kSerializableActivityIconNameKey = u"icon_name"_s;

/// One session of the programme. What the user does with it is kept in other tables, and covers its sub-sessions.
/// Whatever takes no database here uses the selected event's queue, so it must not be called from a job of that queue.
/// Deleting a session by its oid also removes its entry from the personal schedule.
class Activity : public Entity<Activity, LFSyncAggregateDataObject>,
                 public KVQRemindable,
                 public KVQSurveyMetadata,
                 public KVQGalleryDataSourceProtocol,
                 public KVQShareable,
                 public LFEntityHTMLDescribable,
                 public LFActivityRelation,
                 public LFMainAssetDisplayable {
public:
    static const EntityClass &entityClass();

    static List subactivitiesWithParentOid(const QString &oid);
    static List subactivitiesWithParentOid(const QString &oid, KVQDatabase &db);
    static List activitiesRelatedToEntityWithOid(const QString &oid, KVQDatabase &db);

    MaybeText locationOid;
    /// The place, when there is no location record.
    MaybeText locationName;
    MaybeText trackOid;
    MaybeText name;
    MaybeText activityDescription;
    /// In event-local time.
    std::optional<QDateTime> startDatetime, endDatetime;
    MaybeText isAllDay;
    MaybeText activityCode;
    /// Absent, not empty, for a top-level session.
    MaybeText parentActivityOid;
    MaybeText childSortOrder;
    MaybeText customOne, customTwo, customThree, customFour, customFive;
    MaybeText iconName;

    // What `loadRelatedItems` has loaded under these names.
    std::shared_ptr<Location> location() const;
    Ptr parentActivity() const;
    std::shared_ptr<Track> track() const;
    List subsessions() const;
    QList<std::shared_ptr<Presenter>> presenters() const;
    List relatedActivities() const override;
    std::shared_ptr<Asset> mainAsset() const override;

    MaybeText displayableName() const override { return name; }
    MaybeText htmlDescription() const override { return activityDescription; }
    QString remoteEntityName() const override { return u"activity"_s; }
    const LFEntity &remindableEntity() const override { return *this; }
    std::optional<QDateTime> remindableStart() const override { return startDatetime; }
    Value::Object surveyMetadata() const override;
    QString description() const override;
    MaybeText displayableLocationName() const;
    /// "9:00 AM - 10:30 AM".
    QString startTimeToEndTimeString() const;
    bool hasIcon() const;

    /// From its start to its end, both included.
    bool isHappeningNow() const;
    bool willStartWithinMinutes(int minutes) const;
    bool isOver() const;
    bool isMultiDayActivity() const;
    /// By start, then by end.
    std::weak_ordering compare(const Activity &other) const;

    bool isParentActivity() const { return !parentActivityOid; }
    bool isSubsession() const { return !isParentActivity(); }
    List subactivities() const;
    List subactivitiesInDatabase(KVQDatabase &db) const;
    /// The sub-sessions, then a copy of this session.
    List activitiesApplyingToScheduleChangeInDatabase(KVQDatabase &db) const;

    std::shared_ptr<ScheduleItem> scheduleItem() const;
    std::shared_ptr<ScheduleItem> scheduleItemInDatabaseQueue(const KVQDatabaseQueue &queue) const;
    std::shared_ptr<ScheduleItem> scheduleItemInDatabase(KVQDatabase &db) const;
    bool hasScheduleItem() const { return scheduleItem() != nullptr; }
    bool hasScheduleItemInDatabase(KVQDatabase &db) const { return scheduleItemInDatabase(db) != nullptr; }
    /// Answers false when an entry could not be saved.
    bool addToScheduleInDatabaseQueue(const KVQDatabaseQueue &queue) const;
    /// Answers whether any entry was removed.
    bool removeFromScheduleInDatabaseQueue(const KVQDatabaseQueue &queue) const;

    void setBookmark(bool isBookmarked, KVQDatabase &db) override;

    std::shared_ptr<TesselItem> checkInItem() const;
    bool isCheckedIn() const { return checkInItem() != nullptr; }
    bool isCheckedInWithDatabase(KVQDatabase &db) const;
    /// Answers whether a new check-in was stored.
    bool checkIn() const;
    bool checkInWithDatabase(KVQDatabase &db) const;
};

/// Lists one session among those related to another.
class RelatedActivity : public Entity<RelatedActivity, LFSyncAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    MaybeText activityOidOne;
    MaybeText activityOidTwo;
};

} // namespace qh
