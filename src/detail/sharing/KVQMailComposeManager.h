#pragma once

#include "navigation/web/KVQWebController.h"
#include "platform/MailDrafts.h"
#include "platform/Value.h"

namespace qh {

/// One e-mail to compose.
struct KVQMailComposeInvocation : MailDraft {
    static KVQMailComposeInvocation invocationWithRecipient(const MaybeText &recipient, const MaybeText &subject);
    /// Takes the addresses and the subject of a mailto link, but not its body.
    static KVQMailComposeInvocation invocationWithMailToParameters(const Value::Object &parameters);
};

/// Hands e-mails to the user's mail program, and explains it when that fails. Main thread only.
struct KVQMailComposeManager {
    /// A draft that was handed over is a success, whether or not the user goes on to send it. A failure is reported
    /// once the user has read the alert.
    static void openComposeWithInvocation(const KVQMailComposeInvocation &invocation,
                                          std::function<void(bool success)> completion = {});
};

/// Composes the mailto links of web pages.
struct ComposingMailLinkHandler : MailLinkHandler {
    void composeMail(const Value::Object &mailToParameters, ViewController *presenter) override;
};

} // namespace qh
