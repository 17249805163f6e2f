#pragma once

#include "foundation/dates/KVQDateFormatterManager.h"
#include "platform/Value.h"

#include <QColor>

#include <vector>

namespace qh {

class LFDataObject;
class ResultSet;

/// Ties one member of an entity to one column, and converts between the two. The functions in `mapping` make them.
class LFDataObjectPropertyTransform {
public:
    enum class Kind {
        Plain,
        Text,
        TextList,
        Double,
        Float,
        Integer,
        DatabaseDate,
        EventDate,
        Colour,
        Json,
        StyledDate
    };

    /// The types that a mapped member may have.
    using Member = std::variant<MaybeText LFDataObject::*, std::optional<qint64> LFDataObject::*,
                                std::optional<int> LFDataObject::*, std::optional<double> LFDataObject::*,
                                std::optional<bool> LFDataObject::*, std::optional<QDateTime> LFDataObject::*,
                                std::optional<QColor> LFDataObject::*, std::optional<QByteArray> LFDataObject::*,
                                QStringList LFDataObject::*, Value LFDataObject::*>;

    LFDataObjectPropertyTransform(Kind kind, const char *propertyName, const char *fieldName, Member member);

    const QString &propertyName() const { return m_propertyName; }
    const QString &fieldName() const { return m_fieldName; }
    /// How a `StyledDate` column writes and reads its dates.
    KVQDateStyle dateFormatterStyle() const { return m_dateFormatterStyle; }
    void setDateFormatterStyle(KVQDateStyle style) { m_dateFormatterStyle = style; }

    /// What is stored for a property's value.
    Value fieldValueFromPropertyValue(const Value &value) const;
    /// The property's value for what is stored, or what a server sent; null when there is none.
    Value propertyValueFromFieldValue(const Value &value) const;

    /// The member as a `Value`. A colour is a boxed QColor.
    Value propertyValue(const LFDataObject &object) const;
    /// Null clears the member.
    void setPropertyValue(LFDataObject &object, const Value &value) const;
    Value fieldValue(const LFDataObject &object) const { return fieldValueFromPropertyValue(propertyValue(object)); }
    /// Converts and assigns. A value that converts to nothing leaves the member as it is.
    void applyFieldValue(LFDataObject &object, const Value &value) const;
    /// The same for a column of the current row, without detours for texts and timestamps.
    void applyColumn(LFDataObject &object, const ResultSet &rows, int column) const;

    QString description() const;

private:
    Kind m_kind;
    QString m_propertyName;
    QString m_fieldName;
    Member m_member;
    KVQDateStyle m_dateFormatterStyle = KVQDateStyle::ShortDateTime;
};

using PropertyTransforms = std::vector<LFDataObjectPropertyTransform>;

/// `transforms + moreTransforms`
PropertyTransforms operator+(PropertyTransforms first, const PropertyTransforms &second);

/// The lines of an entity's table: `text("propertyName", "column_name", &Entity::member)`.
namespace mapping {

template <LFDataObjectPropertyTransform::Kind kind>
struct ColumnKind {
    template <class Type, class Class>
    LFDataObjectPropertyTransform operator()(const char *property, const char *column, Type Class::*member) const {
        return {kind, property, column, static_cast<Type LFDataObject::*>(member)};
    }
};

/// Any member, stored as it is; an absent one is NULL.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Plain> plain;
/// A `MaybeText` that is stored as "" when absent.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Text> text;
/// A `QStringList`, stored comma-separated.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::TextList> textList;
/// An optional integer or flag, also read from its text.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Integer> number;
/// An optional double, also read from its text.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Double> doubleNumber;
/// The same, with a text read at single precision.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Float> floatNumber;
/// An optional QDateTime, stored as "yyyy-MM-dd HH:mm:ss.SSS" in UTC.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::DatabaseDate> databaseDate;
/// An optional QDateTime, stored as "yyyy-MM-dd".
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::EventDate> eventDate;
/// An optional QColor, stored as "r,g,b".
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Colour> colour;
/// A `Value`, stored as JSON text.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::Json> json;
/// An optional QDateTime, stored as a date text of the transform's style; short date and time unless set.
inline constexpr ColumnKind<LFDataObjectPropertyTransform::Kind::StyledDate> styledDate;

} // namespace mapping
} // namespace qh
