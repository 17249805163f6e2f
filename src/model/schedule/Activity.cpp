#include "model/schedule/Activity.h"

#include "database/DatabaseContexts.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "model/LFRelatedItemFactory.h"
#include "model/content/Asset.h"
#include "model/places/Location.h"
#include "model/schedule/EventTime.h"
#include "model/schedule/Presenter.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/Track.h"
#include "model/user_data/TesselItem.h"
#include "platform/Clock.h"
#include "platform/Log.h"

namespace qh {
namespace {

/// The server has withdrawn the session, so it needs no tombstone for the entry.
void deleteScheduleItemOfSession(KVQDatabase &db, const QString &oid) {
    if (const auto item = ScheduleItem::fetchScheduleItemInDatabase(db, kSerializableActivityTableName, oid))
        item->deleteInDatabase(db);
}

} // namespace

const EntityClass &Activity::entityClass() {
    using namespace mapping;
    static const PropertyTransforms columns = {
        text("locationOid", "location_oid", &Activity::locationOid),
        plain("locationName", "location_name", &Activity::locationName),
        plain("trackOid", "track_oid", &Activity::trackOid),
        plain("name", "name", &Activity::name),
        plain("activityDescription", "activity_description", &Activity::activityDescription),
        databaseDate("startDatetime", "start_datetime", &Activity::startDatetime),
        databaseDate("endDatetime", "end_datetime", &Activity::endDatetime),
        plain("isAllDay", "is_all_day", &Activity::isAllDay),
        plain("activityCode", "activity_code", &Activity::activityCode),
        plain("parentActivityOid", "parent_activity_oid", &Activity::parentActivityOid),
        plain("childSortOrder", "child_sort_order", &Activity::childSortOrder),
        plain("customOne", "custom_one", &Activity::customOne),
        plain("customTwo", "custom_two", &Activity::customTwo),
        plain("customThree", "custom_three", &Activity::customThree),
        plain("customFour", "custom_four", &Activity::customFour),
        plain("customFive", "custom_five", &Activity::customFive),
        text("iconName", "icon_name", &Activity::iconName),
    };
    static const std::map<QString, LFRelatedItemFactory> relations = {
        {"location", LFRelatedEntityFactory<Location>{"locationOid"}},
        {"parentActivity", LFRelatedEntityFactory<Activity>{"parentActivityOid"}},
        {"track", LFRelatedEntityFactory<Track>{"trackOid"}},
        {"mainAsset", LFRelatedMainAssetFactory()},
        {"subsessions", LFRelatedSubsessionsFactory()},
        {"relatedActivities", LFRelatedActivitiesFactory<Activity>()},
        {"presenters", LFRelatedPresentersFactory()},
    };
    static const auto description = describe<Activity>("activities", columns,
                                                       {.singularJSONName = "activity",
                                                        .relatedItemInitializers = relations,
                                                        .willDeleteByOid = deleteScheduleItemOfSession});
    return description;
}

Activity::List Activity::subactivitiesWithParentOid(const QString &oid) {
    return currentEventDatabaseQueue().inDatabase([&](KVQDatabase &db) { return subactivitiesWithParentOid(oid, db); });
}

Activity::List Activity::subactivitiesWithParentOid(const QString &oid, KVQDatabase &db) {
    return findObjectsInDatabase(db, {{"parentActivityOid", oid}});
}

Activity::List Activity::activitiesRelatedToEntityWithOid(const QString &oid, KVQDatabase &db) {
    return findObjectsInDatabase(
        db, u"oid in (select activity_oid_two from v_related_activities where activity_oid_one = :oid)"_s,
        {{"oid", oid}});
}

std::shared_ptr<Location> Activity::location() const {
    return relatedItem<Location>(u"location"_s);
}

Activity::Ptr Activity::parentActivity() const {
    return relatedItem<Activity>(u"parentActivity"_s);
}

std::shared_ptr<Track> Activity::track() const {
    return relatedItem<Track>(u"track"_s);
}

Activity::List Activity::subsessions() const {
    return relatedList<Activity>(u"subsessions"_s);
}

Presenter::List Activity::presenters() const {
    return relatedList<Presenter>(u"presenters"_s);
}

Activity::List Activity::relatedActivities() const {
    return relatedList<Activity>(u"relatedActivities"_s);
}

std::shared_ptr<Asset> Activity::mainAsset() const {
    return relatedItem<Asset>(u"mainAsset"_s);
}

Value::Object Activity::surveyMetadata() const {
    QStringList capturedName;
    if (name)
        capturedName << *name;
    if (startDatetime) {
        const QTimeZone zone = KVQDateHelper::eventTimezone().value_or(QTimeZone::utc());
        const DateFormatter formatter = DateFormatter(u"yyyy-MM-dd HH:mm:ss zzz").inTimeZone(zone);
        capturedName << formatter.stringFromDate(instantOfEventTime(*startDatetime));
    }
    return makeSurveyMetadata(oid, capturedName.join(u' '), entityClass().name());
}

QString Activity::description() const {
    if (!startDatetime || !endDatetime)
        return formatText("%@ - %@", Entity::description(), name);
    return formatText("%@ - %@ %@ %@", Entity::description(),
                      KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::DatabaseDay, startDatetime), name,
                      startTimeToEndTimeString());
}

MaybeText Activity::displayableLocationName() const {
    if (isNilOrEmpty(locationOid))
        return locationName;
    const auto place = Location::findInDatabaseQueue(currentEventDatabaseQueue(), locationOid);
    return place ? place->name : std::nullopt;
}

