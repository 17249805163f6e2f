#pragma once

#include "kit/controls/Button.h"

namespace qh {

class User;

/// The buttons at the head of the account panel: dark blocks on a phone, plain ones in the bar's colour on a tablet.
struct SidebarButtons {
    static Button *logInButton();
    static Button *userButton(const User &user);
    /// Gives any button the user's name and round picture.
    static void showUser(Button *button, const User &user);
};

} // namespace qh
