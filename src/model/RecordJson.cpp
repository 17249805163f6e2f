#include "model/RecordJson.h"

namespace qh {

void overwriteWithColumns(LFDataObject &record, const Value &row) {
    for (const auto &transform : record.objectClass().propertyTransforms()) {
        if (row.contains(transform.fieldName()))
            transform.setPropertyValue(record, transform.propertyValueFromFieldValue(row[transform.fieldName()]));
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
        if (value.isText() || value.isNumber() || (value.isArray() && transform->propertyValue(record).isArray()))
            transform->applyFieldValue(record, value);
    }
}

Value wrappedJson(const QString &key, const Value::Object &members) {
    return Value::Object{{key, members}};
}

} // namespace qh
