#pragma once

#include "platform/Error.h"
#include "platform/Format.h"

#include <nlohmann/json.hpp>

#include <QUuid>

namespace qh {

/// The live-polling module's JSON. Objects keep the order of their keys, which answers and the script rely on.
using TXPJson = nlohmann::ordered_json;

/// The domain of the parser's errors; their code is the parser's own, their message says where the text went wrong.
inline const QString TXP_JSON_PARSER_DOMAIN = u"com.tavix.polling.json"_s;

/// Nothing when the bytes are no JSON, and then the parser's error, when asked for.
std::optional<TXPJson> parseJson(const QByteArray &bytes, MaybeError *error = nullptr);
/// Indented, as every file and upload of the module is written.
QByteArray prettyJson(const TXPJson &value);

TXPJson toJson(const QString &text);
/// The text of a JSON string; nothing for any other value.
MaybeText textOf(const TXPJson &value);
/// The member, unless it is missing or null; `objectOrNilForKey:`.
const TXPJson *objectOrNil(const TXPJson &object, const char *key);

/// Upper-case, without braces.
QString uuidText(const QUuid &uuid);
/// A UUID from its text; nothing for a text that is none, or for anything but a text.
std::optional<QUuid> uuidWithValues(const TXPJson &value);
/// A whole number of a JSON number that `T` holds, as `outside::integer` reads it; nothing for booleans and others.
std::optional<qint64> integerOf(const TXPJson &value);
/// A text in the date format of the wire, or seconds since 1970 as a number, within the window of `outside::date`;
/// nothing for anything else.
std::optional<QDateTime> dateWithValues(const TXPJson &value);
/// "yyyy-MM-dd'T'HH:mm:ss.SSSZ" in the device's zone.
QString dateText(const QDateTime &date);

/// The value with every null inside it left out, as the record writers give it.
TXPJson withoutNulls(const TXPJson &value);

/// Between the module's JSON and the app's one value type. A date becomes its wire text.
TXPJson jsonFromValue(const Value &value);
Value valueFromJson(const TXPJson &value);

} // namespace qh
