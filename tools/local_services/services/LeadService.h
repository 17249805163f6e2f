#pragma once

#include "http/Router.h"
#include "services/AccountService.h"
#include "services/Events.h"

namespace qh::services {

/// An exhibitor's lead service, which takes the badges that the exhibitor's staff scan and matches them to attendees,
/// and the attendees' badges: their details in the user aggregate, and the picture of their QR code.
class LeadService {
public:
    LeadService(Router &router, State &state, Events &events, AccountService &accounts);

    /// The path of an exhibitor's submit URL in the event.
    static std::string submitPath(const std::string &event, const std::string &exhibitor);
    /// What a badge's code holds: the app's link to the attendee's page in the event, which an exhibitor's scanner
    /// takes as a lead and an attendee's opens to exchange contacts.
    static std::string badgeCode(const std::string &event, const Json &account);
    /// Whether the account has a badge in the event, whose picture is served: those who attend it.
    static bool hasBadge(const Json &account, const std::string &event);
    /// The "badge" of an attendee's user aggregate, for services at that origin.
    static Json badge(const std::string &origin, const std::string &event, const Json &account);

private:
    Reply submit(const Request &request);
    Reply qrCode(const Request &request);
    /// The account whose badge holds the text, if any.
    const Json *attendeeOfBadge(const std::string &event, const std::string &code) const;

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
