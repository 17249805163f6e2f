#pragma once

#include "foundation/tasks/LFTask.h"
#include "navigation/alerts/KVQAlertQueue.h"

namespace qh {

/// The prompts before what only a signed-in user can do. Alerts come unshown: `lf_enqueue` them.
/// A callback URL is the route that opens after the sign-in.
struct KVQLoginAlertView {
    /// Cancel, and Log In if there is a `login`.
    static AlertPtr loginAlertViewWithLogin(Job login, Job cancel = {});
    /// Continue, and Log In if there is a `login`.
    static AlertPtr loginAlertViewWithLoginAndContinue(Job login, Job proceed);
    /// Cancel, and Log In, which starts the sign-in.
    static AlertPtr loginAlertViewWithAuthenticationCallbackUrl(const MaybeText &callbackUrl, Job cancel = {});

    /// Queues that alert, and finishes without an error on either answer.
    static LFTaskPtr loginTask();
    /// Asks a signed-out user once in a run whether to log in first, and answers whether it did. `proceed` runs
    /// unless the user goes to log in; then `leave` does.
    static bool showBookmarkLoginPromptWithCallbackUrl(const MaybeText &callbackUrl, Job proceed, Job leave = {});
    /// The same for the action that `key` names.
    static bool showOneTimeLoginPrompt(const QString &key, const MaybeText &callbackUrl, Job proceed, Job leave = {});
};

/// Continue tells the callback true. Log In tells it false, then starts the sign-in.
AlertPtr newLoginAlertAllowContinue(const MaybeText &callbackUrl, std::function<void(bool continued)> callback);

inline const QString kLoginPromptLoginSelectedDomain = u"LoginPromptLoginSelected"_s;
inline constexpr int kLoginPromptLoginSelectedCode = 100;

/// Asks a signed-out user once for each key and run whether to log in first. It fails, and so stops its chain, when
/// the user goes to log in.
LFTaskPtr lf_onetimeLoginPromptTaskForKey(const QString &key);

struct KVQBlockedUserAlertView {
    /// For a user whom the organiser has removed from the event.
    static AlertPtr blockedUserAlert(Job completion = {});
};

} // namespace qh
