#pragma once

#include "foundation/urls/Url.h"
#include "navigation/web/KVQWebViewController.h"
#include "sync/accounts/WebAuthFlow.h"

namespace qh {

/// The screen on which a user signs in, signs up or confirms an invitation, on the accounts service's own pages.
class KVQWebAuthController : public KVQWebViewController {
public:
    KVQWebAuthController();

    /// For the sign-in routes: a new screen, or null after loading the route's page into the one that is on top
    /// already.
    static ViewControllerPtr newOrReloadedFor(const Url &route);

    void parseQueryParamsAndDoSetup() override { setUrl(WebAuthFlow::pageUrl(queryParams())); }
    void webViewShouldClose(Job completion = {}) override;
    bool isSignInScreen() const override { return true; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool) override { m_flow.didShow(); }
    void viewDidDisappear(bool) override { m_flow.didHide(); }

    bool webViewShouldStartLoad(const WebRequest &request) override {
        return m_flow.shouldStartLoad(request.url, request.method);
    }
    void webViewDidFinishLoad() override;
    void webViewDidFailLoad(const Error &error) override { explainFailure(error); }
    void webViewWillDismissFromDoneAction() override { m_flow.willDismissFromDoneAction(); }

private:
    void tellFailure(const WebAuthFlow::LoadFailure &failure, Job afterwards);

    WebAuthFlow m_flow{[this](Job afterwards) { webViewShouldClose(std::move(afterwards)); },
                       [this](const WebAuthFlow::LoadFailure &failure, Job afterwards) {
                           tellFailure(failure, std::move(afterwards));
                       }};
};

} // namespace qh
