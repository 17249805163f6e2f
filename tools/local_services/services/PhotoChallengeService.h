#pragma once

#include "services/AccountService.h"

namespace qh::services {

/// The photo challenge, a game of its own service: a page of challenges, each opened in the app's camera by a
/// "kv://camera" link, and the three steps of a submission. A reservation names the storage target and the form that
/// finishes it; the storage answers in XML, as such stores do.
class PhotoChallengeService {
public:
    PhotoChallengeService(Router &router, State &state, AccountService &accounts, std::string origin);

private:
    Reply page(const Request &request);
    Reply reserve(const Request &request);
    Reply store(const Request &request);
    Reply finish(const Request &request);

    Json &submissions() { return m_state["photo_challenge"]; }

    State &m_state;
    AccountService &m_accounts;
    std::string m_origin;
};

} // namespace qh::services
