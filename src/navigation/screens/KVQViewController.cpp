/*
 * Dresses the navigation bar whenever a screen is about to appear: first the hairline, then the
 * left item, then the colours. The bar belongs to the stack and is shared by its screens, so each
 * sets it up again on arrival.
 */
#include "navigation/screens/KVQViewController.h"

#include "navigation/KVQNavigator.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"

namespace qh {

KVQViewController::KVQViewController() {
    notifications().observe(KVQThemeEngineColorsDidChangeNotification, this, [this](const Notice &) {
        // A covered screen must not paint the shared bar; it picks up the new colours when it next
        // appears.
        if (isOnScreen())
            themeNavigationBar();
    });
}

void KVQViewController::popViewController() {
    if (NavigationController *stack = navigationController())
        stack->popViewController();
}

void KVQViewController::viewWillAppear(bool) {
    NavigationController *stack = navigationController();
    if (!stack)
        return;
    stack->navigationBar()->setShowsHairline(!hideNavigationBarShadow());
    if (hideBackButton())
        return;
    // An item set by the subclass, or made on an earlier appearance, is kept.
    if (!navigationItem().leftBarButtonItem())
        navigationItem().setLeftBarButtonItem(makeLeftItem());
    themeNavigationBar();
}

void KVQViewController::viewWillDisappear(bool) {
    if (NavigationController *stack = navigationController(); stack && m_shouldResetNavBarShadow)
        stack->navigationBar()->setShowsHairline(true);
}

void KVQViewController::themeNavigationBar() {
    if (NavigationController *stack = navigationController(); stack && !isAppLevel())
        applyThemeColors(stack->navigationBar());
}

BarButtonItemPtr KVQViewController::makeLeftItem() {
    // Used without a null check: `viewWillAppear` calls this only after finding a stack.
    const NavigationController *stack = navigationController();
    if (stack->viewControllers().size() > 1)
        return KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] { popViewController(); });
    // The side menu belongs to the navigator's own stack, so the first screen of any other stack
    // gets no left item, nor does one on a tablet.
    const bool hasSideMenu = Device::isPhone() && stack == KVQNavigator::sharedInstance().navController().get();
    return hasSideMenu ? directoryBackButton() : nullptr;
}

} // namespace qh
