#pragma once

#include "database/EntityClass.h"

namespace qh {

/// The same objects, as the class that they are known to have.
template <class T>
QList<std::shared_ptr<T>> objectsAs(DataObjects objects) {
    QList<std::shared_ptr<T>> typed;
    typed.reserve(objects.size());
    for (auto &object : objects)
        typed.append(std::static_pointer_cast<T>(std::move(object)));
    return typed;
}

/// The base of everything that is stored as a row. Classes derive from it through `Entity`.
class LFDataObject {
public:
    LFDataObject() = default;
    LFDataObject(const LFDataObject &) = default;
    LFDataObject &operator=(const LFDataObject &) = default;
    virtual ~LFDataObject();

    static const EntityClass &entityClass();
    /// The description of this object's own class.
    virtual const EntityClass &objectClass() const = 0;
    virtual QString dbTableName() const;
    /// A readable form for logs.
    virtual QString description() const;

    /// Updates the stored row, or inserts one.
    virtual bool saveInDatabase(KVQDatabase &db, MaybeError *error = nullptr);
    bool saveInDatabaseQueue(const KVQDatabaseQueue &queue, MaybeError *error = nullptr);
    /// Answers whether the statement ran, also when no row matched.
    virtual bool deleteInDatabase(KVQDatabase &db, MaybeError *error = nullptr);
    bool deleteInDatabaseQueue(const KVQDatabaseQueue &queue, MaybeError *error = nullptr);
    /// The row id of the stored row with the same unique fields.
    std::optional<qint64> fetchPrimaryKeyFromDatabase(KVQDatabase &db) const;

    /// A mapped property by name; null when it is absent or not mapped.
    Value valueForKey(const QString &property) const;
    /// Answers false for a property that is not mapped.
    bool setValueForKey(const QString &property, const Value &value);
    /// Every mapped column with the value that a save would store.
    Value::Object fieldValues() const;
    /// Takes the mapped columns of a row. Missing and null ones leave their properties as they are.
    void applyFieldValues(const Value::Object &row);

    /// The object as the services know it; null when it has no such form.
    virtual Value lf_JSONObject() const;
    virtual void lf_updateWithJSONObject(const Value &json);

    void loadRelatedItems(const QStringList &names, KVQDatabase &db);
    void loadAllRelatedItemsInDatabase(KVQDatabase &db);
    /// True also for a relation that was loaded and found empty.
    bool isRelatedItemLoaded(const QString &name) const { return m_relatedItems.contains(name); }
    /// What was loaded for a relation. These never load.
    template <class T>
    std::shared_ptr<T> relatedItem(const QString &name) const {
        return std::static_pointer_cast<T>(m_relatedItems.value(name).value(0));
    }
    template <class T>
    QList<std::shared_ptr<T>> relatedList(const QString &name) const {
        return objectsAs<T>(m_relatedItems.value(name));
    }

protected:
    virtual void willSave() {}
    virtual void didSave() {}

private:
    QHash<QString, DataObjects> m_relatedItems;
};

/// Gives an entity class its typed finders. The class itself supplies only its members and `entityClass()`:
///
///     class Track : public Entity<Track, LFSyncAggregateDataObject> {
///     public:
///         static const EntityClass &entityClass();
///         MaybeText name;
///         std::optional<QColor> color;
///     };
///
///     const EntityClass &Track::entityClass() {
///         using namespace mapping;
///         static const auto description = describe<Track>("tracks", {
///             text("name", "name", &Track::name),
///             colour("color", "color", &Track::color),
///         }, {.singularJSONName = "track"});
///         return description;
///     }
///
/// A finder that fails, or is given an empty queue, answers nothing. The "Queue" forms must not be called from a job
/// of that queue.
template <class Self, class Base>
class Entity : public Base {
public:
    using BaseEntity = Base;
    using Ptr = std::shared_ptr<Self>;
    using List = QList<Ptr>;

    using Base::Base;
    const EntityClass &objectClass() const override { return Self::entityClass(); }
    static const QString &tableName() { return Self::entityClass().dbTableName(); }

    static Ptr lf_createWithJSONObject(const Value &json) {
        return typedObject(described().lf_createWithJSONObject(json));
    }
    static Ptr newObjectWithDictionary(const Value::Object &properties) {
        return typedObject(described().newObjectWithDictionary(properties));
    }
    static List objectsFromJSON(const Value &array) { return typedList(described().objectsFromJSON(array)); }
    static List objectsFromResultSet(ResultSet &rows) { return typedList(described().objectsFromResultSet(rows)); }
    /// The objects of a complete statement.
    static List objectsForQuery(KVQDatabase &db, const QString &sql, const Value::Object &parameters = {}) {
        return typedList(described().objectsForQuery(db, sql, parameters));
    }

