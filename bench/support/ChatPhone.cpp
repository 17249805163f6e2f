/*
 * Puts Jonas's app on screen and takes it through one conversation, with steps that wait for a
 * result they can observe. openConversation leads: sessions first, then the warm-up messages, then
 * a wait until his store holds them, and only then the screen. open sets the screen that showsLast
 * reads and close drops it again, so showsLast belongs between the two.
 */
#include "ChatPhone.h"

#include "features/messages/KVQMessagesViewController.h"
#include "kit/containers/NavigationController.h"
#include "support/platform/Wait.h"

#include <cstdio>

namespace qh::bench {

namespace {
const QString kJonas = u"user-jonas"_s;
} // namespace

ChatPhone::ChatPhone(const test::LocalServices &services, const QString &store)
    : device(services, test::sample::kPatron, store),
      stack(std::make_shared<NavigationController>(std::make_shared<ViewController>())) {
    window.setRootViewController(stack);
    window.fitToDevice();
    window.show();
}

bool ChatPhone::open(const test::TestEvent &event, const Attendee::Ptr &maya, qsizetype messages) {
    std::optional<std::shared_ptr<KVQMessagesViewController>> made;
    KVQMessagesViewController::messagesViewControllerWithEvent(
        event.event, maya, [&](const auto &screen) { made = screen; }, device.manager);
    // An empty optional means that no answer has come yet, while one holding a null pointer means
    // that the answer brought no screen. Only the first is waited for; both end in false.
    if (!test::waitUntil([&] { return made.has_value(); }) || !*made)
        return false;
    screen = *made;
    stack->pushViewController(screen);
    return showsLast(messages);
}

bool ChatPhone::showsLast(qsizetype messages) const {
    return test::waitUntil(
        [&] {
            // The count must match exactly. For 50 messages the model has to hold 50 and the cell
            // at row 49 has to exist and be visible; at 49 or 51 the wait goes on.
            const qsizetype count = screen->model().numberOfMessages();
            const auto *cell = count == messages
                                   ? dynamic_cast<KVQMessageCell *>(screen->messagesView()->cellAt({0, int(count - 1)}))
                                   : nullptr;
            return cell && cell->isVisible();
        },
        std::chrono::minutes(3));
}

qsizetype ChatPhone::kept(const QString &channel) {
    KVQMessagingDataStore &store = *device.manager.messagingDataStore();
    const auto conversation = store.messageChannel(kJonas, channel, test::sample::kEvent);
    // Until the channel is in the store the answer is zero, so this can be polled before the first
    // message arrives.
    return conversation ? store.numberOfNewMessages(*conversation, kJonas, std::nullopt) : 0;
}

bool ChatPhone::close() {
    stack->popToRootViewController();
    screen.reset();
    // The stack counts its root, so a size of one means that the conversation has left it.
    return test::waitUntil([&] { return stack->viewControllers().size() == 1; });
}

std::optional<Conversation> openConversation(ChatStage &stage, ChatPhone &jonas, int warmUp) {
    if (!stage.isReady() || !stage.mayaPhone.establish(kJonas) || !jonas.device.startSession(stage.event.event) ||
        !test::waitUntil([&] { return jonas.device.manager.connectionExists(kJonas, u"user-maya"_s); })) {
        std::fprintf(stderr, "Maya could not start a conversation with Jonas.\n");
        return std::nullopt;
    }
    Conversation conversation{stage.mayaPhone.manager.eventChannel()->channelWithRecipient(kJonas)->name,
                              ChatSender(stage.services)};
    const QString &channel = conversation.channel;
    // Sending, storing and opening run in this order. The store must reach exactly warmUp, so
    // messages already counted for this channel would make the wait run out.
    if (!conversation.sender.send(channel, warmUp) || !test::waitUntil([&] { return jonas.kept(channel) == warmUp; }) ||
        !jonas.open(stage.event, stage.maya, warmUp)) {
        std::fprintf(stderr, "Jonas could not open the conversation.\n");
        return std::nullopt;
    }
    return conversation;
}

} // namespace qh::bench
