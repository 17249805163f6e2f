#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// Lets the attendees of an event share their details with one another. A contact's oid is "contact-" and the ident.
class ContactService {
public:
    ContactService(Router &router, State &state, Events &events, AccountService &accounts);

private:
    Reply listReceived(const Request &request);
    Reply listShared(const Request &request);
    Reply share(const Request &request);
    Reply unshare(const Request &request);
    Reply answer(const Request &request, const std::string &status);

    /// The event's shares, by giver and then by receiver.
    Json &shares(const Request &request);
    std::string sender(const Request &request);
    std::string otherParty(const Request &request);
    Json contact(const std::string &ident, const Json &share);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
