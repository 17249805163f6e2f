/*
 * Builds the run-time description of an entity class from its base's description and its own
 * columns, then uses it to turn criteria into SQL and rows into objects. The constructor merges
 * columns and options once; the other methods are const, so pointers from transformForProperty
 * stay good while the description lives. Finders map property names to fields, objectsForQuery
 * runs the statement, and objectsFromResultSet fills one object per row. A registry guarded by a
 * mutex collects functions that describe classes and calls them when a class is looked up by name.
 */
#include "database/EntityClass.h"

#include "database/KVQEntityMetadata.h"
#include "database/LFUserAggregateDataObject.h"
#include "database/QueryFailure.h"
#include "platform/Log.h"

#include <cxxabi.h>

namespace qh {
namespace {

// Demangles the type name and keeps what follows the last "::", so "qh::Note" becomes "Note". The
// demangler allocates its result with malloc, hence the deleter std::free.
QString unqualifiedName(const std::type_info &type) {
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           std::free);
    return QString::fromLatin1(name.get()).section(u"::"_s, -1);
}

// Only an unset option is filled. One that is set to an empty text or list counts as set, which
// lets a class opt out of its base's value.
template <class T>
void inherit(std::optional<T> &option, const std::optional<T> &inherited) {
    if (!option)
        option = inherited;
}

// The mutex guards both containers. KVQMdEntity is there from the start; other classes wait in
// `undescribed` as functions until entityClassNamed calls them.
struct ClassRegistry {
    std::mutex mutex;
    QHash<QString, const EntityClass *> classes{{KVQMdEntity::entityClass().name(), &KVQMdEntity::entityClass()}};
    std::vector<const EntityClass *(*)()> undescribed;
};

// Allocated and deliberately not destroyed, so a lookup during program exit still finds a live
// registry. The local static also makes the first call thread-safe.
ClassRegistry &classRegistry() {
    static auto &instance = *new ClassRegistry;
    return instance;
}

} // namespace

// The order matters: inherited columns come first, the class's own then replace them, and
// `without` is applied last. The base must be fully built by now and must outlive this object,
// because inherits follows the stored pointer.
EntityClass::EntityClass(const std::type_info &type, Factory factory, const EntityClass *base, QString table,
                         const PropertyTransforms &transforms, EntityOptions options)
    : m_name(unqualifiedName(type)), m_factory(factory), m_base(base), m_table(std::move(table)),
      m_options(std::move(options)) {
    if (base) {
        m_transforms = base->m_transforms;
        inherit(m_options.singularJSONName, base->m_options.singularJSONName);
        inherit(m_options.remoteCollectionName, base->m_options.remoteCollectionName);
        inherit(m_options.dbUniqueFields, base->m_options.dbUniqueFields);
        inherit(m_options.dbPkFieldProperty, base->m_options.dbPkFieldProperty);
        // Inserting into a map leaves existing keys alone, so a relation that the class defines
        // itself wins over the base's relation of the same name.
        m_options.relatedItemInitializers.insert(base->relatedItemInitializers().begin(),
                                                 base->relatedItemInitializers().end());
    }
    // A replaced column moves to the end of the list. If `transforms` names one property twice,
    // the later entry wins.
    for (const auto &transform : transforms) {
        std::erase_if(m_transforms,
                      [&](const auto &other) { return other.propertyName() == transform.propertyName(); });
        m_transforms.push_back(transform);
    }
    // This runs after the class's own columns are in, so a name in `without` removes those too.
    std::erase_if(m_transforms,
                  [&](const auto &transform) { return m_options.without.contains(transform.propertyName()); });

    // Fields are qualified with the table: table "t" with fields "a" and "b" gives "select t.a,
    // t.b from t". Changes to the columns must come before this point, since the statement is
    // built once.
    QStringList columns;
    for (const auto &transform : m_transforms)
        columns.append(m_table + u'.' + transform.fieldName());
    m_selectStatement = u"select %1 from %2"_s.arg(columns.join(u", "), m_table);
}

