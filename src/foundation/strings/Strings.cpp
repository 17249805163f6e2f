/*
 * Tests, converts, cuts, escapes and hashes text. The tests on values of unknown type first reduce
 * the value to an optional text and then use the same checks as the typed functions, so both agree
 * on what counts as empty or visible. The functions share no state.
 */
#include "foundation/strings/Strings.h"

#include <QCryptographicHash>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <algorithm>

namespace qh {

bool lf_isStringWithAnyText(const Value &value) {
    return lf_hasText(value.asText());
}

bool lf_isStringWithAnyVisibleText(const Value &value) {
    return lf_hasVisibleText(value.asText());
}

bool lf_isStringWithNonNullText(const Value &value) {
    return value.isText() && value.toText() != u"<null>";
}

QString lf_coalesceString(const Value &value) {
    return value.asText().value_or(QString());
}

MaybeText LFStringFromObject(const Value &value) {
    return value.isText() || value.isNumber() ? MaybeText(value.toText()) : std::nullopt;
}

bool lf_hasText(const MaybeText &text) {
    return text && !text->isEmpty();
}

bool lf_hasVisibleText(const MaybeText &text) {
    return text && !QStringView(*text).trimmed().isEmpty();
}

bool isNilOrEmpty(const MaybeText &text) {
    return !lf_hasText(text);
}

bool isEqualIgnoreCase(const MaybeText &text, const MaybeText &other) {
    return text && other && text->compare(*other, Qt::CaseInsensitive) == 0;
}

// Every text starts with the empty text, so an empty prefix is passed over; otherwise one blank
// entry in the list would match everything.
bool lf_hasOneOfPrefixes(const QString &text, const QStringList &prefixes) {
    return std::ranges::any_of(prefixes,
                               [&](const QString &prefix) { return !prefix.isEmpty() && text.startsWith(prefix); });
}

// Numbers are compared by value, so "10" comes after "9", which a comparison of characters would
// reverse.
int compareAsNumericInt(const QString &text, const QString &other) {
    const qint64 left = Value(text).toInteger();
    const qint64 right = Value(other).toInteger();
    if (other.isEmpty() || left == right)
        return 0;
    return left < right ? -1 : 1;
}

QString lf_csvString(const Value::Array &elements) {
    QStringList texts;
    // An element that is neither text nor number is written by its description, so no element is
    // left out.
    for (const Value &element : elements)
        texts.append(LFStringFromObject(element).value_or(element.description()));
    return texts.join(u", ");
}

int wordCount(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int count = 0;
    // The test comes before the first move because a word may begin at position 0. In "two words"
    // the starts at 0 and 4 are counted, while the boundary after "two" is not a start.
    do {
        count += finder.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem);
    } while (finder.toNextBoundary() >= 0);
    return count;
}

QString wholeCharacterPrefix(const QString &text, qsizetype length) {
    if (text.size() <= length)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    // A negative length is raised to 0 and so gives the empty text.
    characters.setPosition(std::max<qsizetype>(0, length));
    // A cut that falls inside a character moves back to its start: with length 1, a text that
    // begins with a surrogate pair gives the empty text.
    if (!characters.isAtBoundary())
        characters.toPreviousBoundary();
    // The finder reports -1 when it has no position, and left() with a negative count would return
    // the entire text.
    return text.left(std::max<qsizetype>(0, characters.position()));
}

QString sqlLikeEscape(QString text) {
    // The pilcrow first, so that the ones put in for the others stay single.
    return text.replace(u'¶', u"¶¶"_s).replace(u'%', u"¶%"_s).replace(u'_', u"¶_"_s);
}

QString lf_stringByEscapingHtml(QString text) {
    return text.replace(u'"', u"\\\""_s);
}

QString UUIDString() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString lf_MD5(const QByteArray &data) {
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex().toUpper());
}

MaybeText stringFromMD5(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    // Only the part before the first null character is hashed. The test for empty text comes
    // before this cut, so a text that begins with a null character still gets a digest, that of no
    // bytes.
    return lf_MD5(text.section(QChar(0), 0, 0).toUtf8()).toLower();
}

} // namespace qh
