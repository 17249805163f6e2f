#pragma once

#include "http/Router.h"
#include "services/Events.h"

namespace qh::services {

/// Serves the tile archive of each floor plan, and the tiles of the street map around the venue.
class MapService {
public:
    MapService(Router &router, State &state, Events &events);

private:
    Reply tileArchive(const Request &request);
    Reply streetTile(const Request &request);

    State &m_state;
    Events &m_events;
    /// By event and floor.
    std::map<std::string, std::string> m_archives;
};

} // namespace qh::services
