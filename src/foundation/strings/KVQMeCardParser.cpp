/*
 * Finds the marker anywhere in the text, cuts what follows into fields and looks up each field's
 * prefix in a table to fill the card. Escapes are resolved during the cut, so the lookup sees
 * plain values and an escaped ";" cannot end a field.
 */
#include "foundation/strings/KVQMeCardParser.h"

namespace qh {
namespace {

struct FieldName {
    QStringView prefix;
    QStringView key;
};

constexpr QStringView kMarker = u"MECARD:";
constexpr FieldName kFieldNames[] = {
    {u"N:", u"name"},           {u"TEL:", u"phoneNumber"}, {u"EMAIL:", u"email"},
    {u"NOTE:", u"note"},        {u"URL:", u"website"},     {u"ADR:", u"address"},
    {u"ORG:", u"organization"}, {u"TITLE:", u"title"},     {u"TWITTER:", u"twitter"},
};

/// Every field that a ";" ends, with its backslash escapes resolved. White space between fields is dropped.
QStringList unescapedFields(QStringView text) {
    // Text after the last ";" is dropped, since a field is added only when its ";" arrives.
    QStringList fields;
    QString field;
    bool isEscaped = false;
    for (const QChar character : text) {
        // Reading the flag also clears it, so a backslash covers just one character: "a\;b;" is
        // the single field "a;b".
        if (std::exchange(isEscaped, false))
            field += character;
        else if (character == u'\\')
            isEscaped = true;
        else if (character == u';')
            fields.append(std::exchange(field, {}));
        else if (!field.isEmpty() || !character.isSpace())
            field += character;
    }
    return fields;
}

} // namespace

std::optional<Value::Object> KVQMeCardParser::parsedResultAsDictionaryForString(const QString &text) {
    const qsizetype marker = text.indexOf(kMarker);
    if (marker < 0)
        return std::nullopt;
    Value::Object card;
    for (const QString &field : unescapedFields(QStringView(text).sliced(marker + kMarker.size()))) {
        // Each prefix ends in its only colon, so at most one entry matches a field.
        for (const auto &[prefix, key] : kFieldNames) {
            if (field.startsWith(prefix))
                card.insert(key.toString(), field.sliced(prefix.size()));
        }
    }
    // An empty name passes, as "N:;" still inserts the key.
    return card.contains(u"name"_s) ? std::optional(card) : std::nullopt;
}

} // namespace qh
