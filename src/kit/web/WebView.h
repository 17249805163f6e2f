#pragma once

#include "platform/Error.h"
#include "platform/Signal.h"

#include <QMap>
#include <QWidget>

namespace qh {

class WebPage;

/// What a page, or the app, asks a web view to load.
struct WebRequest {
    enum class Cause { Link, FormSubmission, BackOrForward, Reload, Redirect, Other };

    /// As text, since a `QUrl` would lower-case the host of a route.
    QString url;
    Cause cause = Cause::Other;
    bool isMainFrame = true;
};

/// Shows a web page. The engine behind it is a plugin, loaded by the first view that loads something.
class WebView : public QWidget {
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    /// To be called before the `QApplication` is made. It loads nothing.
    static void prepareApplication();
    static bool isEngineLoaded();
    /// Forgets the cookies of all web views. They are never written to disk.
    static void clearCookies();

    void load(const QString &url, const QMap<QString, QString> &headers = {});
    void loadHtml(const QString &html, const QString &baseUrl = {});
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    /// Empties the page.
    void lf_clear();

    bool canGoBack() const;
    bool canGoForward() const;
    bool isLoading() const;
    QString url() const;
    QString title() const;

    /// The completion gets the value of the script's last expression, unless the view is gone by then.
    void evaluateScript(const QString &script, std::function<void(const Value &)> completion = {});

    /// Asked before every load, redirects and new windows included. A refused load is no failure.
    std::function<bool(const WebRequest &)> shouldStartLoad;

    Signal<> didStartLoad;
    /// Also for a page that came with an HTTP error status.
    Signal<> didFinishLoad;
    /// In the URL error domain, with the address under the failing-URL key.
    Signal<Error> didFailLoad;

private:
    struct Listener;

    /// Null when the engine cannot be loaded, which is reported as a failure to load `url`.
    WebPage *page(const QString &url);

    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<WebPage> m_page;
};

} // namespace qh
