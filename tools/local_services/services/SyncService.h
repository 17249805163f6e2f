#pragma once

#include "http/Router.h"
#include "services/Events.h"

namespace qh::services {

/// Tells clients what has changed in an event's content and theme, and lets tests make such changes.
class SyncService {
public:
    SyncService(Router &router, Events &events);

private:
    Reply summary(const Request &request);
    Reply newAndUpdated(const Request &request);
    Reply deleted(const Request &request);
    void addControlRoutes(Router &router);

    Events &m_events;
};

} // namespace qh::services
