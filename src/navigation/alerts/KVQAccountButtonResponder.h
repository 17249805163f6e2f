#pragma once

#include "kit/overlays/ActionSheet.h"

namespace qh {

/// What the account button does for the application's user. Main thread only.
struct KVQAccountButtonResponder {
    /// Log Out, Account and Cancel. It comes unshown.
    static ActionSheetPtr optionsActionSheet();

    /// Opens the account page, unless the token is good for one event only.
    static void respondToAccountButtonAction();

    /// Offers such a user a full account, and the account page after it.
    static void displayLoginSignUpModal();
};

} // namespace qh
