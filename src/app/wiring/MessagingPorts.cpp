#include "app/wiring/MessagingPorts.h"

#include "events/launch/KVQEventLaunchManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "messaging/KVQMessagingManager.h"
#include "model/users/AccountPorts.h"
#include "navigation/routes/LFURLIntent.h"
#include "navigation/routes/Routes.h"
#include "platform/Dispatch.h"
#include "platform/Port.h"
#include "theme/images/Images.h"
#include "views/KVQNotificationBarViewController.h"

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
    void showNewMessageBanner(Job tapped) override {
        KVQNotificationBarViewController::sharedInstance().showNotificationWithTitle(
            QuillhavenStrings::MessagingYouHaveUnread(), {}, lf_bundleImageNamed(u"nav/icons/extra-messaging.png"_s),
            {}, std::move(tapped));
    }
    void openMessages() override { LFURLIntent(KVURLMessages).runActionWithPresenter(LFIntentPresenter()); }
};

} // namespace

void installMessagingPorts() {
    installPort<EventMessaging, ChatSession>();
    installPort<MessagingSession, ChatSession>();
    installPort<MessagingScreens, ChatScreens>();
    mainQueue().async([] { KVQMessagingManager::startup(); });
}

} // namespace qh