QString Activity::startTimeToEndTimeString() const {
    QStringList times;
    for (const std::optional<QDateTime> &time : {startDatetime, endDatetime}) {
        if (time)
            times << KVQActivityDateHelper::timeStringFromDate(*time);
    }
    return times.join(u" - "_s);
}

bool Activity::hasIcon() const {
    return KVQFeatureFlags::scheduleIconsEnabled() && lf_hasText(iconName);
}

bool Activity::isHappeningNow() const {
    return startDatetime && endDatetime && Clock::now() >= instantOfEventTime(*startDatetime) && !isOver();
}

bool Activity::willStartWithinMinutes(int minutes) const {
    if (!startDatetime)
        return false;
    const Seconds wait = timeBetween(Clock::now(), instantOfEventTime(*startDatetime));
    return wait > 0s && wait <= std::chrono::minutes(minutes);
}

bool Activity::isOver() const {
    return eventTimeHasPassed(endDatetime);
}

bool Activity::isMultiDayActivity() const {
    return endsOnALaterDay(startDatetime, endDatetime);
}

std::weak_ordering Activity::compare(const Activity &other) const {
    return std::tie(startDatetime, endDatetime) <=> std::tie(other.startDatetime, other.endDatetime);
}

Activity::List Activity::subactivities() const {
    return oid ? subactivitiesWithParentOid(*oid) : List();
}

Activity::List Activity::subactivitiesInDatabase(KVQDatabase &db) const {
    return oid ? subactivitiesWithParentOid(*oid, db) : List();
}

Activity::List Activity::activitiesApplyingToScheduleChangeInDatabase(KVQDatabase &db) const {
    return subactivitiesInDatabase(db) << std::make_shared<Activity>(*this);
}

ScheduleItem::Ptr Activity::scheduleItem() const {
    return scheduleItemInDatabaseQueue(currentEventDatabaseQueue());
}

ScheduleItem::Ptr Activity::scheduleItemInDatabaseQueue(const KVQDatabaseQueue &queue) const {
    return ScheduleItem::fetchScheduleItemInDatabaseQueue(queue, tableName(), oid);
}

ScheduleItem::Ptr Activity::scheduleItemInDatabase(KVQDatabase &db) const {
    return ScheduleItem::fetchScheduleItemInDatabase(db, tableName(), oid);
}

bool Activity::addToScheduleInDatabaseQueue(const KVQDatabaseQueue &queue) const {
    return queue.inDatabase([this](KVQDatabase &db) {
        bool savedAll = true;
        ScheduleItem::List created;
        for (const Ptr &session : activitiesApplyingToScheduleChangeInDatabase(db)) {
            if (session->hasScheduleItemInDatabase(db))
                continue;
            created << ScheduleItem::scheduleItemWithActivity(session);
            savedAll &= created.last()->saveInDatabase(db);
        }
        ScheduleItem::sendChangeNotificationForUpdates(created, {});
        return savedAll;
    });
}

bool Activity::removeFromScheduleInDatabaseQueue(const KVQDatabaseQueue &queue) const {
    return queue.inDatabase([this](KVQDatabase &db) {
        bool deletedAny = false;
        ScheduleItem::List removed;
        for (const Ptr &session : activitiesApplyingToScheduleChangeInDatabase(db)) {
            if (const ScheduleItem::Ptr item = session->scheduleItemInDatabase(db)) {
                item->createDeletedItemForUpSyncInDatabase(db);
                deletedAny |= item->deleteInDatabase(db);
                removed << item;
            }
        }
        ScheduleItem::sendChangeNotificationForUpdates({}, removed);
        return deletedAny;
    });
}

void Activity::setBookmark(bool isBookmarked, KVQDatabase &db) {
    if (!isRelatedItemLoaded(u"subsessions"_s))
        loadRelatedItems({u"subsessions"_s}, db);
    for (const Ptr &subsession : subsessions())
        subsession->LFEntity::setBookmark(isBookmarked, db);
    LFEntity::setBookmark(isBookmarked, db);
}

TesselItem::Ptr Activity::checkInItem() const {
    return TesselItem::fetchTesselItemWithShareType(kTesselItemShareTypeCheckin, tableName(), oid);
}

bool Activity::isCheckedInWithDatabase(KVQDatabase &db) const {
    return TesselItem::fetchTesselItemWithShareType(kTesselItemShareTypeCheckin, tableName(), oid, db) != nullptr;
}

bool Activity::checkIn() const {
    return currentEventDatabaseQueue().inDatabase([this](KVQDatabase &db) { return checkInWithDatabase(db); });
}

bool Activity::checkInWithDatabase(KVQDatabase &db) const {
    if (isCheckedInWithDatabase(db))
        return false;
    TesselItem item;
    item.setShareTypePrimitive(ShareType::Checkin);
    item.entityTableName = tableName();
    item.entityRecordOid = oid;
    item.updatedBy = kUpdatedByClient;
    MaybeError error;
    const bool saved = item.saveInDatabase(db, &error);
    if (!saved)
        logError("Unable to save activity %@ checkin. Error: %@", oid, error);
    return saved;
}

const EntityClass &RelatedActivity::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<RelatedActivity>("related_activities",
                                  {
                                      text("activityOidOne", "activity_oid_one", &RelatedActivity::activityOidOne),
                                      text("activityOidTwo", "activity_oid_two", &RelatedActivity::activityOidTwo),
                                  },
                                  {.singularJSONName = "related_activity"});
    return description;
}

} // namespace qh
