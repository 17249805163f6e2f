/*
 * Builds mail drafts and hands them to the mail program, reporting the outcome through one
 * completion call. Web page links take the same path as other callers: their parameters become an
 * invocation, which is then opened. Both failure cases show an alert and pass the failure callback
 * to it, while success is reported at once.
 */
#include "detail/sharing/KVQMailComposeManager.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Log.h"
#include "platform/Port.h"

namespace qh {

namespace Strings = QuillhavenStrings;

KVQMailComposeInvocation KVQMailComposeInvocation::invocationWithRecipient(const MaybeText &recipient,
                                                                           const MaybeText &subject) {
    KVQMailComposeInvocation invocation;
    invocation.recipient = recipient;
    invocation.subject = subject;
    return invocation;
}

KVQMailComposeInvocation KVQMailComposeInvocation::invocationWithMailToParameters(const Value::Object &parameters) {
    auto invocation = invocationWithRecipient(parameters[u"recipient"_s].asText(), parameters[u"subject"_s].asText());
    invocation.cc = parameters[u"cc"_s].asText();
    invocation.bcc = parameters[u"bcc"_s].asText();
    return invocation;
}

void KVQMailComposeManager::openComposeWithInvocation(const KVQMailComposeInvocation &invocation,
                                                      std::function<void(bool)> completion) {
    // An empty callback is replaced by one that does nothing, so the paths below can call it
    // without a test.
    if (!completion)
        completion = [](bool) {};
    // Captures a copy of the completion, because the alert may be dismissed long after this
    // function has returned.
    const auto fail = [completion] { completion(false); };

    auto &program = port<MailProgram>();
    // Asked first, so that no draft is attempted without a usable mail program and the user gets
    // the alert that fits this case.
    if (!program.canSendMail())
        return KVQPopup(Strings::EmailComposerPromptAlertTitle(), Strings::EmailComposerPromptAlertMessage(), fail);
    // openDraft returns an error only on failure; an empty result falls through to the success
    // call.
    if (const auto error = program.openDraft(invocation)) {
        logError("Error Sending Mail: %@ (%lu) %@", error->domain, error->code, error->localizedDescription());
        return KVQPopup(Strings::EmailComposerCannotSendMailAlertTitle(),
                        Strings::EmailComposerCannotSendMailAlertMessage(), fail);
    }
    completion(true);
}

// Passes no completion, so a failure reaches the user through the alert alone. The presenter is
// not used.
void ComposingMailLinkHandler::composeMail(const Value::Object &mailToParameters, ViewController *) {
    KVQMailComposeManager::openComposeWithInvocation(
        KVQMailComposeInvocation::invocationWithMailToParameters(mailToParameters));
}

} // namespace qh
