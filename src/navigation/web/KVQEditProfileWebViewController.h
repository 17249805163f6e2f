#pragma once

#include "navigation/web/KVQWebViewController.h"

namespace qh {

/// The user's profile page at the accounts service, with the bar's Done and Cancel in place of the page's buttons.
class KVQEditProfileWebViewController : public KVQWebViewController {
public:
    using KVQWebViewController::KVQWebViewController;

    /// The screens of the two `KVURLUserEdit` routes.
    static ViewControllerPtr accountScreen();
    static ViewControllerPtr profileScreen(const MaybeText &linkTo);

protected:
    void viewDidLoad() override;
    void webViewDidFinishLoad() override;

private:
    void saveChanges();
};

} // namespace qh
