#pragma once

#include "services/AccountService.h"
#include "services/UserRows.h"

namespace qh::services {

class FeedService;

/// Keeps what attendees upload (bookmarks, schedules, invitations, ratings, notes, check-ins and shares) and hands it
/// to their other devices and to those they invite. A share for the event's own feed is published there.
class UserDataService {
public:
    UserDataService(Router &router, State &state, Events &events, AccountService &accounts, FeedService &feed);

private:
    Reply aggregate(const Request &request);
    Reply insert(const Request &request);
    Reply update(const Request &request);
    Reply remove(const Request &request);
    Reply invite(const Request &request);
    Reply answerInvitation(const Request &request);
    Reply liveAttributes(const Request &request);
    void addControlRoutes(Router &router);
    void publishShare(const Request &request, const Json &share);

    UserRows rowsOf(const Request &request, const Json &account);
    UserRows rowsOfSender(const Request &request);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
    FeedService &m_feed;
};

} // namespace qh::services
