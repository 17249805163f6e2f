// A burst of 10,000 messages into an open conversation must leave the main thread free to draw while the side menu's
// button and list keep their badges: the longest wait between two turns of the event loop must stay within 50 ms.

#include "support/ChatPhone.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"

#include "features/messages/KVQMessagesViewController.h"
#include "features/side_menu/KVQSidebarTableDefinition.h"
#include "features/side_menu/SidebarBadges.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/platform/Wait.h"

#include <cstdio>

using namespace qh;
using namespace qh::test;

namespace {

constexpr int kBurst = 10'000;
/// Sent first, so that the program's first drawing of bubbles is done before anything is timed.
constexpr int kWarmUp = 20;
const QString kJonas = u"user-jonas"_s;

/// What waits for Jonas, counted by his phone's messaging as the app's own wiring counts it for its one messaging.
struct JonasWaiting final : WaitingItems {
    explicit JonasWaiting(KVQMessagingManager &manager) : manager(manager) {}
    BadgeCounter unviewedMessagesCounter() override {
        return [count = manager.unviewedMessagesCounter(kJonas)] { return int(count()); };
    }
    void observeChanges(const Owner &owner, const Job &changed) override {
        notifications().observe(
            {kKVQMessagingManagerDidReceiveMessageNotification, kKVQMessagingManagerDidSyncMessagesNotification,
             kKVQMessagingManagerDidStoreMessageNotification, kKVQMessagingManagerDidUpdateLastAccessDateNotification,
             kKVQMessagingManagerDidLoadConnectionsForUserNotification},
            owner, [changed](const Notice &) { changed(); });
    }
    KVQMessagingManager &manager;
};

/// Jonas's phone, with the side menu's badges live.
struct JonasPhone : bench::ChatPhone {
    JonasPhone(const LocalServices &services, const QString &store, const Event::Ptr &event)
        : ChatPhone(services, store) {
        installPort<WaitingItems, JonasWaiting>(device.manager);
        sideMenuButton = std::make_shared<KVQSidebarBarButtonItem>();
        sideMenu = std::make_unique<KVQSidebarTableDefinition>(event);
        sideMenu->reload();
    }

    std::shared_ptr<KVQSidebarBarButtonItem> sideMenuButton;
    std::unique_ptr<KVQSidebarTableDefinition> sideMenu;
};

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    bench::ChatStage stage;
    JonasPhone jonas(stage.services, stage.stores.filePath(u"jonas.sqlite"_s), stage.event.event);
    auto conversation = bench::openConversation(stage, jonas, kWarmUp);
    if (!conversation)
        return 1;
    const QString &channel = conversation->channel;
    bench::ChatSender &sender = conversation->sender;

    bench::MainThreadStalls stalls;
    const bool shown = sender.send(channel, kBurst) && jonas.showsLast(kWarmUp + kBurst);
    const double longest = stalls.stop();
    if (!shown) {
        std::fprintf(stderr, "The open conversation showed %lld messages of %d.\n",
                     qint64(jonas.screen->model().numberOfMessages()), kWarmUp + kBurst);
        return 1;
    }
    // Once all are kept, the badge says what the conversation leaves unread.
    const auto badge = [](int count) { return count > 0 ? QString::number(count) : QString(); };
    if (!waitUntil([&] { return jonas.kept(channel) == kWarmUp + kBurst; }, std::chrono::minutes(3)) || !waitUntil([&] {
            return jonas.sideMenuButton->badgeValue() == badge(KVQSidebarBarButtonItem::calculateBadgeCount());
        })) {
        std::fprintf(stderr, "The side menu's badge read \"%s\" where %d wait.\n",
                     qPrintable(jonas.sideMenuButton->badgeValue()), KVQSidebarBarButtonItem::calculateBadgeCount());
        return 1;
    }
    std::fprintf(stderr, "The main thread waited at most %.0f ms during the burst of %d.\n", longest, kBurst);
    bench::printRatio("chat_burst_badges_ms", longest, 50);
}
