#pragma once

#include "http/Router.h"
#include "services/AccountService.h"

namespace qh::services {

/// The audience's questions to a session's speakers: signed-in attendees send them, and the session's moderators
/// read them. The sample attendee "maya" moderates every session.
class QuestionsService {
public:
    QuestionsService(Router &router, State &state, AccountService &accounts);

private:
    Reply submit(const Request &request);
    Reply list(const Request &request);

    State &m_state;
    AccountService &m_accounts;
};

} // namespace qh::services
