/*
 * Shows web pages through an engine that lives in a plugin, loaded when a view first needs a page.
 * One engine serves all the views, while each view has its own page, created by the first load or
 * loadHtml that gets that far. Until then the other calls do nothing or answer with empty values.
 * The engine reports back through Listener, which answers shouldLoad at once but passes starts,
 * finishes and failures to the main queue. Failures found here, such as a bad address, take that
 * same path.
 */
#include "kit/web/WebView.h"

#include "kit/Cover.h"
#include "kit/overlays/Alert.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/WebEngineEnvironment.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QUrl>
#include <QVariant>

namespace qh {
namespace {

// Stays null until a load succeeds, then is kept for the rest of the process. A failure isn't
// remembered, so the next call to engine() tries again.
WebEngine *loadedEngine = nullptr;

WebEngine *engine() {
    if (loadedEngine)
        return loadedEngine;
    // Where the program has not prepared them before its threads, they are set now.
    prepareWebEngineEnvironment();
    // Destroying a QLibrary doesn't unload the library, so the engine's code outlives this local
    // object.
    QLibrary plugin(QCoreApplication::applicationDirPath() + u"/../lib/quillhaven/qh_web"_s);
    // The engine complains of being loaded this late, which the plugin makes up for, and lists its settings.
    const QtMessageHandler handler =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    if (const QFunctionPointer entry = plugin.resolve(WebEngine::kEntryPoint))
        loadedEngine = reinterpret_cast<WebEngine *(*)()>(entry)();
    // The handler is process-wide, so it is put back whether or not loading worked; otherwise Qt's
    // messages would stay muted.
    qInstallMessageHandler(handler);
    if (!loadedEngine)
        logError("Could not load the web engine: %@", plugin.errorString());
    return loadedEngine;
}

UrlErrorCode codeOf(WebPage::Failure failure) {
    using enum WebPage::Failure;
    switch (failure) {
    case Cancelled:
        return kUrlErrorCancelled;
    case BadUrl:
        return kUrlErrorBadUrl;
    case UnsupportedUrl:
        return kUrlErrorUnsupportedUrl;
    case Offline:
        return kUrlErrorNotConnectedToInternet;
    case UnknownHost:
        // A name lookup also fails when there is no network, so the connection is checked before
        // the host is blamed.
        return Reachability::isOnline() ? kUrlErrorCannotFindHost : kUrlErrorNotConnectedToInternet;
    case NoConnection:
        return kUrlErrorCannotConnectToHost;
    case TimedOut:
        return kUrlErrorTimedOut;
    case TooManyRedirects:
        return kUrlErrorTooManyRedirects;
    case Insecure:
        return kUrlErrorSecureConnectionFailed;
    case Other:
        break;
    }
    return kUrlErrorUnknown;
}

// Lists and maps are converted recursively, so nested script results keep their shape.
Value valueOf(const QVariant &result) {
    switch (result.typeId()) {
    case QMetaType::Bool:
        return result.toBool();
    case QMetaType::Int:
        return result.toInt();
    case QMetaType::Double:
        return result.toDouble();
    case QMetaType::QString:
        return result.toString();
    case QMetaType::QVariantList: {
        Value::Array elements;
        for (const QVariant &element : result.toList())
            elements.append(valueOf(element));
        return elements;
    }
    case QMetaType::QVariantMap: {
        Value::Object members;
        // Iterating a QMap directly yields just the values; the std::map gives key and value
        // together.
        for (const auto &[key, member] : result.toMap().toStdMap())
            members.insert(key, valueOf(member));
        return members;
    }
    default:
        // Null and types without a case become a default Value; inside a list it still takes up
        // its place.
        return {};
    }
}

} // namespace

/// Tells the view's listeners on a later turn, so that they may do to the view whatever they like.
struct WebView::Listener : WebPage::Listener {
    explicit Listener(WebView &view) : view(view) {}

    // Answers straight away, as the engine needs the result before it goes on. A refusal by
    // shouldStartLoad is not reported as a failure here.
    bool shouldLoad(const WebRequest &request) override {
        if (view.shouldStartLoad && !view.shouldStartLoad(request))
            return false;
        // The prefix matches both http and https, while addresses of other schemes still load in
        // airplane mode.
        const bool isGrounded = Reachability::isInAirplaneMode() && request.url.startsWith(u"http");
        // A refused subframe is dropped quietly, so it doesn't make the whole page count as
        // failed.
        if (isGrounded && request.isMainFrame)
            failed(WebPage::Failure::Offline, request.url);
        return !isGrounded;
    }

