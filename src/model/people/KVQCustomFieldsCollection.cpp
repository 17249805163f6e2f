/*
 * Parses JSON with named sections of label and value pairs into a map that is looked up by section
 * name. Bad input is dropped at its own level: a field without a visible label or value leaves its
 * section, and a section without a name leaves the collection. Text without an array of sections
 * gives no collection.
 */
#include "model/people/KVQCustomFieldsCollection.h"

#include "foundation/Json.h"
#include "foundation/strings/Strings.h"

namespace qh {

std::optional<KVQCustomField> KVQCustomField::customFieldWithLabel(const Value &label, const Value &value) {
    if (!lf_isStringWithAnyVisibleText(label) || !lf_isStringWithAnyVisibleText(value))
        return std::nullopt;
    return KVQCustomField{label.toText(), value.toText()};
}

std::optional<KVQCustomFieldsCollection> KVQCustomFieldsCollection::customFieldsWithJSONString(const MaybeText &json) {
    if (isNilOrEmpty(json))
        return std::nullopt;
    const auto sections = objectFromJSONString(*json)["sections"].asArray();
    return sections ? std::optional(KVQCustomFieldsCollection(*sections)) : std::nullopt;
}

KVQCustomFieldsCollection::KVQCustomFieldsCollection(const Value::Array &sections) {
    for (const Value &json : sections) {
        const MaybeText name = json["name"].asText();
        if (!name)
            continue;
        KVQCustomFieldsSection section{*name, {}};
        for (const Value &entry : json["fields"].toArray()) {
            if (const auto field = KVQCustomField::customFieldWithLabel(entry["label"], entry["value"]))
                section.fields.append(*field);
        }
        // A section is stored even when none of its fields passed, so a lookup can return one with
        // an empty field list.
        m_sectionsByName[*name] = section;
    }
}

std::optional<KVQCustomFieldsSection> KVQCustomFieldsCollection::sectionForHeader(const QString &name) const {
    const auto found = m_sectionsByName.find(name);
    return found == m_sectionsByName.end() ? std::nullopt : std::optional(*found);
}

} // namespace qh
