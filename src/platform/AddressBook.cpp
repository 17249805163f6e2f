/*
 * Turns contacts into vCard files and finds the members of a group again by reading those files
 * back. `AddressCard::toVCard` builds its text through `line`, which escapes nothing itself, so
 * free text passes through `escapedList` or `escaped` first. `AddressBook` writes each card to a
 * file of its own in one folder, and `firstEmailsInGroup` undoes the folding and then the
 * escaping. The user's answer about access lives in the user defaults, apart from the folder.
 */
#include "platform/AddressBook.h"

#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QUuid>

namespace qh {
namespace {

constexpr qsizetype kLineLength = 74;
const QString kAccessKey = u"addressBookAccessGranted"_s;

/// The control characters that a card may not hold; a tab is allowed.
QString withoutControls(QString text) {
    static const QRegularExpression controls(uR"([\x{0}-\x{8}\x{a}-\x{1f}\x{7f}-\x{9f}])"_s);
    return text.remove(controls);
}

// The order matters: backslashes, commas and semicolons are escaped first, or the backslash of a
// written \n would be doubled, and controls go last, or line breaks would vanish before they were
// rewritten.
QString escapedList(QStringList values, QChar separator) {
    static const QRegularExpression special(uR"(([\\,;]))"_s);
    // Every kind of line break, written as the card's own.
    static const QRegularExpression lineBreak(uR"(\r\n|[\r\n\x{b}\x{c}\x{85}\x{2028}\x{2029}])"_s);
    for (QString &value : values)
        value = withoutControls(value.replace(special, uR"(\\1)"_s).replace(lineBreak, uR"(\n)"_s));
    return values.join(separator);
}

QString escaped(const QString &value) {
    return escapedList({value}, u';');
}

// Splits at bare commas and undoes the escapes in one pass, so that a\,b,c gives "a,b" and "c". An
// empty text gives one empty value, and a lone backslash at the end is dropped.
QStringList unescapedList(const QString &text) {
    QStringList values{QString()};
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u',')
            values.append(QString());
        else if (text[index] == u'\\' && ++index < text.size())
            values.last() += text[index] == u'n' ? QChar(u'\n') : text[index];
        else if (index < text.size())
            values.last() += text[index];
    }
    return values;
}

/// A content line, folded between characters; nothing for an empty value.
QByteArray line(const QString &name, const QString &value) {
    if (value.isEmpty())
        return {};
    QByteArray folded;
    qsizetype length = 0;
    for (const char byte : QString(name + u':' + value).toUtf8()) {
        const bool startsCharacter = (byte & 0xc0) != 0x80;
        // Only a byte that starts a UTF-8 character may open a new line. A character can start at
        // length 70 at the latest, and four bytes then make 74, or 75 with the space that
        // continues the line.
        if (startsCharacter && length + 3 >= kLineLength) {
            folded += "\r\n ";
            length = 0;
        }
        folded += byte;
        ++length;
    }
    return folded + "\r\n";
}

QByteArray lines(const QString &name, const QList<AddressCard::Labelled> &entries) {
    QByteArray text;
    for (const auto &entry : entries)
        text += line(name + u";TYPE="_s + withoutControls(entry.label), escaped(entry.value));
    return text;
}

/// The values of the first line of that name.
QStringList firstValues(const QString &card, const QString &name) {
    const QRegularExpression pattern(u"^%1(?:;[^:\r\n]*)?:([^\r\n]*)"_s.arg(name), QRegularExpression::MultilineOption);
    const auto match = pattern.match(card);
    return match.hasMatch() ? unescapedList(match.captured(1)) : QStringList();
}

} // namespace

QByteArray AddressCard::toVCard() const {
    const QString fullName = QStringList{firstName, lastName, suffix}.join(u' ').simplified();
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    card += line(u"N"_s, escapedList({lastName, firstName, {}, {}, suffix}, u';'));
    card += line(u"FN"_s, escaped(fullName.isEmpty() ? organization : fullName));
    card += line(u"TITLE"_s, escaped(jobTitle)) + line(u"ORG"_s, escaped(organization));
    card += lines(u"URL"_s, urls) + lines(u"TEL"_s, phones) + lines(u"EMAIL"_s, emails);
    // An empty address would still join to six semicolons, which `line` takes for a value, so it
    // is left out here.
    if (workAddress != PostalAddress{}) {
        const auto &[street, city, state, zipcode, country] = workAddress;
        card += line(u"ADR;TYPE=work"_s, escapedList({{}, {}, street, city, state, zipcode, country}, u';'));
    }
    card += line(u"PHOTO;ENCODING=b;TYPE=JPEG"_s, QString::fromLatin1(picture.toBase64()));
    return card + line(u"CATEGORIES"_s, escapedList(groups, u',')) + "END:VCARD\r\n";
}

AddressBook::AddressBook() : m_folder(Home::documentsFolder() + u"/Contacts"_s) {}

AddressBookAccess AddressBook::authorizationStatus() {
    const QString folder = AddressBook().folder();
    // `makeFolder` yields an error or nothing, so a true result here means failure.
    if (makeFolder(folder) || !QFileInfo(folder).isWritable())
        return AddressBookAccess::Restricted;
    const Value answer = userDefaults().value(kAccessKey);
    if (answer.isNull())
        return AddressBookAccess::NotDetermined;
    return answer.toBool() ? AddressBookAccess::Granted : AddressBookAccess::Denied;
}

void AddressBook::requestAccess(std::function<void(bool granted)> completion) {
    const AddressBookAccess status = authorizationStatus();
    if (status != AddressBookAccess::NotDetermined) {
        completion(status == AddressBookAccess::Granted);
        return;
    }
    port<AddressBookPermissionPrompt>().askForAccess([completion = std::move(completion)](bool granted) {
        // Stored before the caller hears of it, so that a status read inside `completion` already
        // reflects the answer.
        userDefaults().set(kAccessKey, granted);
        completion(granted);
    });
}

MaybeError AddressBook::add(const AddressCard &card) const {
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return writeFileAtomically(u"%1/%2.vcf"_s.arg(m_folder, name), card.toVCard());
}

QStringList AddressBook::firstEmailsInGroup(const QString &group) const {
    QStringList emails;
    for (const QFileInfo &file : QDir(m_folder).entryInfoList({u"*.vcf"_s}, QDir::Files)) {
        // Unfolding comes first because `firstValues` matches within one physical line. A file
        // that cannot be read counts as empty and matches no group.
        const QString card = QString::fromUtf8(readFile(file.filePath()).value_or(QByteArray()).replace("\r\n ", ""));
        if (firstValues(card, u"CATEGORIES"_s).contains(group))
            emails += firstValues(card, u"EMAIL"_s).mid(0, 1);
    }
    return emails;
}

} // namespace qh
