#pragma once

#include "platform/Dispatch.h"
#include "platform/Error.h"
#include "platform/Owner.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {

inline const QString kLFWebAuthControllerWillShowNotification = u"LFWebAuthControllerWillShowNotification"_s;
inline const QString kLFWebAuthControllerDidShowNotification = u"LFWebAuthControllerDidShowNotification"_s;
// These two tell under "success" whether somebody signed in.
inline const QString kLFWebAuthControllerWillHideNotification = u"LFWebAuthControllerWillHideNotification"_s;
inline const QString kLFWebAuthControllerDidHideNotification = u"LFWebAuthControllerDidHideNotification"_s;

// The query of the sign-in route, beside `kCallbackUrlKey`.
inline const QString kSignUpKey = u"sign_up"_s;
inline const QString kConfirmationTokenKey = u"confirmation_token"_s;
inline const QString kEventOidKey = u"event_oid"_s;

/// The logic of the sign-in screen: which page to show, and what its navigations mean. The screen owns one and tells
/// it what the web view does.
class WebAuthFlow : public MainThreadObject {
public:
    /// Closes the screen as any other close would, and then runs the job.
    using CloseScreen = std::function<void(Job afterwards)>;

    /// Once this has been acknowledged, the screen closes.
    struct LoadFailure {
        QString title;
        QString message;
    };

    /// Shows the failure, and runs the job once it has been acknowledged.
    using TellFailure = std::function<void(const LoadFailure &failure, Job afterwards)>;

    explicit WebAuthFlow(CloseScreen closeScreen, TellFailure tellFailure = {})
        : m_closeScreen(std::move(closeScreen)), m_tellFailure(std::move(tellFailure)) {}

    /// The sign-up, confirmation or log-in page, as the route's decoded query asks.
    static QString pageUrl(const Value::Object &queryParams);

    /// False for a URL of the app's own, which ends the sign-in instead of being loaded.
    bool shouldStartLoad(const QString &url, const QString &method = u"GET"_s);
    void didFinishLoad(const QString &url);
    /// What to tell the user, if anything. The code is a `UrlErrorCode`.
    static std::optional<LoadFailure> didFailLoad(const QString &failingUrl, const Error &error);
    void willDismissFromDoneAction();

    // Each posts its notification.
    void willShow() const;
    void didShow() const;
    void willHide() const;
    void didHide() const;

    bool successfulLogin() const { return m_successfulLogin; }

private:
    void authFinishedWithCallbackUrl(const QString &url);
    void exchangeCode(const QString &url, const Value &query);
    void closeAndReturnTo(const QString &url);

    CloseScreen m_closeScreen;
    TellFailure m_tellFailure;
    bool m_successfulLogin = false;
    /// A code serves once: a second exchange would fail, and sign the user out again.
    MaybeText m_exchangedCallbackUrl;
};

} // namespace qh
