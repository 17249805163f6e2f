#pragma once

#include "navigation/screens/KVQViewController.h"

namespace qh {

class View;

/// The account panel beside the directory: a drawer on a phone, the left column on a tablet.
class KVQMyAccountController : public KVQViewController, public KVQMetricPageViewProtocol {
public:
    bool isAppLevel() const override { return true; }
    bool hideBackButton() const override { return true; }
    void logMetricPageView() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void resetUserButton();

    View *m_headerView = nullptr;
};

} // namespace qh
