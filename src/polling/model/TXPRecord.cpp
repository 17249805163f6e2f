/*
 * Builds records from JSON and writes them back by walking the field table of a TXPRecordClass.
 * m_fields runs parallel to that table, so an index means the same field in both, and a field's
 * kind decides which of its members is filled. Kinds that hold records recurse through readElement
 * into initWithValues and, on the way out, through swgJSONValue. Lookups go through field, which
 * treats an absent field and an unknown key alike.
 */
#include "polling/model/TXPRecord.h"

#include "foundation/OutsideValues.h"
#include "platform/Log.h"

#include <cstring>

namespace qh {

namespace {

TXPRecordPtr readElement(const TXPRecordClass &type, const TXPJson &value) {
    // Elements that are no object still make a record, from nothing, so reading never fails on them.
    return TXPRecord::initWithValues(type, value.is_object() ? value : TXPJson::object());
}

} // namespace

// Stands outside the unnamed namespace so that it has external linkage. A record keeps the address
// of the class returned here, so that object must live as long as the record.
const TXPRecordClass &choiceStyleClassNamed(const MaybeText &name);

// Keeps a pointer to the class, not a copy, so type must outlive the record. A Nested field builds
// its record even when the key is missing, so a class must not reach itself through Nested fields,
// or building would never end; Optional stops at a missing key.
TXPRecordPtr TXPRecord::initWithValues(const TXPRecordClass &type, const TXPJson &values) {
    auto record = std::make_shared<TXPRecord>();
    record->m_class = &type;
    record->m_fields.resize(type.fields.size());
    const TXPJson empty = TXPJson::object();
    const TXPJson &source = values.is_object() ? values : empty;
    for (size_t i = 0; i < type.fields.size(); ++i) {
        const TXPFieldSpec &spec = type.fields[i];
        Field &field = record->m_fields[i];
        const auto member = source.find(spec.key);
        const bool isMissing = member == source.end();
        const bool isNull = !isMissing && member->is_null();
        switch (spec.kind) {
        case TXPFieldKind::Plain:
            if (!isMissing && !isNull) {
                field.plain = withoutNulls(*member);
                field.isPresent = true;
            } else if (spec.defaultValue) {
                // Only this kind looks at defaultValue, and it takes the default as it stands,
                // without passing it through withoutNulls.
                field.plain = *spec.defaultValue;
                field.isPresent = true;
            }
            break;
        case TXPFieldKind::Uuid:
            if (!isMissing && !isNull) {
                // A value that is no UUID leaves the field absent, so swgJSONValue drops its key.
                field.uuid = uuidWithValues(*member);
                field.isPresent = field.uuid.has_value();
            }
            break;
        case TXPFieldKind::Date:
            if (!isMissing) {
                field.date = dateWithValues(*member);
                field.isPresent = field.date.has_value();
            }
            break;
        case TXPFieldKind::List:
        case TXPFieldKind::Set:
            // Present even when the key is missing or holds no array, so the record then writes an
            // empty array. Set shares this code: entries keep their order, repeats included.
            field.isPresent = true;
            if (!isMissing && member->is_array()) {
                // A null or an element of another kind is no entry, and is passed over.
                qsizetype passedOver = 0;
                for (const TXPJson &element : *member) {
                    if (element.is_object())
                        field.records.push_back(readElement(*spec.element, element));
                    else
                        ++passedOver;
                }
                if (passedOver)
                    logWarn("Passed over %d elements of %@ that are no objects", passedOver,
                            QString::fromLatin1(spec.key));
            }
            break;
        case TXPFieldKind::Nested:
            // isNull is false for a missing key, so that case builds a record too. So does a value
            // such as 5, which readElement replaces with an empty object.
            if (!isNull) {
                field.nested = readElement(*spec.element, isMissing ? empty : *member);
                field.isPresent = true;
            }
            break;
        case TXPFieldKind::ChoiceStyle:
            if (!isNull) {
                const TXPJson &style = isMissing || !member->is_object() ? empty : *member;
                const auto name = style.find("name");
                // The name has to be read first, because it decides which field table the style is
                // read by. For a missing key, a style that is no object or a name that is no text,
                // choiceStyleClassNamed is asked with nothing.
                field.nested =
                    readElement(choiceStyleClassNamed(name == style.end() ? std::nullopt : textOf(*name)), style);
                field.isPresent = true;
            }
            break;
        case TXPFieldKind::Optional:
            // Unlike with Nested, a value that is no object leaves the field absent.
            if (!isMissing && !isNull && member->is_object()) {
                field.nested = readElement(*spec.element, *member);
                field.isPresent = true;
            }
            break;
        }
    }
    return record;
}

TXPJson TXPRecord::swgJSONValue() const {
    TXPJson object = TXPJson::object();
    for (size_t i = 0; i < m_class->fields.size(); ++i) {
        const TXPFieldSpec &spec = m_class->fields[i];
        const Field &field = m_fields[i];
        if (!field.isPresent)
            continue;
        // Reading and lookups go by key and only the output uses writtenKey, so a field with a
        // different writtenKey is not found under its key when the output is read back.
        const char *key = spec.writtenKey ? spec.writtenKey : spec.key;
        switch (spec.kind) {
        case TXPFieldKind::Plain:
            object[key] = field.plain;
            break;
        case TXPFieldKind::Uuid:
            // For this kind isPresent is set only when a UUID was read, so the optional holds a
            // value; dates follow the same rule.
            object[key] = uuidText(*field.uuid).toStdString();
            break;
        case TXPFieldKind::Date:
            object[key] = dateText(*field.date).toStdString();
            break;
        case TXPFieldKind::List:
        case TXPFieldKind::Set: {
            TXPJson array = TXPJson::array();
            for (const TXPRecordPtr &record : field.records)
                array.push_back(record->swgJSONValue());
            object[key] = array;
            break;
        }
        case TXPFieldKind::Nested:
        case TXPFieldKind::ChoiceStyle:
        case TXPFieldKind::Optional:
            object[key] = field.nested->swgJSONValue();
            break;
        }
    }
    return object;
}

const TXPRecord::Field *TXPRecord::field(const char *key) const {
    for (size_t i = 0; i < m_class->fields.size(); ++i) {
        if (std::strcmp(m_class->fields[i].key, key) == 0)
            return m_fields[i].isPresent ? &m_fields[i] : nullptr;
    }
    return nullptr;
}

// For a present field of another kind the result points to a JSON null instead of being nullptr.
// The pointer is valid only as long as the record.
const TXPJson *TXPRecord::plain(const char *key) const {
    const Field *found = field(key);
    return found ? &found->plain : nullptr;
}

MaybeText TXPRecord::text(const char *key) const {
    const TXPJson *value = plain(key);
    return value ? textOf(*value) : std::nullopt;
}

qint64 TXPRecord::integer(const char *key) const {
    const TXPJson *value = plain(key);
    // 0 also stands for a boolean or a text such as "5", so callers cannot tell these from a real
    // 0.
    if (!value || !value->is_number() || value->is_boolean())
        return 0;
    // A count beyond the type's range is the nearest it holds.
    return outside::clamped<qint64>(valueFromJson(*value), std::numeric_limits<qint64>::min(),
                                    std::numeric_limits<qint64>::max())
        .value_or(0);
}

std::optional<QUuid> TXPRecord::uuid(const char *key) const {
    const Field *found = field(key);
    return found ? found->uuid : std::nullopt;
}

std::optional<QDateTime> TXPRecord::date(const char *key) const {
    const Field *found = field(key);
    return found ? found->date : std::nullopt;
}

const std::vector<TXPRecordPtr> &TXPRecord::records(const char *key) const {
    // The result is a reference, so the empty list has to outlive the call.
    static const std::vector<TXPRecordPtr> none;
    const Field *found = field(key);
    return found ? found->records : none;
}

TXPRecordPtr TXPRecord::nested(const char *key) const {
    const Field *found = field(key);
    return found ? found->nested : nullptr;
}

} // namespace qh
