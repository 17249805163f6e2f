#pragma once

#include "kit/View.h"
#include "kit/controllers/ViewController.h"
#include "platform/Value.h"

namespace qh {

class ActivityIndicator;
class Button;
class WebView;

/// What the photo challenge's page asks of its container.
struct KVQPexloWebViewControllerDelegate {
    virtual ~KVQPexloWebViewControllerDelegate() = default;
    virtual bool areParametersCorrect(const Value::Object & /*parameters*/) { return false; }
    virtual void didSelectChallengeWithParameters(const Value::Object & /*parameters*/) {}
};

/// The photo challenge's game page. Its links into the app are not loaded but handled: "kv://close/browser" closes
/// the game, "kv://camera?…" takes a photo for a challenge, and "mailto:" writes a mail.
class KVQPexloWebViewController : public ViewController {
public:
    explicit KVQPexloWebViewController(QString url = {}) : m_url(std::move(url)) {}

    const QString &url() const { return m_url; }
    void setUrl(const QString &url) { m_url = url; }
    WebView *webView() const { return m_webView; }
    void setDelegate(KVQPexloWebViewControllerDelegate *delegate) { m_delegate = delegate; }
    bool isToolbarHidden() const;

    /// Whether the page may load the address; the app's own links are handled here instead.
    bool shouldStartLoad(const QString &url);
    /// Hides the toolbar when the page's script says that the page has its own way out.
    void showHideToolbar();
    void closeButtonTapped();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void openCameraForChallenge(const Value::Object &parameters);
    /// Back and forward only where the page's history leads.
    void updateHistoryButtons();

    QString m_url;
    KVQPexloWebViewControllerDelegate *m_delegate = nullptr;
    QPointer<WebView> m_webView;
    QPointer<View> m_toolbar;
    QPointer<Button> m_back;
    QPointer<Button> m_forward;
    QPointer<ActivityIndicator> m_activityIndicator;
};

} // namespace qh
