/*
 * Implements the web page interface on Qt WebEngine and exports one C function that hands out the
 * engine. That function starts the engine library and returns a single engine object, whose pages
 * share one profile and therefore one cookie store. A page puts each navigation to its listener
 * before it starts, then turns the engine's loading reports into started, finished or failed
 * calls. The listener is a raw pointer held by the inner page and cleared when the wrapper is
 * destroyed, so the code that calls it tests for null first.
 */
#include "kit/web/WebPage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

// Qt runs this by itself only for programs that link the engine. The public way round that, asking for shared GL
// contexts before the application is made, would load the GL driver at every start.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace qh {
namespace {

using Failure = WebPage::Failure;

WebRequest::Cause causeOf(QWebEnginePage::NavigationType type) {
    using enum WebRequest::Cause;
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return Link;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return FormSubmission;
    case QWebEnginePage::NavigationTypeBackForward:
        return BackOrForward;
    case QWebEnginePage::NavigationTypeReload:
        return Reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return Redirect;
    // Typed navigations, which include loads that the program starts itself, have no cause of
    // their own and end here.
    default:
        return Other;
    }
}

// Goes from the surest evidence to the vaguest: the stopped status, then the certificate domain,
// then the table of codes, then the domain alone. A code missing from the table, such as -102,
// gives `NoConnection` in the connection domain and `Other` in the rest.
Failure failureOf(const QWebEngineLoadingInfo &info) {
    // The engine's network error numbers.
    static const QMap<int, Failure> known{
        {-3, Failure::Cancelled},        {-7, Failure::TimedOut},           {-118, Failure::TimedOut},
        {-106, Failure::Offline},        {-105, Failure::UnknownHost},      {-137, Failure::UnknownHost},
        {-107, Failure::Insecure},       {-300, Failure::BadUrl},           {-301, Failure::UnsupportedUrl},
        {-302, Failure::UnsupportedUrl}, {-310, Failure::TooManyRedirects},
    };
    // Must come before the table, so that a stopped load counts as cancelled whatever error code
    // it carries.
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        return Failure::Cancelled;
    if (info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain)
        return Failure::Insecure;
    const bool isConnectionError = info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain;
    return known.value(info.errorCode(), isConnectionError ? Failure::NoConnection : Failure::Other);
}

// `QUrl` keeps schemes in lower case, so the plain comparison also matches an address typed as
// "HTTPS:". An address without a scheme is not shown.
bool isShownByEngine(const QUrl &url) {
    static const QStringList schemes{"http", "https", "file", "data", "about", "blob", "chrome-extension"};
    return schemes.contains(url.scheme());
}

/// Puts every navigation to the listener.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    // Not owned. While it is null, every navigation is refused and loading reports are dropped.
    WebPage::Listener *listener = nullptr;

private:
    // Asks the listener first, even for schemes the engine cannot show, so that it can act on an
    // app route and refuse it. If it agrees to "tel:123" in the main frame, the load is reported
    // as `UnsupportedUrl` and still refused. In a subframe the same address is refused without a
    // report.
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override {
        const QString address = url.toString(QUrl::FullyEncoded);
        const WebRequest request{address, causeOf(type), isMainFrame,
                                 type == NavigationTypeFormSubmitted ? QStringLiteral("POST") : QStringLiteral("GET")};
        if (!listener || !listener->shouldLoad(request))
            return false;
        // The engine would hand any other scheme to the desktop.
        if (!isShownByEngine(url) && isMainFrame && listener)
            listener->failed(Failure::UnsupportedUrl, address);
        return isShownByEngine(url);
    }

    // The engine's own dialogs would run a nested event loop.
    void javaScriptAlert(const QUrl &, const QString &message) override {
        if (listener)
            listener->alerted(message);
    }
    // Answers as if the user had cancelled: the script gets false here, and null from a prompt.
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

