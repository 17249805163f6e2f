/*
 * Stores one of ten kinds of content in a variant and reads it back strictly or leniently. The
 * kind is the index of the variant's alternative, so the order of `Type` and that of the
 * alternatives must stay the same. The strict readers take the content as it is or convert between
 * numbers; the lenient ones build on them, parse texts and fall back to an empty or zero result.
 */
#include "platform/Value.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>

namespace qh {
namespace {

// Copies the content out if it is exactly a `T`, with no conversion.
template <class T, class Variant>
std::optional<T> held(const Variant &data) {
    const T *content = std::get_if<T>(&data);
    return content ? std::optional<T>(*content) : std::nullopt;
}

// Reads as much of the start as forms a number and ignores the rest: "+12.7 km" gives 12 as an
// integer and 12.7 as a real. Without a number, or with one out of range, the result stays 0.
template <class Number>
Number leadingNumber(const QString &text) {
    QByteArray digits = text.trimmed().toLatin1();
    // std::from_chars accepts a minus but no plus.
    if (digits.startsWith('+'))
        digits.remove(0, 1);
    Number number = 0;
    std::from_chars(digits.cbegin(), digits.cend(), number);
    // std::from_chars also reads "inf" and "nan", which become 0 here.
    return std::isfinite(static_cast<double>(number)) ? number : 0;
}

qint64 saturated(double number) {
    using Limits = std::numeric_limits<qint64>;
    if (std::isnan(number))
        return 0;
    // As a double the largest qint64 rounds up to 2^63, which no longer fits, so equality must
    // saturate too; casting it would be undefined. Within the range the fraction is cut off: -2.7
    // gives -2.
    if (number >= static_cast<double>(Limits::max()))
        return Limits::max();
    return number <= static_cast<double>(Limits::min()) ? Limits::min() : static_cast<qint64>(number);
}

} // namespace

Value::Value() = default;
Value::Value(std::nullptr_t) {}
// A null `const char *` gives an empty text, not a null value.
Value::Value(const char *text) : m_data(QString::fromUtf8(text)) {}
Value::Value(QString text) : m_data(std::move(text)) {}
Value::Value(QByteArray bytes) : m_data(std::move(bytes)) {}
Value::Value(QDateTime date) : m_data(std::move(date)) {}
Value::Value(Array elements) : m_data(std::move(elements)) {}
Value::Value(Object members) : m_data(std::move(members)) {}
Value::Value(const QStringList &texts) : m_data(Array(texts.cbegin(), texts.cend())) {}
Value::Value(double number) : m_data(number) {}

// The integral constructor ends here; for a boolean the content is replaced by a real `bool`, so
// that type() tells it from an integer.
Value::Value(Type type, qint64 number) : m_data(number) {
    if (type == Type::Bool)
        m_data = number != 0;
}

Value::Value(const Value &other) = default;
Value::Value(Value &&other) noexcept = default;
Value &Value::operator=(const Value &other) = default;
Value &Value::operator=(Value &&other) noexcept = default;
Value::~Value() = default;

Value Value::fromBox(std::any content) {
    Value value;
    // Copies of the value share this one allocation and therefore compare equal, while boxing the
    // same content twice gives two unequal values.
    value.m_data = std::make_shared<const std::any>(std::move(content));
    return value;
}

const std::any *Value::box() const {
    const Box *content = std::get_if<Box>(&m_data);
    // The null pointer makes unbox() return null as well, because std::any_cast passes it on.
    return content ? content->get() : nullptr;
}

MaybeText Value::asText() const {
    return held<QString>(m_data);
}

// A text gives nothing here even if it reads "12"; toInteger() is the one that parses.
std::optional<qint64> Value::asInteger() const {
    if (const auto flag = held<bool>(m_data))
        return *flag ? 1 : 0;
    if (const auto real = held<double>(m_data))
        return saturated(*real);
    return held<qint64>(m_data);
}

std::optional<double> Value::asReal() const {
    // For a value that is no number, held() finds no double and the result is absent. Past this
    // line asInteger() has a value, so it can be dereferenced.
    if (type() == Type::Real || !isNumber())
        return held<double>(m_data);
    return static_cast<double>(*asInteger());
}

std::optional<bool> Value::asBool() const {
    // Goes through the real value, so 0.5 is true although asInteger() gives 0 for it.
    return isNumber() ? std::optional(*asReal() != 0) : std::nullopt;
}

std::optional<QByteArray> Value::asBytes() const {
    return held<QByteArray>(m_data);
}

std::optional<QDateTime> Value::asDate() const {
    return held<QDateTime>(m_data);
}

std::optional<Value::Array> Value::asArray() const {
    return held<Array>(m_data);
}

std::optional<Value::Object> Value::asObject() const {
    return held<Object>(m_data);
}

QString Value::toText() const {
    // The shortest form that reads back as the same double: 0.1 gives "0.1" and 2.0 gives "2".
    // Booleans below become "1" and "0".
    if (type() == Type::Real)
        return QString::number(*asReal(), 'g', QLocale::FloatingPointShortest);
    return isNumber() ? QString::number(*asInteger()) : asText().value_or(QString());
}

qint64 Value::toInteger() const {
    return isText() ? leadingNumber<qint64>(toText()) : asInteger().value_or(0);
}

double Value::toReal() const {
    return isText() ? leadingNumber<double>(toText()) : asReal().value_or(0);
}

bool Value::toBool() const {
    if (!isText())
        return asBool().value_or(false);
    // Only the first character counts once blanks, a sign and zeros are passed, so a number too long to read still
    // does.
    const QString text = toText().trimmed();
    // "-007" passes the sign and two zeros and is true for its 7; "000" runs to the end and is
    // false.
    qsizetype next = text.startsWith(u'+') || text.startsWith(u'-') ? 1 : 0;
    while (next < text.size() && text[next] == u'0')
        ++next;
    return next < text.size() && u"YyTt123456789"_s.contains(text[next]);
}

Value::Array Value::toArray() const {
    return asArray().value_or(Array());
}

Value::Object Value::toObject() const {
    return asObject().value_or(Object());
}

QStringList Value::toTextList() const {
    QStringList texts;
    for (const Value &element : toArray()) {
        // Other elements are skipped, not converted, so the list may be shorter than the array.
        if (element.isText())
            texts.append(element.toText());
    }
    return texts;
}

Value Value::operator[](const QString &key) const {
    // Looks into the map in place; asObject() would hand out a copy of it.
    const Object *members = std::get_if<Object>(&m_data);
    return members ? members->value(key) : Value();
}

bool Value::contains(const QString &key) const {
    const Object *members = std::get_if<Object>(&m_data);
    // True also for a member that holds null, which operator[] cannot tell from a missing one.
    return members && members->contains(key);
}

// Nests through containers, with members in key order and texts unquoted: {a = (1, x); b =
// (null)}. The dereferences hold because type() has chosen the case.
QString Value::description() const {
    QStringList parts;
    switch (type()) {
    case Type::Null:
        return u"(null)"_s;
    case Type::Bytes:
        return u"<%1 bytes>"_s.arg(asBytes()->size());
    case Type::Date:
        return asDate()->toUTC().toString(u"yyyy-MM-dd HH:mm:ss +0000");
    case Type::Array:
        for (const Value &element : std::get<Array>(m_data))
            parts.append(element.description());
        return u'(' + parts.join(u", ") + u')';
    case Type::Object:
        for (const auto &[key, member] : std::get<Object>(m_data).asKeyValueRange())
            parts.append(key + u" = "_s + member.description());
        return u'{' + parts.join(u"; ") + u'}';
    case Type::Boxed:
        return u"<object>"_s;
    default:
        return toText();
    }
}

bool operator==(const Value &left, const Value &right) {
    // Different kinds of number meet as doubles, so true, 1 and 1.0 are equal, and integers beyond
    // 2^53 may equal a real that is only close. A text never equals a number.
    if (left.isNumber() && right.isNumber() && left.type() != right.type())
        return left.asReal() == right.asReal();
    return left.m_data == right.m_data;
}

} // namespace qh
