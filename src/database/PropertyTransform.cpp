/*
 * Carries one entity member to and from its database column. Reading runs from applyFieldValue or
 * applyColumn through propertyValueFromFieldValue to the `assign` overload for the member's type;
 * writing takes the member through `asValue` and then fieldValueFromPropertyValue. Two choices are
 * independent: m_kind selects the stored format, and the pointer in m_member selects the C++ type.
 * Null stops applyFieldValue early but makes setPropertyValue clear the member, so the two are not
 * interchangeable.
 */
#include "database/PropertyTransform.h"

#include "database/DatabaseTimestamp.h"
#include "database/LFDataObject.h"
#include "foundation/ColorText.h"
#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "platform/Format.h"

namespace qh {
namespace {

bool isScalar(const Value &value) {
    return value.isText() || value.isNumber();
}

/// A member takes texts and numbers for one another; a value of any other wrong kind leaves it absent.
template <class T>
std::optional<T> scalar(const Value &value, T converted) {
    return isScalar(value) ? std::optional<T>(std::move(converted)) : std::nullopt;
}

void assign(MaybeText &member, const Value &value) {
    member = scalar(value, value.toText());
}
/// A whole number that `T` holds, from a number or a text; one past its range is none, rather than one wrapped into it.
template <class T>
std::optional<T> wholeNumber(const Value &value) {
    // A text is first read as a 64-bit number and then checked against `T`: "3000000000" fits a
    // qint64 member but leaves an int one absent.
    return value.isText() ? outside::integer<T>(Value(value.toInteger())) : outside::integer<T>(value);
}

void assign(std::optional<qint64> &member, const Value &value) {
    member = wholeNumber<qint64>(value);
}
void assign(std::optional<int> &member, const Value &value) {
    member = wholeNumber<int>(value);
}
void assign(std::optional<double> &member, const Value &value) {
    member = value.isText() ? outside::real(Value(value.toReal())) : outside::real(value);
}
void assign(std::optional<bool> &member, const Value &value) {
    member = scalar(value, value.toBool());
}
void assign(std::optional<QDateTime> &member, const Value &value) {
    member = outside::date(value.asDate());
}
void assign(std::optional<QByteArray> &member, const Value &value) {
    member = value.asBytes();
}
void assign(QStringList &member, const Value &value) {
    member = value.toTextList();
}
void assign(Value &member, const Value &value) {
    member = value;
}
void assign(std::optional<QColor> &member, const Value &value) {
    const auto *colour = value.unbox<QColor>();
    member = colour ? std::optional(*colour) : std::nullopt;
}

template <class T>
Value asValue(const T &member) {
    return member;
}

// Being no template, this overload wins over the one above for colours, which must be boxed for
// `assign` and `colourText` to unbox them.
Value asValue(const std::optional<QColor> &member) {
    return member ? Value::boxing(*member) : Value();
}

Value colourText(const Value &value) {
    const auto *colour = value.unbox<QColor>();
    if (!colour)
        return {};
    // Each component is scaled to 255 and cut towards zero.
    const QRgba64 rgba = colour->rgba64();
    // An 8-bit component v is held as v * 257, and 65535 is 255 * 257, so it comes back exact: 128
    // is held as 32896 and gives 128. A 16-bit 32768 gives about 127.5, cut to 127. Alpha is not
    // stored.
    const auto component = [](quint16 value) { return value * 255u / 65535u; };
    return u"%1,%2,%3"_s.arg(component(rgba.red())).arg(component(rgba.green())).arg(component(rgba.blue()));
}

/// An event's days are the organiser's data, not a mark: a day past the window keeps the event in its place among the
/// others, and what its days drive is bounded where they are counted.
std::optional<QDateTime> eventDay(const std::optional<QDateTime> &day) {
    return outside::dateWithin(day);
}

Value eventDateFromText(const QString &text) {
    // A day without a time is taken as its midnight, "2024-05-01" becoming "2024-05-01
    // 00:00:00.000", so one parser serves both forms. The named array keeps the bytes alive during
    // the call.
    const QByteArray timestamp = text.toLatin1() + (text.contains(u' ') ? "" : " 00:00:00.000");
    return asValue(eventDay(parseDatabaseTimestamp({timestamp.constData(), size_t(timestamp.size())})));
}

} // namespace

LFDataObjectPropertyTransform::LFDataObjectPropertyTransform(Kind kind, const char *propertyName, const char *fieldName,
                                                             Member member)
    : m_kind(kind), m_propertyName(QString::fromLatin1(propertyName)), m_fieldName(QString::fromLatin1(fieldName)),
      m_member(member) {}

Value LFDataObjectPropertyTransform::fieldValueFromPropertyValue(const Value &value) const {
    const std::optional<QDateTime> date = value.asDate();
    switch (m_kind) {
    case Kind::Text:
        return value.asText().value_or(u""_s);
    case Kind::TextList:
        if (!value.isArray())
            return value;
        // NULL reads back as the empty list, where "" would read as one empty text.
        return value.toTextList().isEmpty() ? Value() : Value(value.toTextList().join(u','));
    case Kind::DatabaseDate:
        return date ? Value(databaseTimestamp(*date)) : value;
    case Kind::EventDate:
        // The day is cut in UTC, so 00:30 on 2 May at +02:00 is stored as 1 May.
        return date ? Value(date->toUTC().date().toString(Qt::ISODate)) : value;
    case Kind::Colour:
        return colourText(value);
    case Kind::Json:
        return value.isNull() ? Value() : Value(stringWithJsonObject(value));
    case Kind::StyledDate:
        return date ? Value(KVQDateFormatterManager::stringFromFormatter(m_dateFormatterStyle, date)) : value;
    // These kinds differ only in how they read; a value is written as it is, with no rounding for
    // Float.
    case Kind::Plain:
    case Kind::Double:
    case Kind::Float:
    case Kind::Integer:
        break;
    }
    return value;
}

Value LFDataObjectPropertyTransform::propertyValueFromFieldValue(const Value &value) const {
    // A column holds no collection, and a row that carried one could not be saved.
    if ((value.isArray() || value.isObject()) && m_kind != Kind::Json && m_kind != Kind::TextList)
        return {};
    const MaybeText text = value.asText();
    // `fromText` is worked out before the call but used only for a text; a number keeps its stored
    // form, and anything else gives null.
    const auto numberOr = [&](const Value &fromText) { return text ? fromText : value.isNumber() ? value : Value(); };
    switch (m_kind) {
    case Kind::Text:
        return scalar(value, value.toText());
    case Kind::TextList:
        if (text)
            return text->split(u',');
        // A list stands for all there is: one of which no element can be read takes the place of none.
        if (value.toTextList().isEmpty() && !value.toArray().isEmpty())
            return {};
        return value.toArray();
    case Kind::Double:
        return numberOr(value.toReal());
    case Kind::Float: {
        // A number past a float's range would be kept as an infinity.
        const double real = value.toReal();
        // Rounding applies to texts alone: "0.1" becomes 0.10000000149011612, while a stored 0.1
        // stays as it is. The range check covers both, and a NaN fails it too.
        return std::abs(real) <= double(std::numeric_limits<float>::max()) ? numberOr(double(float(real))) : Value();
    }
    case Kind::Integer:
        // The member's narrower range is not looked at until `assign`, so 3000000000 passes here
        // and then leaves an int member absent.
        if (value.type() == Value::Type::Real)
            return asValue(outside::integer<qint64>(value));
        return numberOr(value.toInteger());
    case Kind::DatabaseDate:
        return text ? asValue(outside::date(KVQDateHelper::dateFromDbString(*text))) : value;
    case Kind::EventDate:
        return text ? eventDateFromText(*text) : value;
    case Kind::Colour:
        return text ? asValue(colorWithRGBString(*text)) : Value();
    case Kind::Json:
        if (text)
            return objectFromJSONString(*text);
        return value.isArray() || value.isObject() ? value : Value();
    case Kind::StyledDate:
        if (text)
            return asValue(outside::date(KVQDateFormatterManager::dateFromFormatter(m_dateFormatterStyle, *text)));
        return value.asDate() ? value : Value();
    case Kind::Plain:
        break;
    }
    return value;
}

Value LFDataObjectPropertyTransform::propertyValue(const LFDataObject &object) const {
    // The visitor is generic, so the member's type picks the `asValue` overload at compile time; a
    // new type in `Member` needs an `asValue` and an `assign` that take it.
    return std::visit([&](auto member) { return asValue(object.*member); }, m_member);
}

void LFDataObjectPropertyTransform::setPropertyValue(LFDataObject &object, const Value &value) const {
    std::visit([&](auto member) { assign(object.*member, value); }, m_member);
}

void LFDataObjectPropertyTransform::applyFieldValue(LFDataObject &object, const Value &value) const {
    if (value.isNull())
        return;
    if (const Value converted = propertyValueFromFieldValue(value); !converted.isNull())
        setPropertyValue(object, converted);
}

void LFDataObjectPropertyTransform::applyColumn(LFDataObject &object, const ResultSet &rows, int column) const {
    if (const auto stored = rows.storedText(column)) {
        const auto *text = std::get_if<MaybeText LFDataObject::*>(&m_member);
        // The other kinds give a text a format of its own, so its bytes can't be copied as they
        // stand.
        if (text && (m_kind == Kind::Plain || m_kind == Kind::Text)) {
            object.**text = QString::fromUtf8(stored->data(), qsizetype(stored->size()));
            return;
        }
        const auto *date =
            m_kind == Kind::StyledDate ? nullptr : std::get_if<std::optional<QDateTime> LFDataObject::*>(&m_member);
        // A text that doesn't parse as a timestamp isn't dropped here: it goes on to
        // applyFieldValue and its kind's own reading.
        if (auto timestamp = date ? parseDatabaseTimestamp(*stored) : std::nullopt) {
            object.**date = m_kind == Kind::EventDate ? eventDay(timestamp) : outside::date(timestamp);
            return;
        }
    } else if (rows.isNull(column)) {
        return;
    }
    applyFieldValue(object, rows.value(column));
}

QString LFDataObjectPropertyTransform::description() const {
    return formatText("<%p> property = %@, field = %@", this, m_propertyName, m_fieldName);
}

// `first` is taken by value, so a temporary is extended in place in a chain of sums. Order is
// kept, and repeated columns are not merged.
PropertyTransforms operator+(PropertyTransforms first, const PropertyTransforms &second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace qh
