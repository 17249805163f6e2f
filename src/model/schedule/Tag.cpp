/*
 * Reads tags and their links to records, and turns a tag into an in-app route. A tag reaches a
 * record through a Tagging row, which names the record by table and oid. The route depends on the
 * tag's type and, for topics, also on a setting of the selected event.
 */
#include "model/schedule/Tag.h"

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "platform/Format.h"

namespace qh {
namespace {

// Ties a tag type to the route of its list. The route needs exactly one placeholder, since
// launchUrl supplies the oid as the single argument.
struct TagList {
    const char *tagType;
    const char *route;
};

constexpr TagList kTagLists[] = {
    {"topics", "kv://multilevelList/?listName=ScheduleByTopic&listLevel=2&tag_oid=%@"},
    {"organization_categories", "kv://multilevelList/?listName=ExhibitorsByCategory&listLevel=2&tag_oid=%@"},
    {"roles", "kv://multilevelList/?listName=PeopleByTag&listLevel=1&tag_oid=%@"},
    {"page_categories", "kv://multilevelList/?listName=PagesByTag&listLevel=1&tag_oid=%@"},
};

} // namespace

const EntityClass &Tag::entityClass() {
    using namespace mapping;
    static const auto description = describe<Tag>("tags",
                                                  {
                                                      text("name", "name", &Tag::name),
                                                      text("tagType", "tag_type", &Tag::tagType),
                                                  },
                                                  {.singularJSONName = "tag"});
    return description;
}

// The WHERE clause tests columns of taggings, so tags without a matching row drop out and the
// outer join acts like an inner one. Two taggings of the same tag on one record return that tag
// twice. NOCASE ignores case for ASCII letters, so "apple" comes before "Banana".
Tag::List Tag::objectsForEntityTableName(const QString &tableName, const QString &oid, KVQDatabase &db) {
    return objectsForQuery(
        db,
        u"SELECT t.* FROM tags t left OUTER JOIN taggings ts on t.oid = ts.tag_oid "
        "WHERE ts.entity_record_oid = :entity_record_oid AND ts.entity_table_name = :entity_table_name "
        "ORDER BY t.name COLLATE NOCASE ASC;"_s,
        {{"entity_table_name", tableName}, {"entity_record_oid", oid}});
}

// For callers outside a database job; code already inside one should use the overload that takes
// the database.
Tag::List Tag::objectsForEntityTableName(const QString &tableName, const QString &oid, const KVQDatabaseQueue &queue) {
    return queue.inDatabase([&](KVQDatabase &db) { return objectsForEntityTableName(tableName, oid, db); });
}

MaybeText Tag::launchUrl() const {
    const Event::Ptr event = Event::selectedEvent();
    if (tagType == u"topics"_s && event && event->updatedScheduleEnabled())
        return formatText("kv://activities/?tag_oid=%@", oid);
    for (const TagList &list : kTagLists) {
        if (tagType == list.tagType)
            return formatText(list.route, oid);
    }
    // A missing or unlisted type has no route, so callers have to expect an empty result.
    return {};
}

const EntityClass &Tagging::entityClass() {
    using namespace mapping;
    // The table name and oid together identify the tagged record, so the same link table serves
    // every kind of record.
    static const auto description =
        describe<Tagging>("taggings",
                          {
                              text("entityTableName", "entity_table_name", &Tagging::entityTableName),
                              text("entityRecordOid", "entity_record_oid", &Tagging::entityRecordOid),
                              text("tagOid", "tag_oid", &Tagging::tagOid),
                          },
                          {.singularJSONName = "tagging"});
    return description;
}

// Returns the link rows, not the tags themselves; tagOid leads on to the tag. No order is
// requested.
Tagging::List Tagging::fetchTagsByEntityTableName(const QString &tableName, const QString &entityRecordOid) {
    return findObjectsInDatabaseQueue(
        currentEventDatabaseQueue(), u"entity_table_name = :entityTableName AND entity_record_oid = :entityRecordOid"_s,
        {{"entityTableName", tableName}, {"entityRecordOid", entityRecordOid}});
}

} // namespace qh
