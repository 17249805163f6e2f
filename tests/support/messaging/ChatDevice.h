#pragma once

#include "messaging/KVQMessagingManager.h"
#include "support/platform/LocalServices.h"

namespace qh::test {

/// A device of one attendee: its own store, its own connection.
struct ChatDevice {
    using MakeTransport = std::function<std::shared_ptr<ChatTransport>(const ChatCredentials &)>;

    ChatDevice(const LocalServices &services, const QString &ident, const QString &store,
               MakeTransport makeTransport = &makeBrokerTransport)
        : account{u"user-"_s + ident, services.accessToken(ident), true, true},
          manager(MessagingEnvironment{
              .storePath = store,
              .accountOf = [this](const Event::Ptr &) { return hasAccount ? std::optional(account) : std::nullopt; },
              .isSelected = [](const Event::Ptr &) { return true; },
              .makeTransport = std::move(makeTransport),
          }) {
        manager.configureCoreData();
    }

    /// Waits until the conversations are loaded.
    bool startSession(const Event::Ptr &event, std::chrono::milliseconds limit = std::chrono::seconds(30));
    std::optional<KVQMessagingChannelUser> establish(const QString &remote);
    MaybeError send(const QString &text, const QString &remote);
    QList<KVQMessage> stored(const QString &remote);

    ChatAccount account;
    /// Cleared, the event has no user on the device.
    bool hasAccount = true;
    KVQMessagingManager manager;
};

} // namespace qh::test
