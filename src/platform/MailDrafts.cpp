/*
 * Turns a draft into the bytes of a MIME message, writes them to a newly named .eml file and asks
 * the desktop to open it. Text reaches a header only through simplified(), encodedWords() or
 * percent-encoding, and a body only as base64, so a line break in a member cannot start a header
 * or a part. The outcome is a single base64 body, or two parts divided by kBoundary when there is
 * an attachment.
 */
#include "platform/MailDrafts.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/UrlOpener.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <cerrno>

namespace qh {
namespace {

constexpr qsizetype kBase64LineLength = 76;
/// So many characters make an encoded word that fits a header line, whatever their size in UTF-8.
constexpr qsizetype kCharactersPerWord = 10;
/// Base64 never holds an underscore, so no part can contain this.
const QByteArray kBoundary = "=_quillhaven_part";

QByteArray header(const char *name, const QByteArray &value) {
    return name + (": " + value) + "\r\n";
}

QByteArray encodedWords(const QString &text) {
    // Only printable ASCII goes out as it stands; a line break fails the match and ends up inside
    // base64. Text holding "=?" is encoded too, as a reader could take it for an encoded word.
    static const QRegularExpression plain(uR"(\A[ -~]{0,200}\z)"_s);
    if (plain.match(text).hasMatch() && !text.contains(u"=?"))
        return text.toLatin1();
    // Splitting by code point keeps surrogate pairs whole. Ten code points are at most 40 UTF-8
    // bytes, so 56 base64 characters and 68 with the wrapping, within the 75 that an encoded word
    // may have.
    const auto characters = text.toStdU32String();
    QByteArrayList words;
    for (std::size_t start = 0; start < characters.size(); start += kCharactersPerWord) {
        const QString word = QString::fromStdU32String(characters.substr(start, kCharactersPerWord));
        words.append("=?UTF-8?B?" + word.toUtf8().toBase64() + "?=");
    }
    // The space after the line break makes the next line a continuation of the same header.
    // Readers drop it between encoded words, so the text joins up without gaps.
    return words.join("\r\n ");
}

QByteArray base64Part(const QByteArray &contentType, const QByteArray &content) {
    QByteArray part = header("Content-Type", contentType) + header("Content-Transfer-Encoding", "base64") + "\r\n";
    const QByteArray encoded = content.toBase64();
    for (qsizetype start = 0; start < encoded.size(); start += kBase64LineLength)
        part += encoded.mid(start, kBase64LineLength) + "\r\n";
    return part;
}

QByteArray attachmentPart(const KVQMailAttachment &attachment) {
    return header("Content-Disposition",
                  "attachment; filename*=UTF-8''" + attachment.fileName.toUtf8().toPercentEncoding()) +
           base64Part(attachment.mimeType.simplified().toUtf8(), attachment.data);
}

} // namespace

QByteArray MailDraft::toMimeMessage() const {
    QByteArray mail = header("Date", Clock::now().toString(Qt::RFC2822Date).toLatin1());
    for (const auto &[name, address] : {std::pair{"To", recipient}, {"Cc", cc}, {"Bcc", bcc}}) {
        if (address)
            mail += header(name, address->simplified().toUtf8());
    }
    if (subject)
        mail += header("Subject", encodedWords(*subject));
    // Makes mail programs open it for writing rather than reading.
    mail += header("X-Unsent", "1") + header("MIME-Version", "1.0");

    const QByteArray body = base64Part(html ? "text/html; charset=utf-8" : "text/plain; charset=utf-8",
                                       message.value_or(QString()).toUtf8());
    if (!attachment)
        return mail + body;
    // The leading line break does two jobs: after the last header it forms the empty line that
    // closes the headers, and after a part it puts the delimiter at the start of a line.
    const QByteArray divider = "\r\n--" + kBoundary;
    return mail + header("Content-Type", "multipart/mixed; boundary=\"" + kBoundary + '"') + divider + "\r\n" + body +
           divider + "\r\n" + attachmentPart(*attachment) + divider + "--\r\n";
}

/// Drafts are handed over as files, so a program that takes only mailto links will not do.
bool DesktopMailProgram::canSendMail() {
    return desktopHasProgramFor(u"message/rfc822"_s);
}

MaybeError DesktopMailProgram::openDraft(const MailDraft &draft) {
    const QString path =
        u"%1/Drafts/%2.eml"_s.arg(Home::documentsFolder(), QUuid::createUuid().toString(QUuid::WithoutBraces));
    if (auto error = writeFileAtomically(path, draft.toMimeMessage()))
        return error;
    // The file stays in the folder even when the desktop fails to open it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return fileError(ENOTSUP, path);
    return {};
}

} // namespace qh
