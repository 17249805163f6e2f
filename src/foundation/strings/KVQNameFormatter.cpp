/*
 * Walks the pattern one letter at a time, each match holding the separator before the letter and
 * the length wanted after it. A separator is held back until a later part proves not empty, so
 * missing parts leave no stray punctuation.
 */
#include "foundation/strings/KVQNameFormatter.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace qh {
namespace {

// Counts graphemes, so a letter with a combining accent is one character. Shorter text comes back
// whole.
QString firstCharacters(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (count-- > 0) {
        if (finder.toNextBoundary() < 0)
            return text;
    }
    return text.first(finder.position());
}

/// Trims blanks and tabs, but not line breaks.
QString trimmedInLine(QStringView text) {
    const auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text.toString();
}

} // namespace

QString KVQNameFormatter::nameFromObject(const Value::Object &parts) const {
    // The values are the group numbers of the expression below and must follow the order of its
    // parentheses.
    enum Capture { Indent = 1, Separator, Letter, MoreLetters, Width };
    static const QRegularExpression token(uR"((^\h+)?([^FMLSfmls]*)([FMLSfmls])(?:([FMLSfmls]+)|([+-]?\d+))?)"_s);
    QString result;
    QString separator;
    for (const QRegularExpressionMatch &match : token.globalMatch(m_nameFormat)) {
        result += match.capturedView(Indent);
        // A letter without a key keeps the separator pending: with no key for M, "FF, M2LL" still
        // puts ", " before the last name.
        if (match.capturedLength(Separator) > 0)
            separator = match.captured(Separator);
        const QChar letter = match.capturedView(Letter).front().toUpper();
        if (!m_formatKeyMapping.contains(letter))
            continue;

        const QString value = parts.value(m_formatKeyMapping[letter]).toText();
        const bool isWhole = letter == u'S' || match.capturedLength(MoreLetters) > 0;
        const int width = match.capturedLength(Width) > 0 ? match.capturedView(Width).toInt() : 1;
        if (!value.isEmpty()) {
            if (!result.isEmpty())
                result += separator;
            // "F2" gives a width of 2 and a lone "F" gives 1; zero or less means the whole part.
            result += isWhole || width <= 0 ? trimmedInLine(value) : firstCharacters(trimmedInLine(value), width);
        }
        // Cleared even when the part was empty: "FF LL, S" without a last name gives "Jane, Jr",
        // not "Jane , Jr".
        separator.clear();
    }
    return result;
}

QString KVQNameFormatter::name(const MaybeText &firstName, const MaybeText &lastName, const MaybeText &suffix) const {
    return nameFromObject({{u"firstName"_s, firstName}, {u"lastName"_s, lastName}, {u"suffix"_s, suffix}});
}

} // namespace qh
