#pragma once

#include "platform/Error.h"
#include "platform/Text.h"

#include <QByteArray>

namespace qh {

struct KVQMailAttachment {
    QByteArray data;
    QString mimeType;
    QString fileName;
};

/// An e-mail that the user has yet to send. Each address member holds a single address.
struct MailDraft {
    MaybeText recipient, subject, cc, bcc, message;
    bool html = false;
    std::optional<KVQMailAttachment> attachment;

    /// The content of an .eml file. Whatever the members hold, they cannot add a header to it.
    QByteArray toMimeMessage() const;
};

/// Port: the program in which the user writes and sends mail. The default has none.
struct MailProgram {
    virtual ~MailProgram() = default;
    virtual bool canSendMail() { return false; }
    virtual MaybeError openDraft(const MailDraft &) { return {}; }
};

/// Keeps each draft as a file in the documents folder, and hands that to the desktop.
struct DesktopMailProgram : MailProgram {
    bool canSendMail() override;
    MaybeError openDraft(const MailDraft &draft) override;
};

} // namespace qh
