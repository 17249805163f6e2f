#include "foundation/Json.h"

#include "platform/DateFormatter.h"
#include "platform/Log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace qh {
namespace {

std::optional<QJsonValue> toJson(const Value &value);

std::optional<QJsonValue> arrayToJson(const Value::Array &elements) {
    QJsonArray array;
    for (const Value &element : elements) {
        const auto json = toJson(element);
        if (!json)
            return std::nullopt;
        array.append(*json);
    }
    return array;
}

std::optional<QJsonValue> objectToJson(const Value::Object &members) {
    QJsonObject object;
    for (const auto &[key, member] : members.asKeyValueRange()) {
        const auto json = toJson(member);
        if (!json)
            return std::nullopt;
        object.insert(key, *json);
    }
    return object;
}

std::optional<QJsonValue> toJson(const Value &value) {
    switch (value.type()) {
    case Value::Type::Null:
        return QJsonValue();
    case Value::Type::Bool:
        return QJsonValue(value.toBool());
    case Value::Type::Integer:
        return QJsonValue(value.toInteger());
    case Value::Type::Real:
        return std::isfinite(value.toReal()) ? std::optional(QJsonValue(value.toReal())) : std::nullopt;
    case Value::Type::Text:
        return QJsonValue(value.toText());
    case Value::Type::Array:
        return arrayToJson(value.toArray());
    case Value::Type::Object:
        return objectToJson(value.toObject());
    default:
        return std::nullopt;
    }
}

Value fromJson(const QJsonValue &json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        // Qt answers the default for what is no whole number, and keeps all 64 bits of what is.
        const qint64 integer = json.toInteger(0);
        return integer != 0 || json.toDouble() == 0 ? Value(integer) : Value(json.toDouble());
    }
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        const QJsonArray array = json.toArray();
        Value::Array elements;
        elements.reserve(array.size());
        for (const auto &element : array)
            elements.append(fromJson(element));
        return elements;
    }
    case QJsonValue::Object: {
        const QJsonObject object = json.toObject();
        Value::Object members;
        for (auto member = object.begin(); member != object.end(); ++member)
            members.insert(members.cend(), member.key(), fromJson(member.value()));
        return members;
    }
    default:
        return {};
    }
}

Value member(const Value &object, const QString &key) {
    return key.isEmpty() ? Value() : object[key];
}

} // namespace

std::optional<QByteArray> dataWithJsonObject(const Value &value) {
    const auto json = value.isArray() || value.isObject() ? toJson(value) : std::nullopt;
    if (!json)
        return std::nullopt;
    const QJsonDocument document = json->isArray() ? QJsonDocument(json->toArray()) : QJsonDocument(json->toObject());
    return document.toJson(QJsonDocument::Compact);
}

MaybeText stringWithJsonObject(const Value &value) {
    const auto data = dataWithJsonObject(value);
    return data ? MaybeText(QString::fromUtf8(*data)) : std::nullopt;
}

MaybeText jsonString(const Value &value) {
    return value.isText() ? value.asText() : stringWithJsonObject(value);
}

QString jsonTypeName(const Value &value) {
    switch (value.type()) {
    case Value::Type::Null:
        return u"null"_s;
    case Value::Type::Bool:
    case Value::Type::Integer:
    case Value::Type::Real:
        return u"number"_s;
    case Value::Type::Text:
        return u"string"_s;
    case Value::Type::Bytes:
        return u"data"_s;
    case Value::Type::Date:
        return u"date"_s;
    case Value::Type::Array:
        return u"array"_s;
    case Value::Type::Object:
        return u"dictionary"_s;
    case Value::Type::Boxed:
        break;
    }
    return u"object"_s;
}

Value jsonObject(const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull()) {
        // Only the size is logged: a reply that was cut off may still hold a token.
        logWarn("Error creating json object from \"%d bytes\".\nError = %@", json.size(), error.errorString());
        return {};
    }
    return fromJson(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
}

Value objectFromJSONString(const QString &json) {
    return jsonObject(json.toUtf8());
}

QString lf_stringWithKey(const Value &object, const QString &key) {
    return member(object, key).asText().value_or(QString());
}

MaybeText lf_stringWithKey(const Value &object, const QString &key, const MaybeText &defaultValue) {
    const MaybeText text = member(object, key).asText();
    return text ? text : defaultValue;
}

Value lf_numberWithKey(const Value &object, const QString &key, const Value &defaultValue) {
    const Value value = member(object, key);
    if (value.isNumber())
        return value;
    const QString text = value.toText();
    bool isNumber = false;
    if (const qint64 integer = text.toLongLong(&isNumber); isNumber)
        return integer;
    if (const double real = text.toDouble(&isNumber); isNumber && std::isfinite(real))
        return real;
    return defaultValue;
}

bool lf_boolWithKey(const Value &object, const QString &key, bool defaultValue) {
    return lf_numberWithKey(object, key, defaultValue).toReal() != 0;
}

std::optional<QDateTime> lf_dateWithKey(const Value &object, const QString &key, const DateFormatter &formatter) {
    return formatter.dateFromString(lf_stringWithKey(object, key));
}

std::optional<Value::Array> lf_arrayWithKey(const Value &object, const QString &key) {
    return member(object, key).asArray();
}

std::optional<Value::Object> lf_dictionaryWithKey(const Value &object, const QString &key) {
    return member(object, key).asObject();
}

MaybeText lf_jsonDictionaryEntityType(const Value::Object &object) {
    return object.size() == 1 ? MaybeText(object.firstKey()) : std::nullopt;
}

std::optional<Value::Object> lf_jsonPropertyDictionaryForEntityType(const Value::Object &object, const QString &type) {
    return object.size() >= 2 ? object : object.value(type).asObject();
}

QSet<QString> keysWithDifferentValuesFrom(const Value::Object &object, const Value::Object &other) {
    QSet<QString> keys;
    for (const auto &[key, value] : object.asKeyValueRange()) {
        const auto counterpart = other.constFind(key);
        if (counterpart == other.cend() || *counterpart != value)
            keys.insert(key);
    }
    return keys;
}

} // namespace qh
