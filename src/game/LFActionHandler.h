#pragma once

#include "game/LFPlayer.h"

namespace qh {

/// Port: announces a completed achievement with its banner. From the main thread.
struct AchievementBanners {
    virtual ~AchievementBanners() = default;
    virtual void showBanner(const MaybeText & /*title*/, const MaybeText & /*message*/, qint64 /*points*/) {}
};

/// Turns what the user does into progress, points and banners of the event's game.
struct LFActionHandler {
    /// From any thread; the reporter never waits. Dropped unless the action's event is open with its game on, the
    /// app is not taking screenshots, and the player has not left the game.
    static void actionOccured(const std::shared_ptr<LFPlayerAction> &action);
};

} // namespace qh
