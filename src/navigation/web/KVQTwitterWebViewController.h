#pragma once

#include "navigation/web/KVQWebViewController.h"

namespace qh {

/// The event's posts on the social network: those of its account, or else those that its search finds.
class KVQTwitterWebViewController : public KVQWebViewController, public KVQMetricPageViewProtocol {
public:
    KVQTwitterWebViewController();

    void parseQueryParamsAndDoSetup() override {}
    void logMetricPageView() override;

protected:
    void viewDidAppear(bool) override { logMetricPageView(); }
};

} // namespace qh
