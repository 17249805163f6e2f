#pragma once

#include "platform/Text.h"

namespace qh {

/// Explains attendees who have yet to confirm their account. Main thread only.
struct KVQConfirmedAttendeeHelper {
    /// Shows once for each event and user.
    static void displayUnconfirmedAttendeeAlert();
    static QString unconfirmedAttendeeStatusText();
};

} // namespace qh
