#include "database/LFDataObject.h"

#include "database/QueryFailure.h"
#include "platform/Log.h"

namespace qh {
namespace {

QString assignments(const QStringList &columns, const QString &separator) {
    QStringList terms;
    for (const QString &column : columns)
        terms.append(column + u" = :"_s + column);
    return terms.join(separator);
}

QString matching(const QStringList &columns) {
    return assignments(columns, u" and "_s);
}

const LFDataObjectPropertyTransform *primaryKeyTransform(const EntityClass &type) {
    return type.dbPkFieldProperty() ? type.transformForProperty(*type.dbPkFieldProperty()) : nullptr;
}

QStringList uniqueColumns(const EntityClass &type) {
    QStringList columns;
    for (const QString &property : type.dbUniqueFields()) {
        if (const auto *transform = type.transformForProperty(property))
            columns.append(transform->fieldName());
    }
    return columns;
}

/// The columns that pick out the object's row.
QStringList identifyingColumns(const EntityClass &type) {
    const auto *key = primaryKeyTransform(type);
    return key ? QStringList{key->fieldName()} : uniqueColumns(type);
}

/// The object's columns, with the row id looked up when the object does not know it.
Value::Object fieldValuesWithKey(const LFDataObject &object, KVQDatabase &db) {
    Value::Object values = object.fieldValues();
    const auto *key = primaryKeyTransform(object.objectClass());
    if (key && values[key->fieldName()].isNull())
        values[key->fieldName()] = object.fetchPrimaryKeyFromDatabase(db);
    return values;
}

bool write(KVQDatabase &db, const QString &sql, const Value::Object &values, MaybeError *error) {
    if (db.executeUpdate(sql, values))
        return true;
    logError("error saving object: %@", db.lastError());
    if (error)
        *error = db.lastError();
    return false;
}

/// Answers whether a row was there to update.
bool updateRow(KVQDatabase &db, const EntityClass &type, const Value::Object &values, MaybeError *error) {
    const QStringList identity = identifyingColumns(type);
    if (identity.isEmpty())
        return false;
    QStringList changing = values.keys();
    changing.removeIf([&](const QString &column) { return identity.contains(column); });
    const QString sql = u"update %1 set %2 where %3"_s.arg(
        type.dbTableName(), assignments(changing.isEmpty() ? identity : changing, u", "_s), matching(identity));
    return write(db, sql, values, error) && db.changes() > 0;
}

bool insertRow(KVQDatabase &db, const EntityClass &type, const Value::Object &values, MaybeError *error) {
    const QString sql = u"insert into %1 (%2) values (%3)"_s.arg(type.dbTableName(), values.keys().join(u", "),
                                                                 lf_parameterVariables(values));
    return write(db, sql, values, error);
}

} // namespace

LFDataObject::~LFDataObject() = default;

const EntityClass &LFDataObject::entityClass() {
    static const EntityClass description(typeid(LFDataObject), nullptr, nullptr, {}, {}, {});
    return description;
}

QString LFDataObject::dbTableName() const {
    return objectClass().dbTableName();
}

QString LFDataObject::description() const {
    return u"<%1>"_s.arg(objectClass().name());
}

bool LFDataObject::saveInDatabase(KVQDatabase &db, MaybeError *error) {
    willSave();
    const EntityClass &type = objectClass();
    const auto *key = primaryKeyTransform(type);
    Value::Object values = fieldValuesWithKey(*this, db);
    const bool isKnownToBeNew = key && values[key->fieldName()].isNull();
    if (isKnownToBeNew)
        values.remove(key->fieldName());

    if (isKnownToBeNew || !updateRow(db, type, values, error)) {
        if (!insertRow(db, type, values, error))
            return false;
        if (key)
            key->setPropertyValue(*this, db.lastInsertRowId());
    }
    didSave();
    return true;
}

bool LFDataObject::saveInDatabaseQueue(const KVQDatabaseQueue &queue, MaybeError *error) {
    return queue.inDatabase([&](KVQDatabase &db) { return saveInDatabase(db, error); });
}

bool LFDataObject::deleteInDatabase(KVQDatabase &db, MaybeError *error) {
    const EntityClass &type = objectClass();
    const QString sql = u"delete from %1 where %2"_s.arg(type.dbTableName(), matching(identifyingColumns(type)));
    if (!write(db, sql, fieldValuesWithKey(*this, db), error))
        return false;
    if (db.changes() == 0)
        logError("error deleting object, no changes made during delete");
    return true;
}

bool LFDataObject::deleteInDatabaseQueue(const KVQDatabaseQueue &queue, MaybeError *error) {
    return queue.inDatabase([&](KVQDatabase &db) { return deleteInDatabase(db, error); });
}

std::optional<qint64> LFDataObject::fetchPrimaryKeyFromDatabase(KVQDatabase &db) const {
    const EntityClass &type = objectClass();
    const auto *key = primaryKeyTransform(type);
    const QStringList unique = uniqueColumns(type);
    if (!key || unique.isEmpty())
        return std::nullopt;
    const Value found = db.valueForQuery(
        u"select %1 from %2 where %3"_s.arg(key->fieldName(), type.dbTableName(), matching(unique)), fieldValues());
    reportQueryFailure(db, kFindErrorTag);
    return key->propertyValueFromFieldValue(found).asInteger();
}

Value LFDataObject::valueForKey(const QString &property) const {
    const auto *transform = objectClass().transformForProperty(property);
    return transform ? transform->propertyValue(*this) : Value();
}

bool LFDataObject::setValueForKey(const QString &property, const Value &value) {
    const auto *transform = objectClass().transformForProperty(property);
    if (transform)
        transform->setPropertyValue(*this, value);
    return transform != nullptr;
}

Value::Object LFDataObject::fieldValues() const {
    Value::Object values;
    for (const auto &transform : objectClass().propertyTransforms())
        values.insert(transform.fieldName(), transform.fieldValue(*this));
    return values;
}

void LFDataObject::applyFieldValues(const Value::Object &row) {
    for (const auto &transform : objectClass().propertyTransforms())
        transform.applyFieldValue(*this, row.value(transform.fieldName()));
}

Value LFDataObject::lf_JSONObject() const {
    return {};
}

void LFDataObject::lf_updateWithJSONObject(const Value &) {}

void LFDataObject::loadRelatedItems(const QStringList &names, KVQDatabase &db) {
    const auto &factories = objectClass().relatedItemInitializers();
    for (const QString &name : names) {
        if (const auto factory = factories.find(name); factory != factories.end())
            m_relatedItems.insert(name, factory->second(*this, db).objects);
    }
}

void LFDataObject::loadAllRelatedItemsInDatabase(KVQDatabase &db) {
    for (const auto &[name, factory] : objectClass().relatedItemInitializers())
        m_relatedItems.insert(name, factory(*this, db).objects);
}

} // namespace qh
