#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// On which social networks an attendee is connected with each of their contacts, and the requests to connect.
class SocialConnectionService {
public:
    SocialConnectionService(Router &router, State &state, Events &events, AccountService &accounts);

private:
    Reply list(const Request &request);
    Reply connect(const Request &request);
    Reply replace(const Request &request);

    /// The networks of one contact of the signed-in user; a contact nobody has set up gets the usual three.
    Json &networks(const Request &request, const std::string &user);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
