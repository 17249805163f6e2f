#pragma once

#include "sync/accounts/KVQUserHttpClient.h"

namespace qh {

/// Checks, after the account has changed, whether the user may still see the open event. The checks act by themselves
/// on the main thread, and never wait for it. Each alert is shown once for each opening of the event.
struct KVQUserAccessPolicy {
    /// For an unpublished event. A signed-out user is taken to the directory, although the answer is true.
    static bool userShouldBeAllowedToPreviewCurrentlySelectedEvent();
    /// For a published event: false for a user who is blocked from it.
    static bool userShouldBeAllowedToViewLockedContentForCurrentlySelectedEvent();
};

/// Serves the port with those checks.
struct UserAccessCheck : EventAccessCheck {
    void recheckAccessToSelectedEvent() override;
    void recheckPreviewOfSelectedEvent() override;
};

} // namespace qh