    static Ptr findInDatabase(KVQDatabase &db, const MaybeText &oid) {
        return typedObject(described().findByOid(db, oid));
    }
    static Ptr findInDatabaseQueue(const KVQDatabaseQueue &queue, const MaybeText &oid) {
        return queue.inDatabase([&](KVQDatabase &db) { return findInDatabase(db, oid); });
    }
    /// The first match: `findFirstInDatabase(db, {{"name", name}})`.
    static Ptr findFirstInDatabase(KVQDatabase &db, const Criteria &criteria) {
        return typedObject(described().findObjects(db, criteria).value(0));
    }
    static Ptr findFirstInDatabaseQueue(const KVQDatabaseQueue &queue, const Criteria &criteria) {
        return queue.inDatabase([&](KVQDatabase &db) { return findFirstInDatabase(db, criteria); });
    }

    static List allObjectsInDatabase(KVQDatabase &db) { return findObjectsInDatabase(db, {}); }
    static List allObjectsInDatabaseQueue(const KVQDatabaseQueue &queue) {
        return findObjectsInDatabaseQueue(queue, {});
    }
    static List findObjectsInDatabase(KVQDatabase &db, const Criteria &criteria) {
        return typedList(described().findObjects(db, criteria));
    }
    static List findObjectsInDatabaseQueue(const KVQDatabaseQueue &queue, const Criteria &criteria) {
        return queue.inDatabase([&](KVQDatabase &db) { return findObjectsInDatabase(db, criteria); });
    }
    /// `where` is SQL with named parameters, and may be empty.
    static List findObjectsInDatabase(KVQDatabase &db, const QString &where, const Value::Object &parameters,
                                      const OrderBy &orderBy = {}) {
        return typedList(described().findObjectsWhere(db, where, parameters, orderBy));
    }
    static List findObjectsInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &where,
                                           const Value::Object &parameters, const OrderBy &orderBy = {}) {
        return queue.inDatabase([&](KVQDatabase &db) { return findObjectsInDatabase(db, where, parameters, orderBy); });
    }
    static List allAccessibleObjectsInDatabaseQueue(const KVQDatabaseQueue &queue, const OrderBy &orderBy = {}) {
        return typedList(described().allAccessibleObjects(queue, orderBy));
    }

    static qsizetype countOfObjectsInDatabase(KVQDatabase &db, const Criteria &criteria = {}) {
        return described().countOfObjects(db, criteria);
    }
    static qsizetype countOfObjectsInDatabaseQueue(const KVQDatabaseQueue &queue, const Criteria &criteria = {}) {
        return queue.inDatabase([&](KVQDatabase &db) { return countOfObjectsInDatabase(db, criteria); });
    }
    static qsizetype countOfObjectsInDatabase(KVQDatabase &db, const QString &where, const Value::Object &parameters) {
        return described().countOfObjectsWhere(db, where, parameters);
    }
    static qsizetype countOfObjectsInDatabaseQueue(const KVQDatabaseQueue &queue, const QString &where,
                                                   const Value::Object &parameters) {
        return queue.inDatabase([&](KVQDatabase &db) { return countOfObjectsInDatabase(db, where, parameters); });
    }
    static Value maxValueOfProperty(const QString &property, const KVQDatabaseQueue &queue) {
        return described().maxValueOfProperty(property, queue);
    }

    static bool deleteFromDatabase(KVQDatabase &db, const MaybeText &oid) { return described().deleteByOid(db, oid); }
    static bool deleteFromDatabaseQueue(const KVQDatabaseQueue &queue, const MaybeText &oid) {
        return queue.inDatabase([&](KVQDatabase &db) { return deleteFromDatabase(db, oid); });
    }

    // What the up-sync sends. A class that chooses its rows otherwise hides these with its own.
    static List insertedObjectsInDatabase(KVQDatabase &db) { return typedList(described().insertedObjects(db)); }
    static List updatedObjectsInDatabase(KVQDatabase &db) { return typedList(described().updatedObjects(db)); }
    static List deletedObjectsInDatabase(KVQDatabase &) { return {}; }
    static std::optional<QDateTime> maxUpdatedAtDateInDatabaseQueue(const KVQDatabaseQueue &queue) {
        return described().maxUpdatedAtDate(queue);
    }

private:
    static const EntityClass &described() { return Self::entityClass(); }
    static Ptr typedObject(DataObjectPtr object) { return std::static_pointer_cast<Self>(std::move(object)); }
    static List typedList(DataObjects objects) { return objectsAs<Self>(std::move(objects)); }
};

} // namespace qh