// The result points into m_transforms and must not be kept beyond this description. It is null for
// an unmapped property, which callers have to check.
const LFDataObjectPropertyTransform *EntityClass::transformForProperty(const QString &property) const {
    const auto found = std::ranges::find(m_transforms, property, &LFDataObjectPropertyTransform::propertyName);
    return found == m_transforms.end() ? nullptr : &*found;
}

// Compares descriptions by address while walking up the bases, so it relies on there being a
// single description for each class.
bool EntityClass::inherits(const EntityClass &other) const {
    return this == &other || (m_base && m_base->inherits(other));
}

// For an abstract class newObject answers null; the loop condition then fails at once and null is
// returned.
DataObjectPtr EntityClass::newObjectWithDictionary(const Value::Object &properties) const {
    const DataObjectPtr object = newObject();
    for (auto property = properties.cbegin(); object && property != properties.cend(); ++property)
        object->setValueForKey(property.key(), property.value());
    return object;
}

DataObjectPtr EntityClass::lf_createWithJSONObject(const Value &json) const {
    const DataObjectPtr object = newObject();
    if (object)
        object->lf_updateWithJSONObject(json);
    return object;
}

// An element without an object under the singular name is skipped. With the name "note", [{"note":
// {...}}, {"tag": {...}}] gives one object. An abstract class or one without a singular name gives
// an empty list.
DataObjects EntityClass::objectsFromJSON(const Value &array) const {
    DataObjects objects;
    if (!m_factory || !singularJSONName())
        return objects;
    for (const Value &element : array.toArray()) {
        if (const auto row = element[*singularJSONName()].asObject()) {
            objects.append(m_factory());
            objects.last()->applyFieldValues(*row);
        }
    }
    return objects;
}

DataObjects EntityClass::objectsFromResultSet(ResultSet &rows) const {
    DataObjects objects;
    // The columns are known for certain only with the first row: a statement is prepared anew after a schema change.
    if (!m_factory || !rows.next())
        return objects;
    // Column positions are looked up once rather than for each row. A mapped field that the result
    // lacks is left out here, so its property stays untouched.
    std::vector<std::pair<const LFDataObjectPropertyTransform *, int>> columns;
    for (const auto &transform : m_transforms) {
        if (const int column = rows.columnIndex(transform.fieldName()); column >= 0)
            columns.emplace_back(&transform, column);
    }
    // The check above has already stepped to the first row, so the loop must read before it steps
    // again; a plain while loop would lose that row.
    do {
        DataObjectPtr object = m_factory();
        for (const auto &[transform, column] : columns)
            transform->applyColumn(*object, rows, column);
        objects.append(std::move(object));
    } while (rows.next());
    return objects;
}

// Builds terms such as "name asc, age desc". One unmapped property discards the whole order, not
// just its own term.
MaybeText EntityClass::orderByStatementWithParameters(const OrderBy &orderBy) const {
    QStringList terms;
    for (const auto &parameter : orderBy) {
        const auto *transform = transformForProperty(parameter.propertyName);
        if (!transform) {
            logError("Trying to order by non existent property '%@' for object class '%@'", parameter.propertyName,
                     m_name);
            return std::nullopt;
        }
        terms.append(transform->fieldName() + (parameter.ascending ? u" asc"_s : u" desc"_s));
    }
    return terms.isEmpty() ? std::nullopt : MaybeText(terms.join(u", "));
}

// A null value needs "is null", because "= NULL" matches nothing in SQL. Placeholders carry the
// property name, not the field name, so the criteria can be bound as the parameters unchanged. No
// criteria gives an empty text, which means no restriction, whereas an unmapped property gives
// nullopt, which stops the query.
MaybeText EntityClass::whereClauseWithCriteria(const Criteria &criteria) const {
    QStringList terms;
    for (const auto &[property, value] : criteria.asKeyValueRange()) {
        const auto *transform = transformForProperty(property);
        if (!transform) {
            logError("Searching non existent property '%@' for object class '%@'", property, m_name);
            return std::nullopt;
        }
        terms.append(transform->fieldName() + (value.isNull() ? u" is null"_s : u" = :"_s + property));
    }
    return terms.join(u" AND ");
}

QString EntityClass::selectWhere(const QString &where) const {
    return where.isEmpty() ? m_selectStatement : m_selectStatement + u" where "_s + where;
}

