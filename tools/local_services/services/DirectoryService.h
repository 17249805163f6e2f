#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// Lists the events, checks event codes, and says whether the app's version is still supported.
class DirectoryService {
public:
    DirectoryService(Router &router, State &state, Events &events, AccountService &accounts);

private:
    Reply listing(const Request &request);
    Reply lightWeightListing(const Request &request);
    Reply oneEvent(const Request &request);
    Reply checkAccess(const Request &request);
    Reply versionSupport(const Request &request);

    bool mayPreview(const Request &request, const Event &event);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
