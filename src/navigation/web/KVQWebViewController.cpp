#include "navigation/web/KVQWebViewController.h"

#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "kit/controls/ActivityIndicator.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/screens/BarColors.h"
#include "navigation/web/KVQWebController.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/accounts/WebAuthFlow.h"

namespace qh {
namespace {

void refreshUserInfo() {
    const UserPtr user = User::currentUser();
    if (const auto client = user ? user->httpClient() : nullptr)
        client->fetchAndPersistUserInfo();
}

} // namespace

void KVQWebViewController::parseQueryParamsAndDoSetup() {
    if (const MaybeText anchor = queryParam(u"anchorTag"_s); m_url && lf_hasText(anchor))
        m_url = m_url->section(u'#', 0, 0) + u'#' + urlEscape(*anchor);
}

KVQWebViewContainer *KVQWebViewController::webViewContainer() {
    view();
    return m_container;
}

QWidget *KVQWebViewController::loadView() {
    m_container = new KVQWebViewContainer;
    m_container->doneTapped.connect(this, [this] { webViewDidTapDone(); });
    navigationItem().changed.connect(this, [this] { m_container->navigationBar()->topItem().setTitle(title()); });

    WebView *webView = m_container->webView();
    webView->shouldStartLoad = [self = QPointer(this)](const WebRequest &request) {
        return self && self->webViewShouldStartLoad(request);
    };
    webView->didFinishLoad.connect(this, [this] { webViewDidFinishLoad(); });
    webView->didFailLoad.connect(this, [this](const Error &error) { webViewDidFailLoad(error); });
    return m_container;
}

void KVQWebViewController::viewDidLoad() {
    m_container->activityIndicator()->startAnimating();
    loadContent();
}

void KVQWebViewController::viewWillAppear(bool animated) {
    KVQViewController::viewWillAppear(animated);
    NavigationBar *bar = m_container->navigationBar();
    bar->setHidden(navigationController());
    bar->topItem().setTitle(title());
    applyCurrentColors(bar);
}

void KVQWebViewController::loadURL(const MaybeText &url) {
    m_url = url;
    // The address may come from a route, and so from anybody: it must not lead to a local file.
    const QString address = url.value_or(QString()).trimmed();
    if (lf_hasOneOfPrefixes(address.toLower(), {u"http://"_s, u"https://"_s}))
        webViewContainer()->webView()->load(address);
    else
        explainFailure(urlError(kUrlErrorBadUrl));
}

bool KVQWebViewController::webViewShouldStartLoad(const WebRequest &request) {
    const std::optional<Url> url = Url::fromString(request.url);
    if (!url || !request.isMainFrame)
        return true;
    if (const auto parameters = url->mailToParameterDictionary()) {
        mainQueue().async(this, [=, this] { port<MailLinkHandler>().composeMail(*parameters, this); });
        return false;
    }
    if (!url->lf_isKvUrl())
        return true;

    if (isEqualIgnoreCase(url->host(), u"kvwebviewdone"_s)) {
        refreshUserInfo();
        mainQueue().async(this, [this] { webViewShouldClose(); });
    } else if (KVQNavigator::sharedInstance().isKvUrlMapped(*url)) {
        mainQueue().async(this, [this, url] { webViewShouldClose([url] { KVQOpenUrl(url->absoluteString()); }); });
    }
    return false;
}

void KVQWebViewController::webViewDidFailLoad(const Error &error) {
    if (error.code != kUrlErrorUnsupportedUrl) // A link for another program leaves the page as it was.
        explainFailure(error);
}

void KVQWebViewController::explainFailure(const Error &error) {
    const auto failure = WebAuthFlow::didFailLoad(error.userInfo.value(kFailingUrlKey).toText(), error);
    if (!failure || std::exchange(m_isExplainingFailure, true))
        return;
    webViewContainer()->activityIndicator()->stopAnimating();
    KVQPopup(failure->title, failure->message, guarded(this, [this] { webViewShouldClose(); }));
}

void KVQWebViewController::webViewDidTapDone() {
    webViewWillDismissFromDoneAction();
    webViewShouldClose();
}

void KVQWebViewController::webViewShouldClose(Job completion) {
    // Asked of the presenter, so that whatever lies over this screen goes with it.
    if (ViewController *presenter = presentingController(); presenter && isModalViewController())
        return presenter->ViewController::dismiss(true, std::move(completion));
    if (navigationController() && navigationController()->topViewController().get() == this)
        popViewController();
    if (completion)
        completion();
}

} // namespace qh
