#pragma once

#include <QMap>
#include <QString>

#include <functional>

class QVariant;
class QWidget;

/// \file
/// All that the web plugin and the app know of each other. The plugin links none of our libraries.

namespace qh {

/// What a page, or the app, asks a web view to load.
struct WebRequest {
    enum class Cause { Link, FormSubmission, BackOrForward, Reload, Redirect, Other };

    /// When it comes from a page, the engine has lower-cased its host, also that of a route.
    QString url;
    Cause cause = Cause::Other;
    bool isMainFrame = true;
    /// The engine does not tell a navigation's method: a submitted form counts as posted, anything else as got.
    QString method = QStringLiteral("GET");
};

/// One page of the engine.
class WebPage {
public:
    enum class Failure {
        Cancelled,
        BadUrl,
        UnsupportedUrl,
        Offline,
        UnknownHost,
        NoConnection,
        TimedOut,
        TooManyRedirects,
        Insecure,
        Other
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual bool shouldLoad(const WebRequest &request) = 0;
        virtual void started() = 0;
        virtual void finished() = 0;
        virtual void failed(Failure failure, const QString &url) = 0;
        /// The page's script has something to say.
        virtual void alerted(const QString &message) = 0;
    };

    virtual ~WebPage() = default;

    /// The page owns it.
    virtual QWidget *widget() = 0;
    virtual void load(const QString &url, const QMap<QString, QString> &headers) = 0;
    virtual void loadHtml(const QString &html, const QString &baseUrl) = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual QString url() const = 0;
    virtual QString title() const = 0;
    virtual void evaluate(const QString &script, std::function<void(const QVariant &)> completion) = 0;
};

class WebEngine {
public:
    /// The name of the plugin's one exported function, of type `WebEngine *()`.
    static constexpr char kEntryPoint[] = "quillhavenWebEngine";

    virtual ~WebEngine() = default;

    /// The caller owns the page. The listener is not called once the page is being destroyed.
    virtual WebPage *createPage(WebPage::Listener &listener) = 0;
    virtual void clearCookies() = 0;
};

} // namespace qh
