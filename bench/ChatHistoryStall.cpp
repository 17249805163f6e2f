// A fresh device that reads a conversation of 2,000 messages from the broker, stores it and opens it must leave the
// main thread free to draw: the longest wait between two turns of its event loop, from the start of the session to
// the last bubble on screen, must stay within 50 ms.

#include "support/ChatStage.h"
#include "support/MainThreadStalls.h"
#include "support/Ratio.h"

#include "features/messages/KVQMessagesViewController.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "support/platform/Wait.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace qh;
using namespace qh::test;

namespace {

constexpr int kMessages = 2000;
const QString kMaya = u"user-maya"_s;
const QString kJonas = u"user-jonas"_s;

/// The longest time in milliseconds that the main thread went without a turn of its event loop while Jonas's new
/// phone started its session, stored the conversation and showed it; negative when that did not happen.
double longestStallWhileOpening(const LocalServices &services, const TestEvent &event, const Attendee::Ptr &maya,
                                const QString &store) {
    ChatDevice jonas(services, sample::kPatron, store);
    // The app is on screen already: the window's own first drawing is not the chat's.
    Window window;
    const auto stack = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    window.setRootViewController(stack);
    window.fitToDevice();
    window.show();
    if (!waitUntil([&] { return stack->topViewController()->isOnScreen(); }))
        return -1;
    std::shared_ptr<KVQMessagesViewController> screen;
    bool opened = false;

    bench::MainThreadStalls stalls;
    const bool started =
        jonas.startSession(event.event) && waitUntil([&] { return jonas.stored(kMaya).size() == kMessages; });
    if (started) {
        KVQMessagesViewController::messagesViewControllerWithEvent(
            event.event, maya,
            [&](const auto &made) {
                screen = made;
                opened = true;
            },
            jonas.manager);
    }
    const bool shown = started && waitUntil([&] { return opened; }) && screen && [&] {
        stack->pushViewController(screen);
        return waitUntil([&] {
            const qsizetype count = screen->model().numberOfMessages();
            const auto *cell = count == kMessages
                                   ? dynamic_cast<KVQMessageCell *>(screen->messagesView()->cellAt({0, int(count - 1)}))
                                   : nullptr;
            return cell && cell->isVisible();
        });
    }();
    const double longest = stalls.stop();
    if (!shown) {
        std::fprintf(stderr, "Jonas's phone stored %lld messages and %s the conversation.\n",
                     qint64(jonas.stored(kMaya).size()), opened ? "opened" : "did not open");
        return -1;
    }
    return longest;
}

} // namespace

int main(int argc, char **argv) {
    const bench::Environment environment(argc, argv);
    bench::ChatStage stage;
    if (!stage.isReady() || !stage.mayaPhone.establish(kJonas)) {
        std::fprintf(stderr, "Maya could not start a conversation with Jonas.\n");
        return 1;
    }
    // Through a bare connection of Maya's, as her app would have over the days of an event.
    if (!bench::ChatSender(stage.services)
             .send(stage.mayaPhone.manager.eventChannel()->channelWithRecipient(kJonas)->name, kMessages)) {
        std::fprintf(stderr, "The conversation could not be filled.\n");
        return 1;
    }
    // The first round also pays for the program's first drawing of text and pictures, which an app has done long
    // before; the second is timed.
    if (longestStallWhileOpening(stage.services, stage.event, stage.maya,
                                 stage.stores.filePath(u"jonas-phone.sqlite"_s)) < 0)
        return 1;
    const double stall = longestStallWhileOpening(stage.services, stage.event, stage.maya,
                                                  stage.stores.filePath(u"jonas-tablet.sqlite"_s));
    if (stall < 0)
        return 1;
    bench::printRatio("chat_history_stall_ms", stall, 50);
}
