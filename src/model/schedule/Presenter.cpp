/*
 * Maps the rows that tie people to sessions, and finds them from either side. A found row carries
 * only the two oids; the records behind them are reached through the relations registered in
 * entityClass(). The relation names there and in the accessors below have to agree.
 */
#include "model/schedule/Presenter.h"

#include "model/LFRelatedItemFactory.h"
#include "model/people/Person.h"
#include "model/schedule/Activity.h"
#include "platform/Format.h"

namespace qh {

const EntityClass &Presenter::entityClass() {
    using namespace mapping;
    // The key is the name the accessors ask for; the string in the factory is the property that
    // holds the oid. This map must be built before the description that takes it in.
    static const std::map<QString, LFRelatedItemFactory> relations = {
        {"activity", LFRelatedEntityFactory<Activity>{"activityOid"}},
        {"person", LFRelatedEntityFactory<Person>{"personOid"}},
    };
    static const auto description =
        describe<Presenter>("presenters",
                            {
                                text("personOid", "person_oid", &Presenter::personOid),
                                text("activityOid", "activity_oid", &Presenter::activityOid),
                                text("role", "role", &Presenter::role),
                                number("sortOrderKey", "sort_order_key", &Presenter::sortOrderKey),
                            },
                            {.singularJSONName = "presenter", .relatedItemInitializers = relations});
    return description;
}

Presenter::List Presenter::fetchInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &personOid) {
    // This lookup goes by property name, while presentersInDatabase() writes an SQL condition and
    // so needs the column name.
    return findObjectsInDatabaseQueue(queue, {{"personOid", personOid}});
}

Presenter::List Presenter::presentersInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &activityOid,
                                                     bool ordered) {
    return queue.inDatabase([&](KVQDatabase &db) { return presentersInDatabase(db, activityOid, ordered); });
}

Presenter::List Presenter::presentersInDatabase(KVQDatabase &db, const QString &activityOid, bool ordered) {
    // When `ordered` is false no sort is asked for, and callers must not rely on the order.
    return findObjectsInDatabase(db, u"activity_oid = :activity_oid"_s, {{"activity_oid", activityOid}},
                                 ordered ? OrderBy{{u"sortOrderKey"_s}} : OrderBy());
}

std::shared_ptr<Activity> Presenter::activity() const {
    return relatedItem<Activity>(u"activity"_s);
}

std::shared_ptr<Person> Presenter::person() const {
    return relatedItem<Person>(u"person"_s);
}

QString Presenter::description() const {
    return formatText(R"(%@ - person oid="%@", activity oid="%@", role="%@")", Entity::description(), personOid,
                      activityOid, role);
}

} // namespace qh
