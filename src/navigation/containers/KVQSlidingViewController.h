#pragma once

#include "kit/containers/DrawerController.h"

namespace qh {

/// The phone's frame for a guide: the side menu (primary) slides in from the left over the stack (secondary).
/// The menu appears and disappears as any child does, and `didOpen` and `didClose` follow each movement.
class KVQSlidingViewController : public DrawerController {
public:
    KVQSlidingViewController();

    /// [primary, secondary].
    void setViewControllers(const ViewControllers &controllers);
    const ViewControllerPtr &primaryViewController() const { return leftController(); }

    bool primaryViewControllerIsShown() const { return isOpen(); }
    void showPrimaryViewController(bool animated = true, Job completion = {}) { open(animated, std::move(completion)); }
    void hidePrimaryViewController(bool animated = true, Job completion = {}) {
        close(animated, std::move(completion));
    }

    Signal<ViewControllers> willAddViewControllers;

protected:
    bool shouldClose() override;
};

} // namespace qh
