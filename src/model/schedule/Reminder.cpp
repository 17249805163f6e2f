/*
 * Stores reminders that point at a record of whatever remindable type by table name and oid.
 * aimAt() copies the record's start and text and works out when to fire, so a reminder does not
 * follow later changes until it is aimed again. The way back to the record goes through the entity
 * metadata, which turns the table name into a type.
 */
#include "model/schedule/Reminder.h"

#include "database/KVQEntityMetadata.h"
#include "database/KVQOidGenerator.h"
#include "foundation/strings/Strings.h"
#include "model/DetailUrl.h"
#include "model/schedule/EventTime.h"
#include "platform/Clock.h"
#include "platform/Format.h"

namespace qh {

const EntityClass &Reminder::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Reminder>("reminders",
                           {
                               text("entityTableName", "entity_table_name", &Reminder::entityTableName),
                               plain("entityRecordOid", "entity_record_oid", &Reminder::entityRecordOid),
                               text("eventOid", "event_oid", &Reminder::eventOid),
                               text("reminderText", "reminder_text", &Reminder::reminderText),
                               databaseDate("fireDate", "fire_date", &Reminder::fireDate),
                               databaseDate("startDatetime", "start_datetime", &Reminder::startDatetime),
                               plain("viewed", "viewed", &Reminder::viewed),
                               text("notificationState", "notification_state", &Reminder::notificationState),
                           },
                           {.singularJSONName = "reminder"});
    return description;
}

// Exists only in memory at first: aimAt() supplies the times and text, and willSave() the oid.
Reminder::Ptr Reminder::reminderWithTableName(const QString &tableName, const MaybeText &entityOid) {
    auto reminder = std::make_shared<Reminder>();
    reminder->entityTableName = tableName;
    reminder->entityRecordOid = entityOid;
    return reminder;
}

Reminder::Ptr Reminder::fetchReminderWithTableName(const QString &tableName, const MaybeText &entityOid,
                                                   KVQDatabase &db) {
    // Gives the first match, or null when there is none.
    return findObjectsInDatabase(db, u"entity_table_name = :entityTableName AND entity_record_oid = :entityRecordOid"_s,
                                 {{"entityTableName", tableName}, {"entityRecordOid", lf_coalesceString(entityOid)}})
        .value(0);
}

// Leaves the table out of the search, so this suits callers that know only the record's oid.
Reminder::Ptr Reminder::reminderWithEntityRecordOid(const MaybeText &entityOid, KVQDatabase &db) {
    return findObjectsInDatabase(db, u"entity_record_oid = :entityRecordOid"_s,
                                 {{"entityRecordOid", lf_coalesceString(entityOid)}})
        .value(0);
}

Reminder::Ptr Reminder::reminderWithEntityRecordOid(const MaybeText &entityOid, const KVQDatabaseQueue &queue) {
    return queue.inDatabase([&](KVQDatabase &db) { return reminderWithEntityRecordOid(entityOid, db); });
}

void Reminder::aimAt(const KVQRemindable &remindable, double leadSeconds) {
    // The start stays in event-local time while fireDate is a real instant, so the two cannot be
    // compared directly.
    startDatetime = remindable.remindableStart();
    reminderText = remindable.reminderText();
    // Cleared first, so that a record without a start does not keep the fire date of an earlier
    // aim.
    fireDate.reset();
    if (startDatetime)
        fireDate = instantOfEventTime(*startDatetime).addSecs(-qRound64(std::abs(leadSeconds)));
}

double Reminder::offset() const {
    // Converts the start with the selected event's zone, as aimAt() does; under another zone the
    // result would differ from the lead given. Zero also stands for a missing date.
    return fireDate && startDatetime ? timeBetween(instantOfEventTime(*startDatetime), *fireDate).count() : 0;
}

std::shared_ptr<KVQRemindable> Reminder::remindableInDatabase(KVQDatabase &db) const {
    // The cast gives null when the record found is of a type that cannot be reminded of.
    return std::dynamic_pointer_cast<KVQRemindable>(
        KVQEntityMetadata::entityWithTableName(lf_coalesceString(entityTableName), entityRecordOid, db));
}

std::shared_ptr<KVQRemindable> Reminder::remindableInDatabaseQueue(const KVQDatabaseQueue &queue) const {
    return queue.inDatabase([this](KVQDatabase &db) { return remindableInDatabase(db); });
}

MaybeText Reminder::detailURL() const {
    return KVQDetailUrlExternal(entityTableName, entityRecordOid);
}

QString Reminder::description() const {
    return formatText(R"(%@ - entity table="%@", entity oid="%@", offset=%g)", Entity::description(), entityTableName,
                      entityRecordOid, offset());
}

void Reminder::willSave() {
    Entity::willSave();
    // Only a reminder without an oid gets one, so saving again keeps its identity.
    if (!oid)
        oid = KVQOidGenerator::generateOidString();
}

} // namespace qh
