/*
 * Puts the navigator, the alert queue and the web view behind the port interfaces, so that code
 * using a port does not depend on them. installNavigationPorts() registers one implementation for
 * each.
 */
#include "navigation/NavigationPorts.h"

#include "kit/web/WebView.h"
#include "model/users/AccountPorts.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Port.h"
#include "sync/ScreenPorts.h"

namespace qh {
namespace {

struct NavigatorRouteOpener : RouteOpener {
    bool isKvUrlMapped(const QString &url) override {
        // The navigator is looked up anew each time, so a released instance or an exchanged map is
        // not held on to.
        return KVQNavigator::sharedInstance().urlMap()->urlIsMapped(url);
    }
    void openUrl(const QString &url) override { KVQOpenUrl(url); }
};

struct QueuedAlertPresenter : AlertPresenter {
    void showAlert(const QString &title, const QString &message) override { KVQPopup(title, message); }

    void presentAlert(const AlertDescription &description, Job completion) override {
        const AlertPtr alert = lf_alertWithTitle(description.title, description.message);
        if (description.accessibilityIdentifier)
            alert->setAccessibilityIdentifier(*description.accessibilityIdentifier);
        for (const AlertDescription::Choice &button : description.buttons) {
            if (button.isCancel)
                alert->addCancelButton(button.title, button.action);
            else
                alert->addButton(button.title, button.action);
        }
        // Queued only when the identifier and buttons are in place, since the alert may come up at
        // once.
        lf_enqueueWithCompletion(alert, std::move(completion));
    }
};

struct WebViewSession : WebSession {
    // Handed to the main thread, so callers may be on another one.
    void deleteAllCookies() override { LFPerformOnMainThread(&WebView::clearCookies); }
};

} // namespace

void installNavigationPorts() {
    installPort<RouteOpener, NavigatorRouteOpener>();
    installPort<AlertPresenter, QueuedAlertPresenter>();
    installPort<WebSession, WebViewSession>();
}

} // namespace qh
