#pragma once

#include "ChatStage.h"

#include "kit/controllers/Window.h"

#include <memory>
#include <optional>

namespace qh {
class KVQMessagesViewController;
class NavigationController;
} // namespace qh

namespace qh::bench {

/// Jonas's phone, with the app on screen, to which Maya writes in the chat benchmarks.
struct ChatPhone {
    ChatPhone(const test::LocalServices &services, const QString &store);

    /// Opens the conversation with Maya and waits until its last bubble is in sight.
    bool open(const test::TestEvent &event, const Attendee::Ptr &maya, qsizetype messages);
    /// Waits until the open conversation holds that many messages and its last bubble is in sight.
    bool showsLast(qsizetype messages) const;
    /// How many of Maya's messages the phone keeps, counted where they are kept.
    qsizetype kept(const QString &channel);
    /// Goes back from the conversation to the screen beneath it.
    bool close();

    test::ChatDevice device;
    Window window;
    std::shared_ptr<NavigationController> stack;
    std::shared_ptr<KVQMessagesViewController> screen;
};

/// Maya's conversation with Jonas, and her sender to it.
struct Conversation {
    QString channel;
    ChatSender sender;
};

/// Starts Jonas's session, has Maya send him the first messages and opens their conversation on his phone, so that
/// its first drawing of bubbles is done before anything is timed. Answers nothing once it has said what failed.
std::optional<Conversation> openConversation(ChatStage &stage, ChatPhone &jonas, int warmUp);

} // namespace qh::bench
