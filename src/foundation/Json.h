#pragma once

#include "platform/Value.h"

#include <QSet>

namespace qh {

class DateFormatter;

/// Compact JSON. Nothing unless the value is an array or object made only of texts, finite numbers, booleans, nulls,
/// arrays and objects.
std::optional<QByteArray> dataWithJsonObject(const Value &value);
MaybeText stringWithJsonObject(const Value &value);
/// As `stringWithJsonObject`, but a text is taken to be JSON already.
MaybeText jsonString(const Value &value);

/// The name of a value's JSON kind ("string", "array", "dictionary", …), for logs that must not show the value itself.
QString jsonTypeName(const Value &value);

/// The array or object that the JSON holds. Null, and a log line, for anything else, also a bare text or number.
Value jsonObject(const QByteArray &json);
Value objectFromJSONString(const QString &json);

// Typed readers for the services' replies, whose types are never trusted. Each answers its default when `object` is no
// object, or the member is missing, null or of another type.

QString lf_stringWithKey(const Value &object, const QString &key);
MaybeText lf_stringWithKey(const Value &object, const QString &key, const MaybeText &defaultValue);
/// A number, also one written as a text.
Value lf_numberWithKey(const Value &object, const QString &key, const Value &defaultValue = 0);
/// Whether that number is not zero; the text "true" is no number.
bool lf_boolWithKey(const Value &object, const QString &key, bool defaultValue = false);
std::optional<QDateTime> lf_dateWithKey(const Value &object, const QString &key, const DateFormatter &formatter);
std::optional<Value::Array> lf_arrayWithKey(const Value &object, const QString &key);
std::optional<Value::Object> lf_dictionaryWithKey(const Value &object, const QString &key);

/// The key of an object that has exactly one, as in {"bookmark": {...}}.
MaybeText lf_jsonDictionaryEntityType(const Value::Object &object);
/// An entity's properties, whether they come bare (two keys or more) or wrapped under the entity's type.
std::optional<Value::Object> lf_jsonPropertyDictionaryForEntityType(const Value::Object &object, const QString &type);

/// The keys of `object` that `other` lacks or holds another value for.
QSet<QString> keysWithDifferentValuesFrom(const Value::Object &object, const Value::Object &other);

} // namespace qh
