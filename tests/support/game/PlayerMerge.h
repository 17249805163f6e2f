#pragma once

#include "game/LFGameDatasource.h"
#include "platform/NotificationCenter.h"
#include "platform/Owner.h"
#include "support/platform/Wait.h"
#include "sync/accounts/WebAuthFlow.h"

#include <gtest/gtest.h>

namespace qh::test {

/// Closes the sign-in page as a successful sign-in does, and waits until the game has merged the anonymous player into
/// the one now signed in.
[[nodiscard]] inline testing::AssertionResult closeSignInAndWaitForTheMerge() {
    bool merged = false;
    const Lifetime lifetime;
    notifications().observe(kKVQUserHTTPClientNotificationUserMergeKey, lifetime,
                            [&](const Notice &) { merged = true; });
    notifications().post(kLFWebAuthControllerDidHideNotification, {{"success", true}});
    if (waitUntil([&] { return merged; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the game never merged its players";
}

} // namespace qh::test
