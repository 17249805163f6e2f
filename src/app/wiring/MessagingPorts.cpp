/*
 * Connects the chat between attendees to the interfaces through which the rest of the app uses it.
 * Small adapters without state forward session, banner and conversation requests to the shared
 * messaging manager and the messages screen, and the install function at the end registers them.
 * Building a screen and asking about a connection are both done on the main thread: the first is
 * queued there, while the second has to return a value and so waits briefly when a worker asks.
 */
#include "app/wiring/MessagingPorts.h"

#include "detail/actions/AttendeeActions.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "features/messages/KVQMessagesViewController.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "messaging/KVQMessagingManager.h"
#include "model/users/AccountPorts.h"
#include "model/users/User.h"
#include "navigation/routes/LFURLIntent.h"
#include "navigation/routes/Routes.h"
#include "platform/Dispatch.h"
#include "platform/Port.h"
#include "platform/chat/MessageSound.h"
#include "theme/images/Images.h"
#include "views/KVQNotificationBarViewController.h"

#include <QApplication>

#include <future>

namespace qh {
namespace {

KVQMessagingManager &chat() {
    return KVQMessagingManager::sharedInstance();
}

struct ChatSession final : EventMessaging, MessagingSession {
    void beginSessionForEvent(const std::shared_ptr<Event> &event) override { chat().beginSessionForEvent(event); }
    void shutdown(std::function<void()> completion) override { KVQMessagingManager::shutdown(std::move(completion)); }
};

struct ChatScreens final : MessagingScreens {
    bool isConversationVisible() override { return KVQMessagesViewController::isVisible(); }
    void showNewMessageBanner(Job tapped) override {
        KVQNotificationBarViewController::sharedInstance().showNotificationWithTitle(
            QuillhavenStrings::MessagingYouHaveUnread(), {}, lf_bundleImageNamed(u"nav/icons/extra-messaging.png"_s),
            {}, std::move(tapped));
    }
    void openMessages() override { LFURLIntent(KVURLMessages).runActionWithPresenter(LFIntentPresenter()); }
};

/// The conversation screens that the attendee pages and cards open.
struct ConversationScreens final : Conversations {
    void makeConversationScreen(const std::shared_ptr<Event> &event, const EntityPtr &recipient,
                                std::function<void(const ViewControllerPtr &, const MaybeText &)> completion) override {
        // The two callbacks share one text: the error handler may fill it, and the completion
        // reads it when no screen came. The error therefore has to be reported first. A null
        // screen without a recognised error is passed on with no text.
        mainQueue().async([event, recipient, completion = std::move(completion)] {
            auto unreachable = std::make_shared<MaybeText>();
            KVQMessagesViewController::messagesViewControllerWithEvent(
                event, recipient,
                [completion, unreachable](const std::shared_ptr<KVQMessagesViewController> &screen) {
                    completion(screen, screen ? std::nullopt : *unreachable);
                },
                KVQMessagingManager::sharedInstance(),
                [unreachable](const Error &error) {
                    if (KVQMessagesViewController::isUnreachable(error))
                        *unreachable = QuillhavenStrings::MessagingUnavailable();
                });
        });
    }
    bool connectionExists(const Event &event, const LFEntity &recipient) override {
        // Holds its own copies, because the question may run after the caller has stopped waiting
        // and its references are gone. The answer is no without a user, or once the chat has moved
        // to another event.
        const auto ask = [oid = event.oid, user = event.user(),
                          remote = KVQMessagesViewController::recipientIdFromRecipient(recipient)] {
            return user && chat().event() && chat().event()->oid == oid && chat().connectionExists(user->oid(), remote);
        };
        // Waiting on the main thread would block the very queue that has to answer, and end in a
        // wrong no after two seconds.
        if (isMainThread())
            return ask();
        // The chat lives on the main thread; a worker asks it there, and takes no for an answer that is late.
        auto answer = std::make_shared<std::promise<bool>>();
        std::future<bool> exists = answer->get_future();
        // The queued job shares ownership of the promise, so an answer that comes too late still
        // has somewhere to go.
        mainQueue().async([ask, answer] { answer->set_value(ask()); });
        return exists.wait_for(2s) == std::future_status::ready && exists.get();
    }
};

/// The desktop has no vibration; its bell stands in.
struct DesktopMessageSound final : MessageSound {
    void playMessageSound() override { QApplication::beep(); }
};

} // namespace

void installMessagingPorts() {
    installPort<EventMessaging, ChatSession>();
    installPort<MessagingSession, ChatSession>();
    installPort<MessagingScreens, ChatScreens>();
    installPort<Conversations, ConversationScreens>();
    installPort<MessageSound, DesktopMessageSound>();
    // Queued instead of called, so that start-up does not run in the middle of the installation.
    mainQueue().async([] { KVQMessagingManager::startup(); });
}

} // namespace qh
