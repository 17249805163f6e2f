#pragma once

#include "kit/controls/Button.h"

namespace qh {

class User;

/// The buttons at the head of the account panel and of the guide's return bar: dark blocks on a phone, plain ones in
/// the bar's colour on a tablet. In the app's context, outside any event, a tablet's take the app's bar colours.
struct SidebarButtons {
    /// "All Events", back to the directory.
    static Button *eventDirectoryButton();
    static Button *logInButton(bool applicationContext = false);
    static Button *userButton(const User &user, bool applicationContext = false);
    /// Gives any button the user's name and round picture, this wide and high.
    static void showUser(Button *button, const User &user, qreal avatarSize);
    /// After the theme's bar text colour changed: the titles, and on a tablet the icons, take an event's colours.
    static void updateThemeColors(Button *button);
};

} // namespace qh
