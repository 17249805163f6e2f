#pragma once

#include "kit/web/WebView.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/web/KVQWebViewContainer.h"

namespace qh {

/// Shows a page of the organiser's services, or a link from an event. The page closes it by going to "kvwebviewdone"
/// in the application's own scheme.
class KVQWebViewController : public KVQViewController, public KVQAcceptsQueryParams {
public:
    explicit KVQWebViewController(MaybeText url = {}) : m_url(std::move(url)) {}

    const MaybeText &url() const { return m_url; }
    /// What is loaded along with the view.
    void setUrl(MaybeText url) { m_url = std::move(url); }
    /// Loads a web address now. Anything else counts as a failure to load.
    void loadURL(const MaybeText &url);
    KVQWebViewContainer *webViewContainer();

    /// Dismisses the screen and then runs the completion; a pushed one is popped, and the completion runs at once.
    virtual void webViewShouldClose(Job completion = {});
    virtual bool isSignInScreen() const { return false; }

    /// Reads "anchorTag", the place in the page to go to.
    void parseQueryParamsAndDoSetup() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    /// Loads what the screen is there to show.
    virtual void loadContent() { loadURL(m_url); }
    virtual bool webViewShouldStartLoad(const WebRequest &request);
    virtual void webViewDidFinishLoad() {}
    virtual void webViewDidFailLoad(const Error &error);
    virtual void webViewWillDismissFromDoneAction() {}
    void webViewDidTapDone();
    /// Shows an alert, after which the screen closes. A cancelled load needs none.
    void explainFailure(const Error &error);

private:
    MaybeText m_url;
    KVQWebViewContainer *m_container = nullptr;
    bool m_isExplainingFailure = false;
};

} // namespace qh
