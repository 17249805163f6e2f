#pragma once

#include "http/Router.h"
#include "services/Events.h"

namespace qh::services {

inline constexpr char kAppOid[] = "quillhaven";

/// The sample accounts: signing in and out, profiles, and who belongs to which event.
///
/// An account is an object with "ident", "first_name", "last_name", "email", "job_title", "organization_name",
/// "avatar", "note", "is_public", "limited_to", "groups" (by event), and the lists of event oids "events", "blocked",
/// "organizes" and "downloads".
class AccountService {
public:
    AccountService(Router &router, State &state, Events &events);

    /// The account of the request's access token. Refuses with 401 when there is none.
    Json &signedIn(const Request &request);
    /// As `signedIn`, for a request about the captured "event"; refuses a token that is limited to another.
    Json &signedInToEvent(const Request &request);
    /// The account of that ident, or null when there is none.
    Json *find(const std::string &ident);
    /// Refuses with 404 when there is none.
    Json &account(const std::string &ident);

    Json profile(const Json &account) const;
    /// Whether the account attends the event and is not blocked from it.
    static bool attends(const Json &account, const std::string &event);
    /// Calls the listener after an account has been changed in a way that may change whom it attends.
    void whenAttendanceChanges(std::function<void()> listener) { m_attendanceListeners.push_back(std::move(listener)); }
    std::string avatarUrl(const Json &account) const;

private:
    Reply signInPage(const Request &request);
    Reply accountPage(const Request &request);
    Reply exchangeCode(const Request &request);
    Reply checkToken(const Request &request);
    Reply signOut(const Request &request);
    Reply associations(const Request &request);
    Reply associate(const Request &request);
    Reply downloads(const Request &request);
    Reply requestAttendance(const Request &request);
    void addControlRoutes(Router &router);

    /// What a code is good for. An event's own sign-in page gives access to that event alone.
    struct Grant {
        std::string ident;
        std::string event;
    };

    std::string newCode(const Grant &grant);
    Json newToken(const Grant &grant);
    /// The event to which the request's token is limited; empty for none.
    std::string tokenLimit(const Request &request);

    State &m_state;
    Events &m_events;
    std::map<std::string, Grant> m_codes; ///< By authorization code. Each code serves once.
    std::vector<std::function<void()>> m_attendanceListeners;
};

} // namespace qh::services
