/*
 * Styles the tab bar from three overridable colours.
 */
#include "navigation/containers/LFTabBarViewController.h"

#include "theme/Stylesheet.h"

namespace qh {

void LFTabBarViewController::themeTabBar() {
    TabBar *bar = tabBar();
    bar->setBarColor(tabBarBackgroundColor());
    bar->setShowsHairline(false);
    // A flat white block behind the selected tab, and titles a little higher.
    bar->setSelectionIndicatorColor(Qt::white);
    // Without this the white block would not take up the whole tab.
    bar->setSelectionIndicatorFillsTab(true);
    bar->setTitleOffset(2);
    // The colours come from virtual methods, which works because theming starts in `viewDidLoad`,
    // not in a constructor; there a subclass's overrides would not be reached.
    bar->setUnselectedColor(tabBarTextTintColor());
    bar->setTintColor(tabBarSelectedTextTintColor());
}

QColor LFTabBarViewController::tabBarBackgroundColor() const {
    return lf_lightGrayColor();
}

QColor LFTabBarViewController::tabBarTextTintColor() const {
    return lf_mediumGrayColor();
}

QColor LFTabBarViewController::tabBarSelectedTextTintColor() const {
    return lf_darkGrayColor();
}

} // namespace qh
