// A conversation on screen must leave the main thread free to draw while a burst of 20,000 messages arrives into it,
// and so must opening it again once it holds them: the longest wait between two turns of the event loop, over both,
// must stay within 50 ms.

#include "support/ChatStage.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"

#include "features/messages/KVQMessagesViewController.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "support/platform/Wait.h"

#include <QTemporaryDir>

#include <cstdio>

using namespace qh;
using namespace qh::test;

namespace {

constexpr int kBurst = 20'000;
/// Sent first, so that the program's first drawing of bubbles is done before anything is timed.
constexpr int kWarmUp = 20;
const QString kMaya = u"user-maya"_s;
const QString kJonas = u"user-jonas"_s;

/// Jonas's phone, with the app on screen.
struct JonasPhone {
    JonasPhone(const LocalServices &services, const QString &store)
        : device(services, sample::kPatron, store),
          stack(std::make_shared<NavigationController>(std::make_shared<ViewController>())) {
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

    bool close() {
        stack->popToRootViewController();
        screen.reset();
        return waitUntil([&] { return stack->viewControllers().size() == 1; });
    }

    ChatDevice device;
    Window window;
    std::shared_ptr<NavigationController> stack;
    std::shared_ptr<KVQMessagesViewController> screen;
};

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    bench::ChatStage stage;
    JonasPhone jonas(stage.services, stage.stores.filePath(u"jonas.sqlite"_s));
    if (!stage.isReady() || !stage.mayaPhone.establish(kJonas) || !jonas.device.startSession(stage.event.event) ||
        !waitUntil([&] { return jonas.device.manager.connectionExists(kJonas, kMaya); })) {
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

    // The burst, into the open conversation.
    bench::MainThreadStalls burstStalls;
    const bool burstShown = sender.send(channel, kBurst) && jonas.showsLast(kWarmUp + kBurst);
    const double burst = burstStalls.stop();
    if (!burstShown) {
        std::fprintf(stderr, "The open conversation showed %lld messages of %d.\n",
                     qint64(jonas.screen->model().numberOfMessages()), kWarmUp + kBurst);
        return 1;
    }

    // Then it is closed, and opened again with all that it holds.
    constexpr int kConversation = kWarmUp + kBurst;
    if (!jonas.close() || !waitUntil([&] { return jonas.kept(channel) == kConversation; }, std::chrono::minutes(3))) {
        std::fprintf(stderr, "Jonas's phone stored %lld messages of %d.\n", qint64(jonas.kept(channel)), kConversation);
        return 1;
    }
    bench::MainThreadStalls openingStalls;
    const bool opened = jonas.open(stage.event, stage.maya, kConversation);
    const double opening = openingStalls.stop();
    if (!opened) {
        std::fprintf(stderr, "The conversation of %d messages did not open.\n", kConversation);
        return 1;
    }
    std::fprintf(stderr, "The main thread waited at most %.0f ms during the burst and %.0f ms while opening.\n", burst,
                 opening);
    bench::printRatio("chat_burst_stall_ms", std::max(burst, opening), 50);
}
