/*
 * Plays the part of the social networks: gives a signed-in user the state of each network for one
 * contact, and lets them connect to one. Each handler first resolves the user through
 * signedInToEvent and then asks networks() for the array. That array is a reference into the
 * shared state, so the status that connect sets and the array that replace assigns are what the
 * next list returns.
 */
#include "services/SocialConnectionService.h"

namespace qh::services {
namespace {

const std::string kBase = "/client/v3/user/events/{event}/social_connections/{contact}";

Json network(const std::string &service, const std::string &status, bool messageRequired,
             const std::string &connectUrl) {
    return {{"service", service},
            {"status", status},
            {"link_required", false},
            {"link_url", "/account/profile#social"},
            {"message_required", messageRequired},
            {"default_message", messageRequired ? "Good to meet you at the conference. Let's stay in touch." : ""},
            {"connect_url", connectUrl}};
}

} // namespace

SocialConnectionService::SocialConnectionService(Router &router, State &state, Events &events, AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    router.add("GET", kBase, this, &SocialConnectionService::list);
    router.add("POST", kBase + "/{service}/connect", this, &SocialConnectionService::connect);
    // For tests and demos: sets a contact's networks, as an array of service objects, for the signed-in user.
    router.add("PUT", "/control" + kBase, this, &SocialConnectionService::replace);
}

// The state is keyed by event oid, user and contact, so two users hold separate entries for the
// same contact. The first access finds null and fills in the defaults, even when it is only a GET.
// An empty array set through the control route is not null and therefore stays empty.
Json &SocialConnectionService::networks(const Request &request, const std::string &user) {
    Json &networks = m_state["social_connections"][m_events[request["event"]].oid()][user][request["contact"]];
    if (networks.is_null()) {
        const std::string path =
            "/client/v3/user/events/" + request["event"] + "/social_connections/" + request["contact"] + "/";
        networks =
            Json::array({network("linkedin", "unconnected", true, path + "linkedin/connect"),
                         network("twitter", "connected", false, path + "twitter/connect"),
                         network("website", "external", false, "https://www.northlight-conference.example/people")});
    }
    return networks;
}

Reply SocialConnectionService::list(const Request &request) {
    const std::string user = m_accounts.signedInToEvent(request)["ident"];
    return Reply::json({{"social_connections", networks(request, user)}});
}

Reply SocialConnectionService::connect(const Request &request) {
    const std::string user = m_accounts.signedInToEvent(request)["ident"];
    // Iterates by reference, as the status must change in the state and not in a copy.
    for (Json &service : networks(request, user)) {
        if (service["service"] != request["service"])
            continue;
        if (service["link_required"] == true)
            throw Refusal{409, "Add a link to your own profile first"};
        if (service["message_required"] == true &&
            request.body.value("connect_request", Json::object()).value("message", "").empty())
            throw Refusal{422, "A message is required"};
        // With the default networks, linkedin needs a message and becomes "pending", while twitter
        // needs none and becomes "connected" at once.
        service["status"] = service["message_required"] == true ? "pending" : "connected";
        return Reply::json({{"social_connection", service}});
    }
    throw Refusal{404, "No such network"};
}

Reply SocialConnectionService::replace(const Request &request) {
    const std::string user = m_accounts.signedInToEvent(request)["ident"];
    networks(request, user) = request.body["services"];
    return Reply::json();
}

} // namespace qh::services