    void started() override {
        mainQueue().async(&view, [&view = view] {
            // Set on the same turn as the signal, so the two agree; right after load() returns,
            // the flag can still hold its earlier value.
            view.m_isLoading = true;
            view.didStartLoad.notify();
        });
    }

    void finished() override {
        mainQueue().async(&view, [&view = view] {
            view.m_isLoading = false;
            view.didFinishLoad.notify();
        });
    }

    void failed(WebPage::Failure failure, const QString &url) override {
        // Built now rather than in the queued call, so the check for a connection reflects the
        // moment of failure.
        Error error = urlError(codeOf(failure));
        error.userInfo.insert(kFailingUrlKey, url);
        mainQueue().async(&view, [&view = view, error] {
            view.m_isLoading = false;
            view.didFailLoad.notify(error);
        });
    }

    void alerted(const QString &message) override {
        // While a prompt is showing, further alerts are discarded, not queued.
        if (Prompt::topmost()) // A page may ask without end.
            return;
        const auto alert = std::make_shared<Alert>(QUrl(view.url()).host(), message);
        alert->addCancelButton(u"OK"_s);
        alert->show();
    }

    WebView &view;
};

WebView::WebView(QWidget *parent) : View(style::kBackground, parent), m_listener(std::make_unique<Listener>(*this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Defined here because Listener is incomplete in the header, and std::unique_ptr needs the full
// type to delete it.
WebView::~WebView() = default;

bool WebView::isEngineLoaded() {
    return loadedEngine;
}

// Doesn't load the engine just to clear its cookies.
void WebView::clearCookies() {
    if (loadedEngine)
        loadedEngine->clearCookies();
}

// Returns the page, creating it on first use, or null when there is no engine; in that case the
// failure has already been reported for the given address, so callers just stop.
WebPage *WebView::page(const QString &url) {
    if (!m_page && engine()) {
        m_page.reset(engine()->createPage(*m_listener));
        cover(this, m_page->widget());
        // Puts the page beneath its sibling widgets, so other children of this view stay visible
        // above it.
        m_page->widget()->lower();
    }
    if (!m_page)
        m_listener->failed(WebPage::Failure::Other, url);
    return m_page.get();
}

void WebView::load(const QString &url, const QMap<QString, QString> &headers) {
    // An address without a scheme, such as "example.com/a", counts as relative and is refused.
    // Checking first means a bad address doesn't load the engine.
    if (const QUrl parsed(url); !parsed.isValid() || parsed.isRelative())
        m_listener->failed(WebPage::Failure::BadUrl, url);
    else if (WebPage *target = page(url))
        target->load(url, headers);
}

void WebView::loadHtml(const QString &html, const QString &baseUrl) {
    if (WebPage *target = page(baseUrl))
        target->loadHtml(html, baseUrl);
}

void WebView::reload() {
    if (m_page)
        m_page->reload();
}

void WebView::stopLoading() {
    if (m_page)
        m_page->stop();
}

void WebView::goBack() {
    if (m_page)
        m_page->goBack();
}

void WebView::goForward() {
    if (m_page)
        m_page->goForward();
}

void WebView::lf_clear() {
    // Replaces the document with an empty one by script, keeping the page object. Without a page
    // it has no effect.
    evaluateScript(u"document.open();document.close();"_s);
}

bool WebView::canGoBack() const {
    return m_page && m_page->canGoBack();
}

bool WebView::canGoForward() const {
    return m_page && m_page->canGoForward();
}

QString WebView::url() const {
    return m_page ? m_page->url() : QString();
}

QString WebView::title() const {
    return m_page ? m_page->title() : QString();
}

void WebView::evaluateScript(const QString &script, std::function<void(const Value &)> completion) {
    // The result is converted at once, but the completion runs on a later turn of the main queue,
    // so it isn't called from inside evaluateScript.
    const auto deliver = [owner = Owner(this), completion](const QVariant &result) {
        if (completion)
            mainQueue().async(owner, [completion, value = valueOf(result)] { completion(value); });
    };
    // Without a page the completion still gets its call, with a default Value, so a caller waiting
    // for it isn't left hanging.
    m_page ? m_page->evaluate(script, deliver) : deliver({});
}

} // namespace qh