MaybeText EntityClass::queryStatementWithCriteria(const Criteria &criteria) const {
    const MaybeText where = whereClauseWithCriteria(criteria);
    return where ? MaybeText(selectWhere(*where)) : std::nullopt;
}

// An error partway through ends the row loop just as the last row does. Only the connection's last
// error tells them apart, and the objects read until then are dropped.
DataObjects EntityClass::objectsForQuery(KVQDatabase &db, const QString &sql, const Value::Object &parameters) const {
    auto rows = db.executeQuery(sql, parameters);
    const DataObjects objects = objectsFromResultSet(rows);
    reportQueryFailure(db, kFindErrorTag);
    return db.lastError() ? DataObjects() : objects;
}

// With an unmapped property nothing is executed, so the connection's last error still belongs to
// an earlier statement.
DataObjects EntityClass::findObjects(KVQDatabase &db, const Criteria &criteria) const {
    const MaybeText sql = queryStatementWithCriteria(criteria);
    return sql ? objectsForQuery(db, *sql, criteria) : DataObjects();
}

// The condition is pasted into the SQL, so values belong in `parameters`. If the order is
// unusable, the query still runs, unordered.
DataObjects EntityClass::findObjectsWhere(KVQDatabase &db, const QString &where, const Value::Object &parameters,
                                          const OrderBy &orderBy) const {
    const MaybeText order = orderByStatementWithParameters(orderBy);
    return objectsForQuery(db, order ? selectWhere(where) + u" order by "_s + *order : selectWhere(where), parameters);
}

// A missing oid is logged only for user-owned classes. Several matches are logged for those too,
// yet the first is still returned. Finding no row without an error gives null and no log entry.
DataObjectPtr EntityClass::findByOid(KVQDatabase &db, const MaybeText &oid) const {
    const bool isUserOwned = inherits(LFUserAggregateDataObject::entityClass());
    if (!oid || oid->isEmpty()) {
        if (isUserOwned)
            logError("No specified oid to lookup object of '%@'", m_name);
        return nullptr;
    }
    const DataObjects objects = findObjects(db, {{kSerializableEntityItemOidKey, *oid}});
    if (isUserOwned && (db.lastError() || objects.size() > 1))
        logError("Object of '%@' and oid '%@' not found", m_name, oid);
    else if (db.lastError())
        logError("Object of '%@' finding by value '%@' failed", m_name, oid);
    return objects.value(0);
}

qsizetype EntityClass::countOfObjects(KVQDatabase &db, const Criteria &criteria) const {
    const MaybeText where = whereClauseWithCriteria(criteria);
    return where ? countOfObjectsWhere(db, *where, criteria) : 0;
}

// The rows are counted by stepping through the full select, so the cost grows with the number of
// matches.
qsizetype EntityClass::countOfObjectsWhere(KVQDatabase &db, const QString &where,
                                           const Value::Object &parameters) const {
    return db.countForQuery(selectWhere(where), parameters);
}

Value EntityClass::maxValueOfProperty(const QString &property, const KVQDatabaseQueue &queue) const {
    return maxValue(property, {}, queue);
}

// Takes only rows whose updated_by is 'S'. The limit is converted to the stored form by the same
// transform as the column, so that both sides of the comparison have one format; the result is
// converted back.
std::optional<QDateTime> EntityClass::maxUpdatedAtDate(const KVQDatabaseQueue &queue,
                                                       const std::optional<QDateTime> &noLaterThan) const {
    const QString property = u"updatedAt"_s;
    const auto *transform = transformForProperty(property);
    if (!transform)
        return std::nullopt;
    QString condition = u" where updated_by = 'S'"_s;
    Value::Object parameters;
    if (noLaterThan) {
        condition += u" and %1 <= :latest"_s.arg(transform->fieldName());
        parameters.insert(u"latest"_s, transform->fieldValueFromPropertyValue(Value(*noLaterThan)));
    }
    const Value newest = maxValue(property, condition, queue, parameters);
    return newest.isNull() ? std::nullopt : transform->propertyValueFromFieldValue(newest).asDate();
}

