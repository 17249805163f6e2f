#pragma once

#include "http/Router.h"
#include "services/Events.h"

namespace qh::services {

/// Lists the organiser's announcements and notes which devices subscribe to them. It pushes nothing.
class AnnouncementService {
public:
    AnnouncementService(Router &router, State &state, Events &events);

private:
    Reply list(const Request &request);
    Reply subscribe(const Request &request);
    Reply unsubscribe(const Request &request);
    Reply announce(const Request &request);

    Json &subscriptions(const std::string &event);

    State &m_state;
    Events &m_events;
};

} // namespace qh::services
