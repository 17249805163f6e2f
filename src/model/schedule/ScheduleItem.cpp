/*
 * Stores the entries of the personal schedule, copies session data into them and translates them
 * to and from JSON. A new entry for a session and the later sync both go through
 * updateWithActivity, so they copy the same fields. The listing, the count and the sync open the
 * selected event's queue themselves, while methods that take a KVQDatabase work inside the
 * caller's job. Saving an entry, announcing the change and starting the up-sync are separate
 * steps, and none of them sets off another here.
 */
#include "model/schedule/ScheduleItem.h"

#include "database/DatabaseContexts.h"
#include "foundation/Collections.h"
#include "foundation/Json.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/schedule/Activity.h"
#include "model/schedule/EventTime.h"
#include "model/schedule/Reminder.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"

namespace qh {
namespace {

// Wraps the outgoing fields and finds them again in incoming JSON, so both directions depend on
// the same key.
const QString kJsonName = u"schedule_item"_s;

// Both oids are coalesced to text, so an appointment, which has no session, still yields an entry
// with both keys.
Value changeEntry(const ScheduleItem::Ptr &item) {
    return Value::Object{{kChangeNotificationScheduleItemOid, lf_coalesceString(item->oid)},
                         {kChangeNotificationActivityOid, lf_coalesceString(item->entityRecordOid)}};
}

} // namespace

const EntityClass &ScheduleItem::entityClass() {
    using namespace mapping;
    // Built once, on the first call. Each line pairs a property name, used in filters and by the
    // JSON import, with a column name, used by fieldValues and the JSON export. Renaming either
    // means changing those users too.
    static const auto description =
        describe<ScheduleItem>("schedule_items",
                               {
                                   text("name", "name", &ScheduleItem::name),
                                   text("entityTableName", "entity_table_name", &ScheduleItem::entityTableName),
                                   text("entityRecordOid", "entity_record_oid", &ScheduleItem::entityRecordOid),
                                   databaseDate("startDatetime", "start_datetime", &ScheduleItem::startDatetime),
                                   databaseDate("endDatetime", "end_datetime", &ScheduleItem::endDatetime),
                                   text("note", "note", &ScheduleItem::note),
                                   text("latitude", "latitude", &ScheduleItem::latitude),
                                   text("longitude", "longitude", &ScheduleItem::longitude),
                                   text("location", "location", &ScheduleItem::location),
                                   plain("isEditable", "is_editable", &ScheduleItem::isEditable),
                                   // NULL when absent, as the planner's appointments come: the pending
                                   // invitations are those with an organizer.
                                   plain("organizer", "organizer", &ScheduleItem::organizer),
                               },
                               {.remoteCollectionName = kSerializableScheduleItemTableName});
    return description;
}

// The entry holds on to the session object and takes over its fields, but gets no oid from it: the
// session's oid goes into entityRecordOid.
ScheduleItem::Ptr ScheduleItem::scheduleItemWithActivity(const std::shared_ptr<Activity> &activity) {
    if (!activity)
        return nullptr;
    auto item = std::make_shared<ScheduleItem>();
    item->activity = activity;
    item->updateWithActivity(*activity);
    item->updatedBy = kUpdatedByClient;
    return item;
}

ScheduleItem::Ptr ScheduleItem::scheduleItemWithDictionary(const Value::Object &properties) {
    return newObjectWithDictionary(properties);
}

ScheduleItem::Ptr ScheduleItem::fetchScheduleItemInDatabase(KVQDatabase &db, const QString &tableName,
                                                            const MaybeText &oid) {
    // Appointments may carry an empty entityRecordOid, so a search for empty text could return an
    // unrelated appointment.
    if (!lf_hasText(oid))
        return nullptr;
    return findFirstInDatabase(db, {{"entityTableName", tableName}, {"entityRecordOid", oid}});
}

ScheduleItem::Ptr ScheduleItem::fetchScheduleItemInDatabaseQueue(const KVQDatabaseQueue &queue,
                                                                 const QString &tableName, const MaybeText &oid) {
    return queue.inDatabase([&](KVQDatabase &db) { return fetchScheduleItemInDatabase(db, tableName, oid); });
}

ScheduleItem::List ScheduleItem::scheduleItems() {
    // No filter is given, so appointments are listed along with sessions. The false asks for
    // descending order.
    return findObjectsInDatabaseQueue(currentEventDatabaseQueue(), {}, {}, {{u"startDatetime"_s, false}});
}

qsizetype ScheduleItem::numberOfScheduleItems() {
    return countOfObjectsInDatabaseQueue(currentEventDatabaseQueue());
}

void ScheduleItem::syncScheduleItemsWithActivities() {
    // One job, so that an entry which the user removes meanwhile cannot be saved back.
    currentEventDatabaseQueue().inDatabase([](KVQDatabase &db) {
        // In SQL a comparison with NULL is not true, so this leaves out appointments whether their
        // session oid is empty or NULL.
        for (const Ptr &item : findObjectsInDatabase(db, u"entity_record_oid != ''"_s, {})) {
            const Activity::Ptr session = Activity::findInDatabase(db, item->entityRecordOid);
            // The order of the tests matters, because updateWithActivity changes the entry. An
            // entry whose session is gone or no newer stays untouched, and one whose copied fields
            // turn out equal is not written again. A session changed at 10:05 refreshes an entry
            // stamped 10:00, but not one stamped 10:05.
            if (session && session->updatedAt > item->updatedAt && item->updateWithActivity(*session))
                item->saveInDatabase(db);
        }
    });
}

void ScheduleItem::sendChangeNotificationForUpdates(const List &updates, const List &deletes) {
    // The oids are read here, before the method returns, so later changes to the items do not
    // reach the notification.
    const Value::Object changes{{kChangeNotificationUpdatedOids, lf_map(updates, changeEntry)},
                                {kChangeNotificationRemovedOids, lf_map(deletes, changeEntry)}};
    // The lambda copies the changes because it runs after this frame may be gone. Observers are
    // called on the worker and must switch threads themselves for work that belongs to the main
    // thread.
    globalQueue().async([changes] { notifications().post(kChangeNotificationScheduleItems, changes); });
}

void ScheduleItem::enqueueUpsyc() {
    port<ProcessRunner>().runProcess(kKVQUpSyncOperation);
}

// The result comes from comparing snapshots of the stored fields, so a change to the unstored
// activity or entityDescription does not count. The note, the coordinates and the entry's own oid
// are left as they are.
bool ScheduleItem::updateWithActivity(const Activity &session) {
    const Value::Object before = fieldValues();
    entityRecordOid = session.oid;
    entityTableName = session.dbTableName();
    startDatetime = session.startDatetime;
    endDatetime = session.endDatetime;
    name = session.name;
    // A missing location and an empty one count as equal. If the entry has none and the session
    // delivers empty text, the field stays missing and the sync sees no change from it; "Hall 2"
    // against "Hall 3" is copied.
    if (lf_coalesceString(location) != lf_coalesceString(session.locationName))
        location = session.locationName;
    return fieldValues() != before;
}

void ScheduleItem::updateWithDictionary(const Value::Object &properties) {
    for (auto property = properties.cbegin(); property != properties.cend(); ++property)
        setValueForKey(property.key(), property.value());
}

bool ScheduleItem::isOver() const {
    // The end is in event-local time, so the shared event clock helper judges it instead of a
    // direct comparison with the device's time.
    return eventTimeHasPassed(endDatetime);
}

bool ScheduleItem::isMultiDayActivity() const {
    return endsOnALaterDay(startDatetime, endDatetime);
}

bool ScheduleItem::deleteInDatabase(KVQDatabase &db, MaybeError *error) {
    // The lookup passes the entry's own oid, not entityRecordOid, so a reminder set on the session
    // is not the one sought. It runs in the same job and before the row goes. The remover returns
    // nothing, so the result and the error speak for the entry's row alone.
    if (const Reminder::Ptr reminder = Reminder::reminderWithEntityRecordOid(oid, db))
        port<ReminderRemover>().deleteReminder(*reminder, db);
    return Entity::deleteInDatabase(db, error);
}

Value ScheduleItem::lf_JSONObject() const {
    const Value::Object columns = fieldValues();
    // Looks up by column name, not property name, and turns a missing value into empty text, so
    // every key below is present in the JSON.
    const auto column = [&](const char *name) { return lf_coalesceString(columns[name]); };
    return wrappedJson(kJsonName, {
                                      {"oid", column("oid")},
                                      {"activity_oid", column("entity_record_oid")},
                                      {"activity_name", column("name")},
                                      {"location", column("location")},
                                      {"note", column("note")},
                                      {"latitude", column("latitude")},
                                      {"longitude", column("longitude")},
                                      {"start_datetime", column("start_datetime")},
                                      {"end_datetime", column("end_datetime")},
                                      {"organizer", column("organizer")},
                                  });
}

void ScheduleItem::lf_updateWithJSONObject(const Value &json) {
    const auto fields = lf_jsonPropertyDictionaryForEntityType(json.toObject(), kJsonName);
    if (!fields)
        return;
    // Maps JSON keys to property names. The import accepts more than the export sends: both
    // timestamps and is_editable come in but are not written by lf_JSONObject.
    applyJsonFields(*this, fields,
                    {
                        {"oid", "oid"},
                        {"created_at", "createdAt"},
                        {"updated_at", "updatedAt"},
                        {"activity_name", "name"},
                        {"activity_oid", "entityRecordOid"},
                        {"start_datetime", "startDatetime"},
                        {"end_datetime", "endDatetime"},
                        {"is_editable", "isEditable"},
                        {"location", "location"},
                        {"latitude", "latitude"},
                        {"longitude", "longitude"},
                        {"note", "note"},
                        {"organizer", "organizer"},
                    });
    // The JSON has no field for the table, so it is set here for every import, appointments
    // included. To tell an appointment from a session, look at entityRecordOid, not at this name.
    entityTableName = kSerializableActivityTableName;
}

QString ScheduleItem::description() const {
    return formatText(R"(%@ - oid="%@", start date=%@, end date=%@, activity oid="%@", activity name="%@")",
                      Entity::description(), oid, startDatetime, endDatetime, entityRecordOid, entityDescription);
}

} // namespace qh
