/*
 * Chooses the page a sign-in web view opens, and treats a navigation to one of the app's own URLs
 * as the end of the sign-in. Such a URL may announce a code, which is exchanged for a token
 * through the current user's client; otherwise the selected event's token check is run. Either way
 * the close is queued on the main thread, and the URL is opened as a route afterwards if one is
 * mapped to it. The exchange sets the success flag before it queues the close, because the hide
 * notifications report that flag.
 */
#include "sync/accounts/WebAuthFlow.h"

#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/AccountPorts.h"
#include "platform/LogComponent.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"
#include "sync/ScreenPorts.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

// Text that does not parse counts as foreign. A true answer is also what lets
// `authFinishedWithCallbackUrl` dereference the parsed URL without a check.
bool isAppUrl(const QString &text) {
    const auto url = Url::fromString(text);
    return url && url->lf_isKvUrl();
}

// An event-only user is registered for the selected event under their own ident; with no event
// selected, nothing is sent.
void renewPushRegistration(const User &user) {
    if (!user.isEventOnly())
        port<PushRegistration>().updateRegistrationForNotifications();
    else if (const MaybeText eventOid = Event::selectedEventOid())
        port<PushRegistration>().updateRegistrationForNotificationsForEvent(*eventOid, user.ident());
}

} // namespace

QString WebAuthFlow::pageUrl(const Value::Object &queryParams) {
    using Services = KVQWebServiceClientHelper;
    const Value query = queryParams;
    // Sign-up wins over a confirmation token in the same query, and only the exact text "yes" asks
    // for it.
    if (query[kSignUpKey] == "yes")
        return Services::authSignUpUrlWithRedirect(query[kCallbackUrlKey].asText());

    const MaybeText confirmation = Services::authConfirmUrlWithConfirmationToken(
        query[kConfirmationTokenKey].asText(), query[kEventOidKey].asText(), appUrlScheme());
    // With the flag off, or no confirmation URL to be had, the log-in page gets the whole query
    // instead.
    if (confirmation && KVQFeatureFlags::enableLoginUpdate())
        return *confirmation;
    return Services::authUrlWithParameters(queryParams);
}

bool WebAuthFlow::shouldStartLoad(const QString &url, const QString &method) {
    logComponent(LogComponent::WebView, "Loading %@ with method %@", url, method);
    if (!isAppUrl(url))
        return true;
    authFinishedWithCallbackUrl(url);
    return false;
}

void WebAuthFlow::didFinishLoad(const QString &url) {
    logComponent(LogComponent::WebView, "Finished loading %@", url);
    // The same callback URL can arrive here after `shouldStartLoad` has seen it; `exchangeCode`
    // drops the repeat.
    if (isAppUrl(url))
        authFinishedWithCallbackUrl(url);
}

std::optional<WebAuthFlow::LoadFailure> WebAuthFlow::didFailLoad(const QString &failingUrl, const Error &error) {
    using namespace QuillhavenStrings;
    logComponent(LogComponent::WebView, "Failed to load %@ (%d): %@", failingUrl, error.code,
                 error.localizedDescription());
    if (error.code == kUrlErrorNotConnectedToInternet)
        return LoadFailure{WebViewActionCouldNotBeCompleted(), NotConnectedTryAgainMessage()};
    if (error.code == kUrlErrorCancelled) {
        logDebug("Webview received cancel error, ignoring");
        return std::nullopt;
    }
    logError("webview error: %@", error);
    // The app's own URL is no web page, so its failure to load is logged but not told to the user.
    if (isAppUrl(failingUrl))
        return std::nullopt;
    return LoadFailure{WebViewInvalidURLTitle(), WebViewInvalidURLMessage()};
}

void WebAuthFlow::willDismissFromDoneAction() {
    KVQMetricsManager::sharedInstance().endAuthenticationWasIgnored(true);
    // The hide notifications send this flag, so this must run before `willHide`.
    m_successfulLogin = false;
}

void WebAuthFlow::willShow() const {
    notifications().post(kLFWebAuthControllerWillShowNotification);
}

void WebAuthFlow::didShow() const {
    notifications().post(kLFWebAuthControllerDidShowNotification);
}

void WebAuthFlow::willHide() const {
    notifications().post(kLFWebAuthControllerWillHideNotification, {{"success", m_successfulLogin}});
}

void WebAuthFlow::didHide() const {
    notifications().post(kLFWebAuthControllerDidHideNotification, {{"success", m_successfulLogin}});
}

void WebAuthFlow::authFinishedWithCallbackUrl(const QString &url) {
    // A URL without a query gives an empty object, and so takes the path without a code.
    const Value query = Url::fromString(url)->queryParameters().value_or(Value::Object());
    if (query["response_type"] == "code")
        return exchangeCode(url, query);

    // Queued, so that `shouldStartLoad` has given the web view its answer before the screen
    // closes.
    mainQueue().async(this, [this, url] {
        if (!KVQWebServiceClientHelper::eventOid())
            return;
        if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
            manager->runBackgroundProcessWithIdentifier(kUserAccessTokenCheckOperation);
        closeAndReturnTo(url);
    });
}

void WebAuthFlow::exchangeCode(const QString &url, const Value &query) {
    const UserPtr user = User::currentUser();
    // The exchange stores the new URL and compares the old one: the first call finds none and goes
    // on, a second with the same URL stops here. The user is tested first, so a callback without a
    // user does not use the URL up.
    if (!user || std::exchange(m_exchangedCallbackUrl, url) == url)
        return;

    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
    if (const MaybeText action = query["auth_action"].asText(); lf_hasText(action))
        metrics.setAuthenticationAction(action);
    if (const MaybeText method = query["auth_method"].asText(); lf_hasText(method))
        metrics.setAuthenticationMethod(method);

    const auto conclude = guarded(this, [this, url](bool success, const MaybeText &refusal) {
        m_successfulLogin = success;
        mainQueue().async(this, [this, url, refusal] {
            // A refused sign-in is told as a page that failed to load is, and the screen closes once it is read.
            if (refusal && m_tellFailure)
                return m_tellFailure({QuillhavenStrings::WebViewActionCouldNotBeCompleted(), *refusal},
                                     [this, url] { closeAndReturnTo(url); });
            closeAndReturnTo(url);
        });
    });
    // Shared by the two callbacks below. The refusal is told before the completion, so the text is
    // in place when `conclude` reads it; after any other failure it stays empty and the screen
    // closes without a message.
    const auto refusal = std::make_shared<MaybeText>();
    user->httpClient()->fetchAndPersistTokenForCode(
        query["code"].asText(),
        [conclude, user, refusal](bool success) {
            conclude(success, *refusal);
            // Runs after a failed exchange too, and does not depend on the flow: the captured
            // pointer keeps the user alive.
            renewPushRegistration(*user);
        },
        [refusal](const QString &text) { *refusal = text; });
}

void WebAuthFlow::closeAndReturnTo(const QString &url) {
    // The job holds a copy of the URL and not the flow, which may be gone once the screen has
    // closed.
    m_closeScreen([url] {
        if (port<RouteOpener>().isKvUrlMapped(url))
            port<RouteOpener>().openUrl(url);
    });
}

} // namespace qh
