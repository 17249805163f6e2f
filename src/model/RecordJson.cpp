#include "model/RecordJson.h"

#include "foundation/OutsideValues.h"
#include "platform/Log.h"

namespace qh {
namespace {

/// The properties that hold an id: the record's own, another's by its oid, and an attendee's ident.
bool isIdProperty(QLatin1StringView property) {
    return property == "oid"_L1 || property == "ident"_L1 || property.endsWith("Oid"_L1);
}

} // namespace

void overwriteWithColumns(LFDataObject &record, const Value &row) {
    for (const auto &transform : record.objectClass().propertyTransforms()) {
        if (!row.contains(transform.fieldName()))
            continue;
        // A value that converts to nothing, such as a list of which no element can be read, keeps what is stored.
        const Value field = row[transform.fieldName()];
        if (const Value converted = transform.propertyValueFromFieldValue(field); field.isNull() || !converted.isNull())
            transform.setPropertyValue(record, converted);
    }
}

Value::Object columnsWithValues(const LFDataObject &record) {
    Value::Object columns = record.fieldValues();
    columns.removeIf([](const auto &column) { return column.value().isNull(); });
    return columns;
}

void applyJsonFields(LFDataObject &record, const Value &json, std::initializer_list<JsonField> fields) {
    for (const JsonField &field : fields) {
        const auto *transform = record.objectClass().transformForProperty(field.property);
        Q_ASSERT(transform);
        // No such field is an object, and only a list's property takes an array.
        const Value value = json[field.key];
        if (isIdProperty(QLatin1StringView(field.property))) {
            if (const MaybeText id = outside::id(value))
                transform->applyFieldValue(record, *id);
            else if (!value.isNull())
                logWarn("Passed over the %@ of a reply, which is no id", QString::fromLatin1(field.key));
        } else if (value.isText() || value.isNumber() ||
                   (value.isArray() && transform->propertyValue(record).isArray())) {
            transform->applyFieldValue(record, value);
        }
    }
}

Value wrappedJson(const QString &key, const Value::Object &members) {
    return Value::Object{{key, members}};
}

} // namespace qh
