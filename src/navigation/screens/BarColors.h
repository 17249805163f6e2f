#pragma once

#include <QColor>
#include <optional>

namespace qh {

class NavigationBar;

/// Makes the colour the bar's whole background.
void lf_setTintColor(NavigationBar *bar, const QColor &color);
/// Colours the title and the buttons. Without a colour they take the theme's, or white.
void lf_setNavBarTitleColor(NavigationBar *bar, std::optional<QColor> color = {});
/// Gives the bar the colours of the open event's theme.
void applyThemeColors(NavigationBar *bar);
/// Gives the bar the colours of the organiser's app.
void applyAppColors(NavigationBar *bar);
/// The former while an event is selected, else the latter.
void applyCurrentColors(NavigationBar *bar);

} // namespace qh
