/*
 * Sends a reported action through the open event's datasource and shows a banner for each
 * achievement that it completes. The event and screenshot checks run on the caller's thread;
 * finding the datasource and asking for the player's opt-out wait for the global queue. The
 * progress operation starts once the action is recorded.
 */
#include "game/LFActionHandler.h"

#include "events/launch/KVQEventContextStore.h"
#include "game/LFGameDatasource.h"
#include "model/event/Event.h"
#include "platform/Port.h"
#include "sync/http/ServiceSettings.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh {
namespace {

void showNotificationsForCompletedAchievements(const LFAchievement::List &achievements) {
    for (const auto &achievement : achievements) {
        port<AchievementBanners>().showBanner(achievement->completionTitle, achievement->completionText,
                                              achievement->points.value_or(0));
    }
}

} // namespace

void LFActionHandler::actionOccured(const std::shared_ptr<LFPlayerAction> &action) {
    const std::shared_ptr<Event> event = action ? action->event : nullptr;
    if (!event || !event->gameEnabled() || ServiceSettings::screenShotMode())
        return;
    globalQueue().async([action, event] {
        // A report that comes late, after its event was closed, has no game to count in.
        const auto datasource = LFGameDatasource::forEvent(*event);
        if (!datasource)
            return;
        const LFPlayer::Ptr player = datasource->currentPlayer();
        if (player->gameOptOut.value_or(false))
            return;
        datasource->recordAction(action, [](const LFAchievement::List &completed) {
            showNotificationsForCompletedAchievements(completed);
            runEventProcess(kLFGameUserProgressOperation);
        });
        // Does not wait for recordAction. The snapshot gives its uuid, token and two settings but
        // not its score, so points counted meanwhile stay.
        datasource->updatePlayersSettings(player, {});
    });
}

} // namespace qh
