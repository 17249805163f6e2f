#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// Lets an attendee hide from the event's attendee directory and show again. A hidden attendee's account lists the
/// event under "hidden", which its profile and the directory both read.
class AttendeeVisibilityService {
public:
    AttendeeVisibilityService(Router &router, Events &events, AccountService &accounts);

private:
    Reply setVisibility(const Request &request, bool visible);

    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
