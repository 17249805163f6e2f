#pragma once

#include "database/KVQDatabaseQueue.h"
#include "database/PropertyTransform.h"

#include <map>
#include <typeinfo>

namespace qh {

using DataObjectPtr = std::shared_ptr<LFDataObject>;
using DataObjects = QList<DataObjectPtr>;

/// Property name to the value that it must have; null matches NULL.
using Criteria = Value::Object;

struct LFOrderByParameter {
    QString propertyName;
    bool ascending = true;
};
using OrderBy = QList<LFOrderByParameter>;

/// What a relation loaded: nothing, one object, or a list.
struct RelatedItem {
    RelatedItem() = default;
    template <class T>
    RelatedItem(std::shared_ptr<T> object) {
        if (object)
            objects.append(std::move(object));
    }
    template <class T>
    RelatedItem(const QList<std::shared_ptr<T>> &list) : objects(list.begin(), list.end()) {}

    DataObjects objects;
};

/// Loads one relation of an object.
using LFRelatedItemFactory = std::function<RelatedItem(const LFDataObject &source, KVQDatabase &)>;

/// What `describe` takes beyond table and columns. Whatever is left out is inherited from the base class.
struct EntityOptions {
    /// The key under which the server wraps one object.
    MaybeText singularJSONName;
    /// The server collection of a user-owned class.
    MaybeText remoteCollectionName;
    /// The properties that identify a row.
    std::optional<QStringList> dbUniqueFields;
    /// The property that holds the row id.
    MaybeText dbPkFieldProperty;
    /// Inherited properties that this table has no column for.
    QStringList without;
    std::map<QString, LFRelatedItemFactory> relatedItemInitializers;
    /// Removes what depends on a row that is about to be deleted by its oid. It is not inherited.
    void (*willDeleteByOid)(KVQDatabase &db, const QString &oid) = nullptr;
};

/// Describes one entity class, and runs its queries for callers that know the class only at run time. Others use the
/// typed finders of `Entity`. A query that fails answers nothing and leaves the connection's last error.
class EntityClass {
public:
    using Factory = DataObjectPtr (*)();

    /// Use `describe`.
    EntityClass(const std::type_info &type, Factory factory, const EntityClass *base, QString table,
                const PropertyTransforms &transforms, EntityOptions options);
    EntityClass(const EntityClass &) = delete;
    EntityClass &operator=(const EntityClass &) = delete;

    /// The class's name without its namespace, as an event's metadata spells it.
    const QString &name() const { return m_name; }
    const QString &dbTableName() const { return m_table; }
    const PropertyTransforms &propertyTransforms() const { return m_transforms; }
    const LFDataObjectPropertyTransform *transformForProperty(const QString &property) const;
    QStringList dbUniqueFields() const { return m_options.dbUniqueFields.value_or(QStringList()); }
    const MaybeText &dbPkFieldProperty() const { return m_options.dbPkFieldProperty; }
    const MaybeText &singularJSONName() const { return m_options.singularJSONName; }
    const MaybeText &remoteCollectionName() const { return m_options.remoteCollectionName; }
    const std::map<QString, LFRelatedItemFactory> &relatedItemInitializers() const {
        return m_options.relatedItemInitializers;
    }
    /// Whether this is the class or derives from it.
    bool inherits(const EntityClass &other) const;

    /// Null for an abstract class.
    DataObjectPtr newObject() const { return m_factory ? m_factory() : nullptr; }
    /// A new object with the properties named.
    DataObjectPtr newObjectWithDictionary(const Value::Object &properties) const;
    DataObjectPtr lf_createWithJSONObject(const Value &json) const;
    /// Unsaved objects from an array of rows, each wrapped under the singular JSON name.
    DataObjects objectsFromJSON(const Value &array) const;
    DataObjects objectsFromResultSet(ResultSet &rows) const;

    const QString &selectStatement() const { return m_selectStatement; }
    /// Absent for no parameters, and when one names an unmapped property.
    MaybeText orderByStatementWithParameters(const OrderBy &orderBy) const;
    MaybeText queryStatementWithCriteria(const Criteria &criteria) const;

    /// The objects of a complete statement. Columns that it lacks stay unset.
    DataObjects objectsForQuery(KVQDatabase &db, const QString &sql, const Value::Object &parameters = {}) const;
    DataObjects findObjects(KVQDatabase &db, const Criteria &criteria = {}) const;
    DataObjects findObjectsWhere(KVQDatabase &db, const QString &where, const Value::Object &parameters = {},
                                 const OrderBy &orderBy = {}) const;
    DataObjectPtr findByOid(KVQDatabase &db, const MaybeText &oid) const;
    qsizetype countOfObjects(KVQDatabase &db, const Criteria &criteria = {}) const;
    qsizetype countOfObjectsWhere(KVQDatabase &db, const QString &where, const Value::Object &parameters = {}) const;
    /// The largest stored value; null for an empty table.
    Value maxValueOfProperty(const QString &property, const KVQDatabaseQueue &queue) const;
    /// The objects that are unrestricted, or open to one of the user's groups.
    DataObjects allAccessibleObjects(const KVQDatabaseQueue &queue, const OrderBy &orderBy = {}) const;
    /// Writes no tombstone. Answers whether the statement ran.
    bool deleteByOid(KVQDatabase &db, const MaybeText &oid) const;

    /// Rows made on the device and never synced.
    DataObjects insertedObjects(KVQDatabase &db) const;
    /// Synced rows that the device has changed since.
    DataObjects updatedObjects(KVQDatabase &db) const;
    /// When the server last wrote a row of the table, among the rows dated no later than `noLaterThan` when given.
    std::optional<QDateTime> maxUpdatedAtDate(const KVQDatabaseQueue &queue,
                                              const std::optional<QDateTime> &noLaterThan = std::nullopt) const;

private:
    MaybeText whereClauseWithCriteria(const Criteria &criteria) const;
    Value maxValue(const QString &property, const QString &condition, const KVQDatabaseQueue &queue,
                   const Value::Object &parameters = {}) const;
    QString selectWhere(const QString &where) const;

    QString m_name;
    Factory m_factory;
    const EntityClass *m_base;
    QString m_table;
    PropertyTransforms m_transforms;
    EntityOptions m_options;
    QString m_selectStatement;
};

/// The description of `T`: that of its base class, plus these columns. A column replaces an inherited one of the same
/// property. A base class without a table of its own passes an empty name.
template <class T>
EntityClass describe(const char *table, const PropertyTransforms &transforms, EntityOptions options = {}) {
    EntityClass::Factory factory = nullptr;
    if constexpr (std::is_default_constructible_v<T>)
        factory = []() -> DataObjectPtr { return std::make_shared<T>(); };
    return {typeid(T),  factory,           &T::BaseEntity::entityClass(), QString::fromLatin1(table),
            transforms, std::move(options)};
}

/// Makes classes known by name, to the metadata and to everything else that has only a name. Describing a class
/// reads settings and builds its statements, so that is left to the first lookup by name, off the start's first frame.
void registerEntityClasses(std::initializer_list<const EntityClass *(*)()> describers);
template <class... Classes>
void registerEntityClasses() {
    registerEntityClasses({+[]() -> const EntityClass * { return &Classes::entityClass(); }...});
}
/// Null when no such class is registered.
const EntityClass *entityClassNamed(const QString &name);

} // namespace qh
