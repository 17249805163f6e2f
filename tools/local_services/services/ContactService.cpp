#include "services/ContactService.h"

namespace qh::services {

ContactService::ContactService(Router &router, State &state, Events &events, AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    const std::string base = "/client/v3/user/events/{event}/contacts/";
    router.add("GET", base + "list_received/all", this, &ContactService::listReceived);
    router.add("GET", base + "list_shared", this, &ContactService::listShared);
    router.add("POST", base + "share_contact/{contact}", this, &ContactService::share);
    router.add("DELETE", base + "unshare_contact/{contact}", this, &ContactService::unshare);
    router.add("PUT", base + "accept/{contact}",
               [this](const Request &request) { return answer(request, "accepted"); });
    router.add("PUT", base + "ignore/{contact}", [this](const Request &request) { return answer(request, "ignored"); });
    router.add("POST", "/control/events/{event}/contacts/{contact}", this, &ContactService::share);
}

Reply ContactService::listReceived(const Request &request) {
    const std::string user = sender(request);
    Json contacts = Json::array();
    for (const auto &[giver, given] : shares(request).items()) {
        if (given.contains(user) && given[user]["status"] != "ignored")
            contacts.push_back(contact(giver, given[user]));
    }
    return Reply::json(contacts);
}

Reply ContactService::listShared(const Request &request) {
    const std::string user = sender(request);
    Json contacts = Json::array();
    for (const auto &[receiver, share] : shares(request)[user].items())
        contacts.push_back(contact(receiver, share));
    return Reply::json(contacts);
}

Reply ContactService::share(const Request &request) {
    const std::string user = sender(request), receiver = otherParty(request);
    Json &share = shares(request)[user][receiver];
    if (share.is_null())
        share = {{"status", "pending"}, {"updated_at", m_state.nextStamp()}};
    return Reply::json(contact(receiver, share), 201);
}

Reply ContactService::unshare(const Request &request) {
    const std::string user = sender(request), receiver = otherParty(request);
    Json &given = shares(request)[user];
    if (!given.contains(receiver))
        throw Refusal{404, "Nothing is shared with this contact"};
    given.erase(receiver);
    return Reply::json();
}

Reply ContactService::answer(const Request &request, const std::string &status) {
    const std::string user = sender(request), giver = otherParty(request);
    Json &given = shares(request)[giver];
    if (!given.contains(user))
        throw Refusal{404, "This contact has shared nothing"};
    given[user] = {{"status", status}, {"updated_at", m_state.nextStamp()}};
    return Reply::json(contact(giver, given[user]));
}

Json &ContactService::shares(const Request &request) {
    return m_state["contacts"][m_events[request["event"]].oid()];
}

std::string ContactService::sender(const Request &request) {
    return m_accounts.signedInToEvent(request)["ident"];
}

std::string ContactService::otherParty(const Request &request) {
    return m_accounts.account(replaced(request["contact"], "contact-", ""))["ident"];
}

Json ContactService::contact(const std::string &ident, const Json &share) {
    const Json &account = m_accounts.account(ident);
    Json attributes = {{"display_email", account["email"]}, {"avatar_url", m_accounts.avatarUrl(account)}};
    for (const char *key : {"first_name", "last_name", "email", "job_title", "organization_name"})
        attributes[key] = account[key];
    return {{"contact",
             {{"oid", "contact-" + ident},
              {"status", share["status"]},
              {"updated_at", share["updated_at"]},
              {"is_public", account["is_public"]},
              {"messaging_activated", false},
              {"job_title", account["job_title"]},
              {"organization_name", account["organization_name"]},
              {"public_attributes", attributes}}}};
}

} // namespace qh::services
