#pragma once

#include "services/AccountService.h"

#include <filesystem>
#include <memory>

namespace qh::services {

/// The chat service of the attendees' one-to-one messaging. It hands out each attendee's broker credentials and
/// conversations, opens conversations between two attendees and records blocking. It grants every attendee the
/// rights to their channels on the broker while it runs, by rewriting the broker's users and asking it to reload, and
/// takes them away from one who no longer attends.
///
/// Channels: the event's own (its oid), one targeted at each user ("<event>-<user oid>"), and one per conversation
/// ("c-<random>"). A participant's status is "blocking" once they blocked the other, else "enabled".
class ChatService {
public:
    /// `brokerFolder` holds the broker's "broker.json"; without it every request is refused with 503.
    ChatService(Router &router, State &state, Events &events, AccountService &accounts,
                std::optional<std::filesystem::path> brokerFolder);
    ~ChatService();

private:
    Reply subscriptions(const Request &request);
    Reply openChannel(const Request &request);
    Reply block(const Request &request);

    struct Broker;
    /// The caller's account, once it is an attendee of the captured event.
    Json &attendee(const Request &request);
    Json &chat(const std::string &event);
    Json participants(const Json &channel) const;
    /// Rewrites every user's rights and waits for the broker to take them up.
    void grant();

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
    std::unique_ptr<Broker> m_broker;
    /// The broker starts with none of the rights of the users that the state keeps; the first request restores them.
    bool m_hasGranted = false;
};

} // namespace qh::services
