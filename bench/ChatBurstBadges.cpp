// A burst of 10,000 messages into an open conversation must leave the main thread free to draw while the side menu's
// button and list keep their badges: the longest wait between two turns of the event loop must stay within 50 ms.

#include "support/ChatStage.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"

#include "features/messages/KVQMessagesViewController.h"
#include "features/side_menu/KVQSidebarTableDefinition.h"
#include "features/side_menu/SidebarBadges.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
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

/// Jonas's phone, with the app on screen and the side menu's badges live.
struct JonasPhone {
    JonasPhone(const LocalServices &services, const QString &store, const Event::Ptr &event)
        : device(services, sample::kPatron, store),
          stack(std::make_shared<NavigationController>(std::make_shared<ViewController>())) {
        installPort<WaitingItems, JonasWaiting>(device.manager);
        sideMenuButton = std::make_shared<KVQSidebarBarButtonItem>();
        sideMenu = std::make_unique<KVQSidebarTableDefinition>(event);
        sideMenu->reload();
        window.setRootViewController(stack);
        window.fitToDevice();
        window.show();
    }

    /// Opens the conversation with Maya and waits until its last bubble is in sight.
    bool open(const TestEvent &event, const Attendee::Ptr &maya, qsizetype messages) {
        std::optional<std::shared_ptr<KVQMessagesViewController>> made;
        KVQMessagesViewController::messagesViewControllerWithEvent(
            event.event, maya, [&](const auto &screen) { made = screen; }, device.manager);
        if (!waitUntil([&] { return made.has_value(); }) || !*made)
            return false;
        screen = *made;
        stack->pushViewController(screen);
        return showsLast(messages);
    }

    bool showsLast(qsizetype messages) const {
        return waitUntil(
            [&] {
                const qsizetype count = screen->model().numberOfMessages();
                const auto *cell =
                    count == messages
                        ? dynamic_cast<KVQMessageCell *>(screen->messagesView()->cellAt({0, int(count - 1)}))
                        : nullptr;
                return cell && cell->isVisible();
            },
            std::chrono::minutes(3));
    }

    /// How many of Maya's messages the phone keeps, counted where they are kept.
    qsizetype kept(const QString &channel) {
        KVQMessagingDataStore &store = *device.manager.messagingDataStore();
        const auto conversation = store.messageChannel(kJonas, channel, sample::kEvent);
        return conversation ? store.numberOfNewMessages(*conversation, kJonas, std::nullopt) : 0;
    }

    ChatDevice device;
    Window window;
    std::shared_ptr<NavigationController> stack;
    std::shared_ptr<KVQMessagesViewController> screen;
    std::shared_ptr<KVQSidebarBarButtonItem> sideMenuButton;
    std::unique_ptr<KVQSidebarTableDefinition> sideMenu;
};

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    bench::ChatStage stage;
    JonasPhone jonas(stage.services, stage.stores.filePath(u"jonas.sqlite"_s), stage.event.event);
    if (!stage.isReady() || !stage.mayaPhone.establish(kJonas) || !jonas.device.startSession(stage.event.event) ||
        !waitUntil([&] { return jonas.device.manager.connectionExists(kJonas, u"user-maya"_s); })) {
        std::fprintf(stderr, "Maya could not start a conversation with Jonas.\n");
        return 1;
    }
    const QString channel = stage.mayaPhone.manager.eventChannel()->channelWithRecipient(kJonas)->name;
    bench::ChatSender sender(stage.services);
    if (!sender.send(channel, kWarmUp) || !waitUntil([&] { return jonas.kept(channel) == kWarmUp; }) ||
        !jonas.open(stage.event, stage.maya, kWarmUp)) {
        std::fprintf(stderr, "Jonas could not open the conversation.\n");
        return 1;
    }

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
