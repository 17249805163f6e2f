/*
 * Shows the sign-in pages in a web view and passes its appearances, requests and loads to m_flow,
 * which calls back to close the screen or tell a failure. A route that arrives while such a screen
 * is on top is loaded into it instead of stacking a second one.
 */
#include "features/sign_in/KVQWebAuthController.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controllers/Window.h"
#include "kit/controls/ActivityIndicator.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"

namespace qh {

KVQWebAuthController::KVQWebAuthController() {
    setTitle(QuillhavenStrings::WebAuthLogInTitle());
}

ViewControllerPtr KVQWebAuthController::newOrReloadedFor(const Url &route) {
    const Window *window = getRootWindow();
    const auto shown =
        window ? std::dynamic_pointer_cast<KVQWebAuthController>(window->topmostViewController()) : nullptr;
    // A screen on its way out would take the newly loaded page with it, so it is not reused.
    if (!shown || shown->isBeingDismissed())
        return std::make_shared<KVQWebAuthController>();
    // The order matters: the setup derives the page's URL from the query parameters, and url() is
    // read after that. A route without parameters sets an empty object, so the last route's do not
    // linger.
    shown->setQueryParams(route.queryParameters().value_or(Value::Object()));
    shown->parseQueryParamsAndDoSetup();
    shown->loadURL(shown->url());
    return nullptr;
}

void KVQWebAuthController::viewDidLoad() {
    KVQWebViewController::viewDidLoad();
    view()->setObjectName(kAccessibilityIdentifier_WebAuthLoginTitle);
}

void KVQWebAuthController::viewWillAppear(bool animated) {
    KVQWebViewController::viewWillAppear(animated);
    m_flow.willShow();
}

void KVQWebAuthController::webViewDidFinishLoad() {
    m_flow.didFinishLoad(webViewContainer()->webView()->url());
}

void KVQWebAuthController::tellFailure(const WebAuthFlow::LoadFailure &failure, Job afterwards) {
    webViewContainer()->activityIndicator()->stopAnimating();
    KVQPopup(failure.title, failure.message, guarded(this, std::move(afterwards)));
}

void KVQWebAuthController::webViewShouldClose(Job completion) {
    // The flow hears of the closing before the base class begins it, also when the flow itself
    // asked for it.
    m_flow.willHide();
    KVQWebViewController::webViewShouldClose(std::move(completion));
}

} // namespace qh
