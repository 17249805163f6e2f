#pragma once

#include "kit/containers/NavigationController.h"

namespace qh {

/// The app's stack of screens. Each screen carries the route that opened it, or else the name of its class.
class KVQNavigationController : public NavigationController {
public:
    explicit KVQNavigationController(const ViewControllerPtr &root = {});

    /// Bottom first.
    QStringList viewControllerUrls() const;
    MaybeText topViewControllerUrl() const;
    void setCurrentViewControllerUrl(const MaybeText &url);

    void setViewControllers(const ViewControllers &controllers, bool animated = false) override;
    void setViewControllersWithUrls(const ViewControllers &controllers, const QList<MaybeText> &urls, bool animated);
    void pushViewController(const ViewControllerPtr &controller, bool animated = true) override;
    void pushViewControllerWithUrl(const ViewControllerPtr &controller, const MaybeText &url, bool animated);

protected:
    void viewDidLoad() override;
};

} // namespace qh
