#include "model/schedule/Tag.h"

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "platform/Format.h"

namespace qh {
namespace {

struct TagList {
    const char *tagType;
    const char *listName;
    int listLevel;
};

constexpr TagList kTagLists[] = {
    {"topics", "ScheduleByTopic", 2},
    {"organization_categories", "ExhibitorsByCategory", 2},
    {"roles", "PeopleByTag", 1},
    {"page_categories", "PagesByTag", 1},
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

Tag::List Tag::objectsForEntityTableName(const QString &tableName, const QString &oid, KVQDatabase &db) {
    return objectsForQuery(db,
                           u"SELECT t.* FROM tags t JOIN taggings ts ON t.oid = ts.tag_oid "
                           "WHERE ts.entity_record_oid = :oid AND ts.entity_table_name = :tableName "
                           "ORDER BY t.name COLLATE NOCASE"_s,
                           {{"tableName", tableName}, {"oid", oid}});
}

Tag::List Tag::objectsForEntityTableName(const QString &tableName, const QString &oid, const KVQDatabaseQueue &queue) {
    return queue.inDatabase([&](KVQDatabase &db) { return objectsForEntityTableName(tableName, oid, db); });
}

MaybeText Tag::launchUrl() const {
    const Event::Ptr event = Event::selectedEvent();
    if (tagType == u"topics"_s && event && event->updatedScheduleEnabled())
        return formatText("kv://activities/?tag_oid=%@", oid);
    for (const TagList &list : kTagLists) {
        if (tagType == list.tagType)
            return formatText("kv://multilevelList/?listName=%@&listLevel=%d&tag_oid=%@", list.listName, list.listLevel,
                              oid);
    }
    return {};
}

const EntityClass &Tagging::entityClass() {
    using namespace mapping;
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

Tagging::List Tagging::fetchTagsByEntityTableName(const QString &tableName, const QString &entityRecordOid) {
    return findObjectsInDatabaseQueue(currentEventDatabaseQueue(),
                                      {{"entityTableName", tableName}, {"entityRecordOid", entityRecordOid}});
}

} // namespace qh
