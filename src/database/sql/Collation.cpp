/*
 * Provides two separate orders for text: sort_key() for SQL, which ignores accents and case, and
 * compareNoCase() for C++, which folds just A to Z. They disagree on accented text, so a list
 * sorted by one must not be searched or merged with the other: "é" and "E" share a sort key but
 * differ in compareNoCase().
 */
#include "database/sql/Collation.h"

#include <QHash>

#include <algorithm>

#include <sqlite3.h>

namespace qh {

namespace {

int sortWeight(QChar unit) {
    // Surrogates stand for code points above all that take a single unit.
    if (unit.isSurrogate())
        return unit.unicode() + 0x10000;
    return unit >= u'A' && unit <= u'Z' ? unit.unicode() - u'A' + u'a' : unit.unicode();
}

/// Latin letters that decompose into no base letter of their own.
QString baseLetters(QChar letter) {
    static const QHash<QChar, QString> letters{
        {u'Ø', u"O"_s},  {u'ø', u"O"_s},  {u'Ł', u"L"_s},  {u'ł', u"L"_s},  {u'Đ', u"D"_s},
        {u'đ', u"D"_s},  {u'Ð', u"D"_s},  {u'ð', u"D"_s},  {u'Ħ', u"H"_s},  {u'ħ', u"H"_s},
        {u'Ŧ', u"T"_s},  {u'ŧ', u"T"_s},  {u'Æ', u"AE"_s}, {u'æ', u"AE"_s}, {u'Œ', u"OE"_s},
        {u'œ', u"OE"_s}, {u'Þ', u"TH"_s}, {u'þ', u"TH"_s}, {u'ı', u"I"_s},
    };
    // A letter outside the table gives an empty string, which sortKey() takes as "keep the
    // letter".
    return letters.value(letter);
}

void sortKeyFunction(sqlite3_context *context, int, sqlite3_value **arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    // The text is fetched before its size, since fetching may convert the value and so change the
    // byte count.
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int size = sqlite3_value_bytes(arguments[0]);
    // ASCII has nothing to decompose, so upper-casing the bytes gives the same key as sortKey()
    // without the detour through UTF-16. The two branches must stay in agreement.
    if (std::all_of(bytes, bytes + size, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; })) {
        QByteArray upper(bytes, size);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char byte) { return byte >= 'a' && byte <= 'z' ? char(byte - 'a' + 'A') : byte; });
        return sqlite3_result_text(context, upper.constData(), int(upper.size()), SQLITE_TRANSIENT);
    }
    const QByteArray key = sortKey(QString::fromUtf8(bytes, size)).toUtf8();
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

} // namespace

QString sortKey(const QString &text) {
    QString key;
    key.reserve(text.size());
    // Decomposition splits "é" into "e" and a combining mark, which is then dropped. "Ærø" becomes
    // "AErO" through the table and "AERO" at the end.
    for (const QChar unit : text.normalized(QString::NormalizationForm_D)) {
        if (unit.isMark())
            continue;
        const QString base = baseLetters(unit);
        key += base.isEmpty() ? QString(unit) : base;
    }
    return key.toUpper();
}

void addSortKeyFunction(sqlite3 *handle) {
    // Being declared deterministic lets SQLite use the function in an index. Such an index stores
    // the keys, so a change to sortKey() requires rebuilding it.
    sqlite3_create_function_v2(handle, "sort_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sortKeyFunction,
                               nullptr, nullptr, nullptr);
}

std::weak_ordering compareNoCase(const MaybeText &left, const MaybeText &right) {
    if (!left || !right)
        return left.has_value() <=> right.has_value();
    return std::lexicographical_compare_three_way(left->begin(), left->end(), right->begin(), right->end(),
                                                  [](QChar a, QChar b) { return sortWeight(a) <=> sortWeight(b); });
}

} // namespace qh
