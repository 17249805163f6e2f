/*
 * Stores the groups that the user belongs to in the open event, and describes the table that ties
 * groups to records. Groups come from the account JSON and are replaced as a set, deleted and
 * inserted in one transaction, so a group the account no longer lists disappears.
 */
#include "model/users/UserGroup.h"

#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/event/Event.h"

namespace qh {

const EntityClass &UserGroup::entityClass() {
    static const auto description = describe<UserGroup>("user_groups", {mapping::number("pk", "pk", &UserGroup::pk)},
                                                        {.singularJSONName = "user_group", .dbPkFieldProperty = "pk"});
    return description;
}

void UserGroup::replaceUserGroupsFromDict(const Value &account, const KVQDatabaseQueue &queue) {
    // Something that is not an object leaves the stored groups alone, whereas an object without
    // groups for the event empties the table.
    if (!account.isObject())
        return;
    queue.inTransaction([&](KVQDatabase &db, bool &) {
        // Already inside the queue here, so the variants that take a database are used instead of
        // the one that enters the queue.
        deleteAllUserGroupsInDatabase(db);
        addUserGroupsFromDict(account, db);
    });
}

void UserGroup::addUserGroupsFromDict(const Value &account, KVQDatabase &db) {
    // With "event_group_oids" of {"e1": ["g1", "g2"], "e2": ["g3"]} and "e1" selected, rows for
    // "g1" and "g2" are saved and "g3" is ignored.
    const Value groupOids = account["extra"]["event_group_oids"][lf_coalesceString(Event::selectedEventOid())];
    for (const QString &groupOid : outside::ids(groupOids)) {
        UserGroup group;
        group.oid = groupOid;
        group.saveInDatabase(db);
    }
}

void UserGroup::deleteAllUserGroupsInDatabase(KVQDatabase &db) {
    // Needs no condition, because the rows belong to a single user and the User code passes the
    // current event's database.
    db.executeUpdate(u"DELETE FROM "_s + tableName());
}

void UserGroup::deleteAllUserGroupsInDatabaseQueue(const KVQDatabaseQueue &queue) {
    queue.inDatabase([](KVQDatabase &db) { deleteAllUserGroupsInDatabase(db); });
}

void UserGroup::lf_updateWithJSONObject(const Value &json) {
    overwriteWithColumns(*this, json);
}

const EntityClass &GroupRestriction::entityClass() {
    using namespace mapping;
    // The table name and the record oid together identify the record that the group applies to.
    static const auto description =
        describe<GroupRestriction>("group_restrictions",
                                   {
                                       text("groupOid", "group_oid", &GroupRestriction::groupOid),
                                       text("entityTableName", "entity_table_name", &GroupRestriction::entityTableName),
                                       text("entityRecordOid", "entity_record_oid", &GroupRestriction::entityRecordOid),
                                   },
                                   {.singularJSONName = "group_restriction"});
    return description;
}

} // namespace qh
