#pragma once

#include "platform/Value.h"

namespace qh {

struct KVQCustomField {
    /// Absent unless both are texts with something to show.
    static std::optional<KVQCustomField> customFieldWithLabel(const Value &label, const Value &value);

    QString label;
    QString value;

    bool operator==(const KVQCustomField &) const = default;
};

struct KVQCustomFieldsSection {
    QString name;
    QList<KVQCustomField> fields;
};

/// The organiser's own profile fields of one person, in named sections.
class KVQCustomFieldsCollection {
public:
    /// Absent when the text is no object with an array of "sections".
    static std::optional<KVQCustomFieldsCollection> customFieldsWithJSONString(const MaybeText &json);
    /// Of several sections with one name, the last is kept.
    explicit KVQCustomFieldsCollection(const Value::Array &sections);

    std::optional<KVQCustomFieldsSection> sectionForHeader(const QString &name) const;
    qsizetype sectionCount() const { return m_sectionsByName.size(); }

private:
    QMap<QString, KVQCustomFieldsSection> m_sectionsByName;
};

} // namespace qh
