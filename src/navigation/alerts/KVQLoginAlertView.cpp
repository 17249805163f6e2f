/*
 * Builds the login prompts and runs them either as plain alerts, as one-time questions or as tasks
 * in a chain. The builders share one path: a queue alert with its closing button, to which a Log
 * In button is added. One-time prompts first ask whether the user is signed out and the key unused
 * in this session, and otherwise go straight on. The task forms turn the user's answer into a
 * completion, with an error only where the chain has to stop.
 */
#include "navigation/alerts/KVQLoginAlertView.h"

#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "sync/accounts/KVQUserHttpClient.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

/// Without a callback of its own, the sign-in returns to the application's scheme.
Job signIn(const MaybeText &callbackUrl) {
    if (!lf_hasText(callbackUrl))
        return &KVQUserHttpClient::authenticateToLanternField;
    return [url = *callbackUrl] { KVQUserHttpClient::authenticateToLanternFieldWithCallbackUrl(url); };
}

AlertPtr withLoginButton(AlertPtr alert, Job login) {
    // An empty job adds no button, which leaves the alert with its closing button alone.
    if (login)
        alert->addButton(Strings::LogInButtonTitle(), std::move(login));
    return alert;
}

bool shouldAskOnce(const QString &key) {
    // The order matters: a signed-in user does not use up the key, so the question can still come
    // after a sign-out in the same session.
    return !KVQIsAuthenticatedUser() && KVQOneTimeAction::testAndSetPerSessionKey(key);
}

} // namespace

AlertPtr KVQLoginAlertView::loginAlertViewWithLogin(Job login, Job cancel) {
    return withLoginButton(lf_alertViewWithTitle(Strings::MustLogInToPerformActionTitle(),
                                                 Strings::MustLogInToPerformActionMessage(),
                                                 Strings::CancelButtonTitle(), std::move(cancel)),
                           std::move(login));
}

AlertPtr KVQLoginAlertView::loginAlertViewWithLoginAndContinue(Job login, Job proceed) {
    return withLoginButton(lf_alertViewWithTitle(Strings::NotLoggedInError(),
                                                 Strings::PleaseLogInToSyncAccountMessage(),
                                                 Strings::ContinueButtonTitle(), std::move(proceed)),
                           std::move(login));
}

AlertPtr KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(const MaybeText &callbackUrl, Job cancel) {
    return loginAlertViewWithLogin(signIn(callbackUrl), std::move(cancel));
}

LFTaskPtr KVQLoginAlertView::loginTask() {
    return std::make_shared<LFTask>([](const Value &, LFTask::Completion completion) {
        // The task finishes when the alert is dismissed, so success means that the question was
        // answered, not that the user is now signed in.
        lf_enqueueWithCompletion(loginAlertViewWithAuthenticationCallbackUrl({}), [completion] { completion({}, {}); });
        return LFTask::CancelBlock();
    });
}

bool KVQLoginAlertView::showBookmarkLoginPromptWithCallbackUrl(const MaybeText &callbackUrl, Job proceed, Job leave) {
    return showOneTimeLoginPrompt(kOneTimeActionKeyBookmarkLogin, callbackUrl, std::move(proceed), std::move(leave));
}

bool KVQLoginAlertView::showOneTimeLoginPrompt(const QString &key, const MaybeText &callbackUrl, Job proceed,
                                               Job leave) {
    // `proceed` is called here without a test, so callers must supply one, while `leave` may be
    // empty. False means that no alert was queued and that `proceed` has already run.
    if (!shouldAskOnce(key)) {
        proceed();
        return false;
    }
    // Only one of the two jobs runs: Continue picks `proceed`, Log In picks `leave`.
    lf_enqueue(newLoginAlertAllowContinue(callbackUrl, [proceed, leave](bool continued) {
        if (const Job &next = continued ? proceed : leave)
            next();
    }));
    return true;
}

AlertPtr newLoginAlertAllowContinue(const MaybeText &callbackUrl, std::function<void(bool)> callback) {
    const auto login = [callback, startSignIn = signIn(callbackUrl)] {
        // The callback comes before the sign-in, so the caller has finished leaving when the
        // sign-in starts.
        callback(false);
        startSignIn();
    };
    return KVQLoginAlertView::loginAlertViewWithLoginAndContinue(login, [callback] { callback(true); });
}

LFTaskPtr lf_onetimeLoginPromptTaskForKey(const QString &key) {
    return std::make_shared<LFTask>([key](const Value &, LFTask::Completion completion) {
        // The domain and the code 100 let whoever handles the chain's error tell a chosen login
        // from a real failure.
        const Error stopped{kLoginPromptLoginSelectedDomain, kLoginPromptLoginSelectedCode, {}, {}};
        // If no question is due, the first completion runs inside this call, before the task's
        // cancel block is returned. Otherwise the task stays open until the user answers.
        KVQLoginAlertView::showOneTimeLoginPrompt(
            key, {}, [completion] { completion({}, {}); }, [completion, stopped] { completion({}, stopped); });
        return LFTask::CancelBlock();
    });
}

AlertPtr KVQBlockedUserAlertView::blockedUserAlert(Job completion) {
    return lf_alertViewWithTitle(Strings::RemovedAttendeeAlertTitle(), Strings::RemovedAttendeeAlertMessage(),
                                 Strings::CloseButtonTitle(), std::move(completion));
}

} // namespace qh
