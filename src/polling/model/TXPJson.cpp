/*
 * Converts between raw bytes, the module's JSON, Qt types and the app's Value. The single-value
 * readers answer an unsuitable value with nothing; only parseJson can also report an error,
 * through its out parameter. Numbers reach integerOf and dateWithValues by way of valueFromJson,
 * so both share its treatment of large unsigned numbers. dateText and dateWithValues are two
 * directions of one wire format and have to change together.
 */
#include "polling/model/TXPJson.h"

#include "foundation/OutsideValues.h"
#include "platform/Clock.h"

#include <QRegularExpression>

namespace qh {

std::optional<TXPJson> parseJson(const QByteArray &bytes, MaybeError *error) {
    try {
        return TXPJson::parse(bytes.begin(), bytes.end());
    } catch (const TXPJson::exception &failure) {
        // The error is written only here, so after a successful parse the caller's object still
        // holds what it held before.
        if (error)
            *error = Error{TXP_JSON_PARSER_DOMAIN, failure.id, QString::fromUtf8(failure.what())};
        return std::nullopt;
    }
}

QByteArray prettyJson(const TXPJson &value) {
    // With the replace handler, bytes that are not valid UTF-8 become U+FFFD; the default handler
    // would throw from dump. The false leaves non-ASCII characters unescaped.
    return QByteArray::fromStdString(value.dump(2, ' ', false, TXPJson::error_handler_t::replace));
}

TXPJson toJson(const QString &text) {
    return text.toStdString();
}

MaybeText textOf(const TXPJson &value) {
    if (!value.is_string())
        return std::nullopt;
    return QString::fromStdString(value.get<std::string>());
}

const TXPJson *objectOrNil(const TXPJson &object, const char *key) {
    if (!object.is_object())
        return nullptr;
    const auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return nullptr;
    // Points into the caller's object, so it must not outlive that object or be kept across a
    // change to it.
    return &*member;
}

QString uuidText(const QUuid &uuid) {
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidWithValues(const TXPJson &value) {
    const MaybeText text = textOf(value);
    if (!text || text->size() != 36)
        return std::nullopt;
    const QUuid uuid = QUuid::fromString(*text);
    // fromString answers a malformed text with the null UUID, so only the all-zero text itself may
    // yield that value. The length check above rules out the braced form, which has 38 characters.
    if (uuid.isNull() && *text != u"00000000-0000-0000-0000-000000000000"_s)
        return std::nullopt;
    return uuid;
}

std::optional<qint64> integerOf(const TXPJson &value) {
    if (!value.is_number() || value.is_boolean())
        return std::nullopt;
    return outside::integer<qint64>(valueFromJson(value));
}

std::optional<QDateTime> dateWithValues(const TXPJson &value) {
    if (value.is_number() && !value.is_boolean())
        return outside::dateFromSeconds(valueFromJson(value));
    const MaybeText text = textOf(value);
    if (!text)
        return std::nullopt;
    // Exactly three millisecond digits are required: 2024-05-01T10:00:00.000Z matches, the same
    // text without .000 does not.
    static const QRegularExpression pattern(
        u"^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})\\.(\\d{3})(?:([+-])(\\d{2})(\\d{2})|Z)$"_s);
    const QRegularExpressionMatch match = pattern.match(*text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6), number(7));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    // +0530 gives 1 * (5 * 3600 + 30 * 60) = 19800 seconds. For Z, group 8 captures nothing and
    // the offset stays 0.
    if (match.hasCaptured(8))
        offset = (match.captured(8) == u"-"_s ? -1 : 1) * (number(9) * 3600 + number(10) * 60);
    return outside::date(QDateTime(day, time, QTimeZone(offset)).toUTC());
}

QString dateText(const QDateTime &date) {
    const QDateTime local = date.toTimeZone(Clock::deviceZone());
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so the digits come from the absolute offset: -12600 seconds
    // are 210 minutes, written as -0330. A zero offset comes out as +0000, not Z.
    const int minutes = std::abs(offset) / 60;
    return local.toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz"_s) + (offset < 0 ? u'-' : u'+') +
           QString::asprintf("%02d%02d", minutes / 60, minutes % 60);
}

// Builds a cleaned copy by recursion: [1, null, 2] becomes [1, 2], so later elements move up, and
// {"a": {"b": null}} becomes {"a": {}}, since emptied containers stay. A null passed in itself
// comes back as null.
TXPJson withoutNulls(const TXPJson &value) {
    if (value.is_array()) {
        TXPJson array = TXPJson::array();
        for (const TXPJson &element : value) {
            if (!element.is_null())
                array.push_back(withoutNulls(element));
        }
        return array;
    }
    if (value.is_object()) {
        TXPJson object = TXPJson::object();
        for (const auto &[key, member] : value.items()) {
            if (!member.is_null())
                object[key] = withoutNulls(member);
        }
        return object;
    }
    return value;
}

// The type selects the matching accessor, which is why the optionals are dereferenced without a
// check. valueFromJson leaves a date's text as text, so a trip there and back does not restore the
// date type.
TXPJson jsonFromValue(const Value &value) {
    switch (value.type()) {
    case Value::Type::Bool:
        return *value.asBool();
    case Value::Type::Integer:
        return *value.asInteger();
    case Value::Type::Real:
        return *value.asReal();
    case Value::Type::Text:
        return value.toText().toStdString();
    case Value::Type::Date:
        return dateText(*value.asDate()).toStdString();
    case Value::Type::Array: {
        TXPJson array = TXPJson::array();
        for (const Value &element : value.toArray())
            array.push_back(jsonFromValue(element));
        return array;
    }
    case Value::Type::Object: {
        TXPJson object = TXPJson::object();
        const Value::Object members = value.toObject();
        for (auto member = members.begin(); member != members.end(); ++member)
            object[member.key().toStdString()] = jsonFromValue(member.value());
        return object;
    }
    default:
        return nullptr;
    }
}

Value valueFromJson(const TXPJson &value) {
    if (value.is_boolean())
        return value.get<bool>();
    // An unsigned number beyond 64 signed bits stays a number, as a real, rather than wrapping.
    if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
        return double(value.get<quint64>());
    // True for unsigned numbers too, so the test for large ones has to come first:
    // 9223372036854775807 stays an integer, while 9223372036854775808 has already left as a real.
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number())
        return value.get<double>();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_array()) {
        Value::Array array;
        for (const TXPJson &element : value)
            array.append(valueFromJson(element));
        return array;
    }
    if (value.is_object()) {
        Value::Object object;
        for (const auto &[key, member] : value.items())
            object.insert(QString::fromStdString(key), valueFromJson(member));
        return object;
    }
    return {};
}

} // namespace qh
