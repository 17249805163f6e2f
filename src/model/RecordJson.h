#pragma once

#include "database/LFDataObject.h"

namespace qh {

/// Takes every mapped column that the row has a key for. Unlike `applyFieldValues`, a null clears its property; a value
/// that converts to nothing leaves it as it is.
void overwriteWithColumns(LFDataObject &record, const Value &row);

/// The stored form of the properties that have a value, by column.
Value::Object columnsWithValues(const LFDataObject &record);

/// A key of a service's JSON and the property that it fills.
struct JsonField {
    const char *key;
    const char *property;
};

/// Converts each field as its property's column would be. Missing, null and unusable values change nothing; a property
/// that holds an id ("oid", "ident" or one ending in "Oid") takes only a non-empty text.
void applyJsonFields(LFDataObject &record, const Value &json, std::initializer_list<JsonField> fields);

/// `{key: members}`, the shape of every upload.
Value wrappedJson(const QString &key, const Value::Object &members);

} // namespace qh
