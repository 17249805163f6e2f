/*
 * Colours a navigation bar from one of two sources, the event's theme or the app's settings.
 * Background and text are set together in either case, so a bar that changes source keeps nothing
 * of its former look.
 */
#include "navigation/screens/BarColors.h"

#include "kit/containers/Bars.h"
#include "model/event/Event.h"
#include "model/event/Setting.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

namespace qh {

void lf_setTintColor(NavigationBar *bar, const QColor &color) {
    // A background image left in place would keep the colour from filling the bar.
    bar->setBackgroundImage({});
    bar->setBarColor(color);
}

void lf_setNavBarTitleColor(NavigationBar *bar, std::optional<QColor> color) {
    const QColor chosen = color ? *color : themeColor(themeKey::kNavBarText, Qt::white);
    bar->setTitleColor(chosen);
    bar->setTintColor(chosen);
}

void applyThemeColors(NavigationBar *bar) {
    lf_setTintColor(bar, themeColor(themeKey::kNavBarBackground));
    lf_setNavBarTitleColor(bar);
}

void applyAppColors(NavigationBar *bar) {
    lf_setTintColor(bar, AppSetting::appNavigationBarColor());
    lf_setNavBarTitleColor(bar, AppSetting::appNavigationBarTextColor());
}

void applyCurrentColors(NavigationBar *bar) {
    KVQIsEventSelected() ? applyThemeColors(bar) : applyAppColors(bar);
}

} // namespace qh
