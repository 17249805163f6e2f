#pragma once

#include "kit/View.h"
#include "kit/web/WebPage.h"
#include "platform/Error.h"
#include "platform/Signal.h"

namespace qh {

/// The user-info key of the address that a web view failed to load.
inline const QString kFailingUrlKey = u"failingUrl"_s;

/// Shows a web page. The engine behind it is a plugin, loaded by the first view that loads something.
class WebView : public View {
public:
    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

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
    bool isLoading() const { return m_isLoading; }
    QString url() const;
    QString title() const;

    /// The completion gets the value of the script's last expression, unless the view is gone by then.
    void evaluateScript(const QString &script, std::function<void(const Value &)> completion = {});

    /// Asked before every load, redirects and new windows included. A refused load that had started fails
    /// as cancelled. An address of a scheme that the engine cannot show is never handed to the desktop.
    std::function<bool(const WebRequest &)> shouldStartLoad;

    Signal<> didStartLoad;
    /// Also for a page that came with an HTTP error status.
    Signal<> didFinishLoad;
    /// In the URL error domain, with the address under `kFailingUrlKey`.
    Signal<Error> didFailLoad;

private:
    struct Listener;

    /// Null when the engine cannot be loaded, which is reported as a failure to load `url`.
    WebPage *page(const QString &url);

    bool m_isLoading = false;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<WebPage> m_page;
};

} // namespace qh
