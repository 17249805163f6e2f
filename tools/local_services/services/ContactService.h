#pragma once

#include "services/AttendeeDirectoryService.h"

namespace qh::services {

/// Lets the attendees of an event share their details with one another. A contact's oid is "contact-" and the ident.
/// One may share with an account, or with anyone whom the event's directory lists, most of whom have no account here.
class ContactService {
public:
    ContactService(Router &router, State &state, Events &events, AccountService &accounts,
                   AttendeeDirectoryService &directory);

private:
    Reply listReceived(const Request &request);
    Reply listShared(const Request &request);
    Reply share(const Request &request);
    Reply unshare(const Request &request);
    Reply answer(const Request &request, const std::string &status);

    /// The event's shares, by giver and then by receiver.
    Json &shares(const Request &request);
    std::string sender(const Request &request);
    /// The ident of the contact that the request names: an account's, or that of someone the directory lists.
    std::string otherParty(const Request &request);
    Json contact(const Request &request, const std::string &ident, const Json &share);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
    AttendeeDirectoryService &m_directory;
};

} // namespace qh::services
