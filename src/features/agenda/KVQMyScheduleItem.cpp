/*
 * Builds agenda entries from database rows or from a schedule item already loaded. Queries share
 * one path, which maps each row and then leaves out the sessions that the user has no access to;
 * the accepted agenda is that path with a fixed query. Mapping a row can itself read the database,
 * to find a session's location.
 */
#include "features/agenda/KVQMyScheduleItem.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "model/users/User.h"

namespace qh {

KVQMyScheduleItem KVQMyScheduleItem::scheduleItemWithDictionary(const Value &row) {
    // The values are matched by position, so their order has to follow the fields of the struct.
    KVQMyScheduleItem item{row["oid"].asText(),
                           row["entity_record_oid"].asText(),
                           KVQDateHelper::dateFromDbString(row["start_datetime"]),
                           KVQDateHelper::dateFromDbString(row["end_datetime"]),
                           row["name"].asText(),
                           row["location"].asText()};
    // One more lookup for each row without a location. If the session is not found, the location
    // stays as it was.
    if (!lf_hasText(item.locationString)) {
        if (const auto session = Activity::findInDatabaseQueue(currentEventDatabaseQueue(), item.activityOid))
            item.locationString = session->displayableLocationName();
    }
    return item;
}

// Takes the location as it is, without falling back on the session's.
KVQMyScheduleItem KVQMyScheduleItem::withScheduleItem(const ScheduleItem &item) {
    return {item.oid, item.entityRecordOid, item.startDatetime, item.endDatetime, item.name, item.location};
}

KVQMyScheduleItem::List KVQMyScheduleItem::accessibleItems(const QString &sql, const Value::Object &parameters) {
    List items;
    for (const auto &row : KVQDatabaseQueryHelper::resultsForEventQuery(sql, parameters)) {
        const auto item = scheduleItemWithDictionary(row);
        // Access is defined for sessions, so entries without an activity oid are kept without
        // asking.
        if (!lf_hasText(item.activityOid) ||
            KVQGroupAccessHelper::hasAccessForEvent(Event::selectedEventOid(), Activity::tableName(), item.activityOid))
            items.append(item);
    }
    return items;
}

KVQMyScheduleItem::List KVQMyScheduleItem::acceptedScheduleItems() {
    // The outer join keeps items that have no invitees, and DISTINCT folds the repeats: an item
    // with three invitees that the user organizes matches three times and is returned once.
    // Sessions match by their entity_record_oid alone, whatever the invitations say.
    const UserPtr user = User::eventUser();
    // The last condition finds personal items, which have no organizer until the server fills it in.
    return accessibleItems(u"SELECT DISTINCT a.* FROM schedule_items AS a "
                           "LEFT OUTER JOIN schedule_item_invitees AS b ON a.oid = b.schedule_item_oid "
                           "WHERE (b.state IN ('accepted', 'created') AND b.ident = :userIdent) "
                           "OR a.organizer = :userIdent OR length(a.entity_record_oid) > 0 "
                           "OR (ifnull(a.organizer, '') = '' AND b.schedule_item_oid IS NULL) "
                           "ORDER BY a.start_datetime DESC"_s,
                           {{"userIdent", user ? user->ident().value_or(u""_s) : u""_s}});
}

} // namespace qh
