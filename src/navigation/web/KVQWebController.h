#pragma once

#include "kit/controllers/ViewController.h"
#include "platform/Value.h"

namespace qh {

class ActivityIndicator;
class Label;
class WebView;
struct WebRequest;

/// Port: the mail composer.
struct MailLinkHandler {
    virtual ~MailLinkHandler() = default;
    /// The parameters are those of `Url::mailToParameterDictionary`.
    virtual void composeMail(const Value::Object & /*mailToParameters*/, ViewController * /*presenter*/) {}
};

/// The browser for addresses outside the app, always presented modally.
class KVQWebController : public ViewController {
public:
    explicit KVQWebController(QString url) : m_url(std::move(url)) {}

    const QString &url() const { return m_url; }
    /// Dismisses only what the browser presents, so that a composer which closes twice cannot take it along.
    void dismiss(bool animated = true, Job completion = {}) override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    BarButtonItems kvqToolbarItems();
    bool shouldStartLoad(const WebRequest &request);
    void loadStateDidChange(bool isLoading);
    void close();

    QString m_url;
    /// What Refresh tries again.
    MaybeText m_failedUrl;
    WebView *m_webView = nullptr;
    Label *m_addressLabel = nullptr;
    Label *m_failureLabel = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    BarButtonItemPtr m_backItem;
    BarButtonItemPtr m_forwardItem;
};

} // namespace qh