// Owns the view, which is the parent of the inner page, so deleting the view destroys both.
class EnginePage : public WebPage {
public:
    // The listener is kept by address and has to outlive this object.
    EnginePage(QWebEngineProfile *profile, Listener &listener)
        : m_view(new QWebEngineView), m_page(new GuardedPage(profile, m_view)) {
        m_page->listener = &listener;
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        // The inner page is the context of both connections, so they end with it. The lambda reads
        // `listener` when a report arrives, not when it is connected, and so notices that the
        // destructor has cleared it.
        QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_page,
                         [page = m_page](const QWebEngineLoadingInfo &info) { report(page->listener, info); });
        // There is one window, so what wants a new one opens here.
        QObject::connect(m_page, &QWebEnginePage::newWindowRequested, m_page,
                         [page = m_page](const QWebEngineNewWindowRequest &request) {
                             const QUrl url = request.requestedUrl();
                             // Windows that a script opens without a user's action are ignored, as
                             // are empty addresses and local files.
                             if (request.isUserInitiated() && !url.isEmpty() && !url.isLocalFile())
                                 QMetaObject::invokeMethod(
                                     page, [=] { page->load(url); }, Qt::QueuedConnection);
                         });
    }

    ~EnginePage() override {
        // Cleared before the view goes, since tearing down a running load may still emit a loading
        // report, which must not reach the listener.
        m_page->listener = nullptr;
        delete m_view;
    }

    QWidget *widget() override { return m_view; }

    void load(const QString &url, const QMap<QString, QString> &headers) override {
        QWebEngineHttpRequest request{QUrl(url)};
        for (const auto &[name, value] : headers.asKeyValueRange())
            request.setHeader(name.toUtf8(), value.toUtf8());
        m_page->load(request);
    }

    // The engine navigates to the content as a percent-encoded data address, so content that
    // exceeds 2 MB in that form is not displayed.
    void loadHtml(const QString &html, const QString &baseUrl) override { m_page->setHtml(html, QUrl(baseUrl)); }
    void reload() override { m_view->reload(); }
    void stop() override { m_view->stop(); }
    void goBack() override { m_view->back(); }
    void goForward() override { m_view->forward(); }
    bool canGoBack() const override { return m_page->history()->canGoBack(); }
    bool canGoForward() const override { return m_page->history()->canGoForward(); }
    QString url() const override { return m_page->url().toString(QUrl::FullyEncoded); }
    QString title() const override { return m_page->title(); }

    void evaluate(const QString &script, std::function<void(const QVariant &)> completion) override {
        m_page->runJavaScript(script, completion);
    }

private:
    // A page that came with an HTTP error counts as finished, because there is something to show:
    // a 404 has a failed status but the HTTP status domain, so `hasPage` is true. A stopped load
    // goes to `failed` even if its domain says HTTP.
    static void report(Listener *listener, const QWebEngineLoadingInfo &info) {
        if (!listener)
            return;
        const bool hasPage = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                             info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            listener->started();
        else if (hasPage && info.status() != QWebEngineLoadingInfo::LoadStoppedStatus)
            listener->finished();
        else
            listener->failed(failureOf(info), info.url().toString(QUrl::FullyEncoded));
    }

    QWebEngineView *m_view;
    GuardedPage *m_page;
};

class Engine : public WebEngine {
public:
    // The profile is made by its member initializer before this body runs. Settings made on it
    // apply to every page created from it.
    Engine() {
        QWebEngineSettings *settings = m_profile->settings();
        // Without the engine's own error page, a failed load is left to the listener to present.
        settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, true); // The viewer of PDF documents is one.
        // Lets a redirect to one of the app's routes reach the listener without a tap.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    }

    // The caller takes ownership; `WebView` keeps the page in a `unique_ptr`.
    WebPage *createPage(WebPage::Listener &listener) override { return new EnginePage(m_profile, listener); }
    // Works on the store of the shared profile, so pages that are already open lose their cookies
    // too.
    void clearCookies() override { m_profile->cookieStore()->deleteAllCookies(); }

private:
    /// Without a name, a profile keeps nothing on disk.
    QWebEngineProfile *m_profile = new QWebEngineProfile(QCoreApplication::instance());
};

} // namespace
} // namespace qh

// C linkage keeps the exported name unmangled, so it can be looked up by that name. The first call
// has to come after the application object is made, which becomes the parent of the profile. The
// engine is a static, so callers must not delete it.
extern "C" Q_DECL_EXPORT qh::WebEngine *quillhavenWebEngine() {
    // Has to run before the engine is constructed, because its constructor already creates a
    // profile.
    QtWebEngineCore::initialize();
    static qh::Engine engine;
    return &engine;
}
