#include "navigation/web/KVQWebController.h"

#include "foundation/urls/Url.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Label.h"
#include "kit/web/WebView.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"

#include <QUrl>

namespace qh {

QWidget *KVQWebController::loadView() {
    m_addressLabel = new Label({}, style::mediumFont(13), style::kSecondaryText);
    m_addressLabel->setAlignment(Qt::AlignCenter);
    m_addressLabel->setElideMode(Qt::ElideLeft); // The end of a host name says whose it is.
    m_spinner = new ActivityIndicator(nullptr, 16);
    auto *header = new View(style::kGroupedBackground);
    header->setHairlines(Qt::BottomEdge);
    row({space(16), grow(m_addressLabel), m_spinner}).spacing(8).margins(style::kMargin, 10).into(header);

    m_webView = new WebView;
    m_failureLabel = new Label({}, style::font(), style::kSecondaryText, 0);
    m_failureLabel->setAlignment(Qt::AlignCenter);
    m_failureLabel->setBackgroundColor(style::kBackground);
    m_failureLabel->setContentsMargins(32, 0, 32, 0);
    auto *page = new View;
    fill(page, m_webView);
    fill(page, m_failureLabel);

    auto *toolbar = new Toolbar;
    toolbar->setItems(kvqToolbarItems());
    auto *view = new View(style::kBackground);
    column({header, grow(page), toolbar}).into(view);
    return view;
}

BarButtonItems KVQWebController::kvqToolbarItems() {
    using System = BarButtonItem::System;
    m_backItem = BarButtonItem::system(System::Back, this, [this] { m_webView->goBack(); });
    m_backItem->setRole(BarButtonItem::Role::Plain); // Escape closes the browser instead.
    m_forwardItem = BarButtonItem::system(System::Forward, this, [this] { m_webView->goForward(); });
    const auto refresh = BarButtonItem::system(
        System::Refresh, this, [this] { m_failedUrl ? m_webView->load(*m_failedUrl) : m_webView->reload(); });
    const auto stop = BarButtonItem::system(System::Close, this, [this] { close(); });
    const auto gap = &BarButtonItem::flexibleSpace;
    return {m_backItem, gap(), m_forwardItem, gap(), refresh, gap(), stop};
}

void KVQWebController::viewDidLoad() {
    m_webView->shouldStartLoad = [self = QPointer(this)](const WebRequest &request) {
        return self && self->shouldStartLoad(request);
    };
    m_webView->didStartLoad.connect(this, [this] {
        m_failedUrl.reset();
        loadStateDidChange(true);
    });
    m_webView->didFinishLoad.connect(this, [this] { loadStateDidChange(false); });
    m_webView->didFailLoad.connect(this, [this](const Error &error) {
        if (error.code != kUrlErrorCancelled && error.code != kUrlErrorUnsupportedUrl) {
            m_failedUrl = error.userInfo.value(kFailingUrlKey).toText();
            m_failureLabel->setText(error.localizedDescription());
        }
        loadStateDidChange(false);
    });
    loadStateDidChange(true);
    m_webView->load(m_url);
}

void KVQWebController::loadStateDidChange(bool isLoading) {
    const QString host = QUrl(m_failedUrl.value_or(m_webView->url())).host();
    m_addressLabel->setText(host.isEmpty() ? QUrl(m_url).host() : host);
    m_spinner->setAnimating(isLoading);
    m_failureLabel->setVisible(m_failedUrl.has_value());
    m_backItem->setEnabled(m_webView->canGoBack());
    m_forwardItem->setEnabled(m_webView->canGoForward());
}

bool KVQWebController::shouldStartLoad(const WebRequest &request) {
    const std::optional<Url> url = Url::fromString(request.url);
    if (!url)
        return true;
    if (const auto parameters = url->mailToParameterDictionary()) {
        mainQueue().async(this, [=, this] { port<MailLinkHandler>().composeMail(*parameters, this); });
        return false;
    }
    if (url->scheme() == u"itms-appss") {
        logDebug("Dismissing webview due to detection of app store redirect: %@", request.url);
        mainQueue().async(this, [this] { close(); });
    }
    return true;
}

void KVQWebController::dismiss(bool animated, Job completion) {
    if (presentedController())
        ViewController::dismiss(animated, std::move(completion));
}

void KVQWebController::close() {
    if (ViewController *presenter = presentingController())
        presenter->ViewController::dismiss();
}

} // namespace qh
