/*
 * Places a pair of controllers in a covering drawer, and tells listeners before either is set.
 */
#include "navigation/containers/KVQSlidingViewController.h"

#include "platform/Device.h"

namespace qh {

KVQSlidingViewController::KVQSlidingViewController() : DrawerController(Style::Cover) {}

void KVQSlidingViewController::setViewControllers(const ViewControllers &controllers) {
    willAddViewControllers.notify(controllers);
    // A missing entry reads as null, so a shorter list clears that side.
    setLeftController(controllers.value(0));
    setCenterController(controllers.value(1));
}

bool KVQSlidingViewController::shouldClose() {
    return Device::isPhone();
}

} // namespace qh
