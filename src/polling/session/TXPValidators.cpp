/*
 * Checks typed phone numbers and e-mail addresses, and measures or cuts texts without splitting
 * what a reader sees as one character. A choice's validation type picks the checker, which the
 * caller then owns. An absent text fails both checks and has length zero.
 */
#include "polling/session/TXPValidators.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace qh {

bool PhoneSubtypeDelegate::isValidAnswer(const MaybeText &text) const {
    if (!text)
        return false;
    QString digits = *text;
    // "(555) 123-4567" becomes "5551234567" and passes; "+1 555 123 4567" keeps its plus sign and
    // an eleventh digit, and fails.
    digits.remove(QRegularExpression(u"[() -]"_s));
    static const QRegularExpression tenDigits(u"^[0-9]{10}$"_s);
    return tenDigits.match(digits).hasMatch();
}

bool EmailSubtypeDelegate::isValidAnswer(const MaybeText &text) const {
    if (!text)
        return false;
    // Any top-level domain of letters, however long, or one written in its international form.
    static const QRegularExpression address(QRegularExpression::anchoredPattern(
        u"[A-Z0-9a-z\\._%+-]+@([A-Za-z0-9-]+\\.)+([A-Za-z]{2,63}|xn--[A-Za-z0-9-]{2,59})"_s));
    return address.match(*text).hasMatch();
}

std::unique_ptr<TXPTextValidator> TXPUtils::subtypeDelegate(const TXPChoice &choice) {
    const MaybeText type = choice.validationType();
    if (type == TXPChoiceValidation_type_PHONE)
        return std::make_unique<PhoneSubtypeDelegate>();
    if (type == TXPChoiceValidation_type_EMAIL)
        return std::make_unique<EmailSubtypeDelegate>();
    // Another type, or none, has no checker, so callers must expect null.
    return nullptr;
}

qsizetype TXPStringUtils::unicodeLength(const MaybeText &text) {
    return text ? text->toUcs4().size() : 0;
}

QString TXPStringUtils::unicodeString(const QString &text, qsizetype length) {
    // A cluster takes at least one UTF-16 unit, so a text this short has nothing to cut.
    if (text.size() <= length)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0, end = 0;
    while (finder.toNextBoundary() != -1) {
        end = finder.position();
        if (++count >= std::max<qsizetype>(length, 1))
            break;
    }
    return text.left(end);
}

QString TXPStringUtils::unicodePrefix(const QString &text, qsizetype length) {
    if (unicodeLength(text) <= length)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0, points = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        points += QStringView(text).sliced(end, next - end).toUcs4().size();
        // The cluster that would pass the limit is dropped whole. With a limit of 2, "a" followed
        // by "e" and a combining accent counts 1, then 3, and gives "a".
        if (points > length)
            break;
        end = next;
    }
    return text.left(end);
}

} // namespace qh