// The condition follows the table name directly, so it must be empty or begin with a space. Over
// no rows, max still yields one row that holds NULL, which comes back as a null value.
Value EntityClass::maxValue(const QString &property, const QString &condition, const KVQDatabaseQueue &queue,
                            const Value::Object &parameters) const {
    const auto *transform = transformForProperty(property);
    if (!transform)
        return {};
    return queue.inDatabase([&](KVQDatabase &db) {
        Value largest =
            db.valueForQuery(u"select max(%1) from %2%3"_s.arg(transform->fieldName(), m_table, condition), parameters);
        reportQueryFailure(db, kMaxValueErrorTag);
        return largest;
    });
}

// The inner select gives each restricted record 1 if at least one of its groups is in user_groups,
// else 0, since COUNT skips the NULLs of unmatched groups. A record restricted to groups A and B,
// with only B in user_groups, counts 1 and is kept; with neither it counts 0 and is dropped. A
// record without restrictions has no joined row, so `accessible` is NULL and it is kept.
DataObjects EntityClass::allAccessibleObjects(const KVQDatabaseQueue &queue, const OrderBy &orderBy) const {
    QString sql = u"SELECT entities.* FROM '%1' AS entities LEFT OUTER JOIN ("
                  "        SELECT entity_record_oid, COUNT(g.oid) > 0 AS accessible"
                  "        FROM group_restrictions AS gr"
                  "        LEFT JOIN user_groups g ON (gr.group_oid = g.oid)"
                  "        WHERE entity_table_name = '%1'"
                  "        GROUP BY gr.entity_record_oid"
                  "        ) gr ON (entities.oid = gr.entity_record_oid)"
                  "        WHERE (gr.accessible IS NULL OR gr.accessible = 1)"_s.arg(m_table);
    if (const MaybeText order = orderByStatementWithParameters(orderBy))
        sql += u" order by "_s + *order;
    return queue.inDatabase([&](KVQDatabase &db) { return objectsForQuery(db, sql); });
}

bool EntityClass::deleteByOid(KVQDatabase &db, const MaybeText &oid) const {
    if (!oid || oid->isEmpty()) {
        logError("No specified oid to delete object of '%@'", m_name);
        return false;
    }
    // The hook runs while the row still exists, so it can read the row to find what depends on it.
    // No transaction is opened here; a caller that needs both steps or neither must hold one.
    if (m_options.willDeleteByOid)
        m_options.willDeleteByOid(db, *oid);
    return db.executeUpdate(u"DELETE FROM %1 WHERE oid = :oid"_s.arg(m_table), {{"oid", *oid}});
}

// A row whose updated_by is NULL is not selected, because comparing NULL with != is not true.
DataObjects EntityClass::insertedObjects(KVQDatabase &db) const {
    return objectsForQuery(db, u"SELECT * FROM %1 WHERE last_sync IS NULL AND updated_by != 'S'"_s.arg(m_table));
}

// Disjoint from insertedObjects through last_sync. A row synced at 10:00 and updated at 10:05 is
// selected; one with equal times is not.
DataObjects EntityClass::updatedObjects(KVQDatabase &db) const {
    return objectsForQuery(
        db, u"SELECT * FROM %1 WHERE last_sync IS NOT NULL AND last_sync < updated_at AND updated_by != 'S'"_s.arg(
                m_table));
}

// Only queues the functions. Classes registered after a lookup are picked up by the next one.
void registerEntityClasses(std::initializer_list<const EntityClass *(*)()> describers) {
    const std::scoped_lock lock(classRegistry().mutex);
    classRegistry().undescribed.insert(classRegistry().undescribed.end(), describers);
}

const EntityClass *entityClassNamed(const QString &name) {
    ClassRegistry &registry = classRegistry();
    // Held while the waiting classes are described, so that no lookup misses one that another thread is describing.
    const std::scoped_lock lock(registry.mutex);
    // The exchange empties the queue, so each queued function is called once. They run with the
    // mutex held, so describing a class must not look up or register classes by name: the mutex is
    // not recursive. A later class of the same name replaces the earlier one.
    for (const auto describe : std::exchange(registry.undescribed, {})) {
        const EntityClass *entityClass = describe();
        registry.classes.insert(entityClass->name(), entityClass);
    }
    return registry.classes.value(name);
}

} // namespace qh
