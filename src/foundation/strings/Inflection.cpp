/*
 * Rewrites names one character or one word at a time. dasherize and underscore differ only in the
 * delimiter they hand to one splitter, while camelize, toClassName and titleize share one
 * capitalizer that leaves the rest of a word as it was.
 */
#include "foundation/strings/Inflection.h"

#include "platform/Text.h"

#include <QStringList>

namespace qh {
namespace {

QString capitalized(const QString &word) {
    return word.left(1).toUpper() + word.mid(1);
}

} // namespace

// A capital at the start gets a delimiter too, and so does each one in a run: "FooBar" with "-"
// gives "-foo-bar".
QString deCamelizeWith(const QString &text, const QString &delimiter) {
    QString result;
    for (const QChar character : text)
        result += character.isUpper() ? delimiter + character.toLower() : QString(character);
    return result;
}

QString dasherize(const QString &text) {
    return deCamelizeWith(text, u"-"_s);
}

QString underscore(const QString &text) {
    return deCamelizeWith(text, u"_"_s);
}

QString camelize(const QString &text) {
    // Splitting gives at least one word even for the empty text, so begin() + 1 is valid.
    QStringList words = QString(text).replace(u'-', u'_').split(u'_');
    std::transform(words.begin() + 1, words.end(), words.begin() + 1, capitalized);
    return words.join(QString());
}

QString toClassName(const QString &text) {
    return capitalized(camelize(text));
}

QString titleize(const QString &text) {
    QStringList words = text.toLower().split(u' ');
    std::ranges::transform(words, words.begin(), capitalized);
    return words.join(u' ');
}

} // namespace qh
