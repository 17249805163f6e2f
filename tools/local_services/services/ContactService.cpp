/*
 * Keeps the contact shares between an event's attendees and answers the requests that list, make,
 * withdraw, accept or ignore them. One share is a status and a stamp in the state, under the
 * event's oid, then the giver's ident, then the receiver's. The giver's requests and the
 * receiver's work on that same record, so an answer shows at once in both lists. Each reply joins
 * the record with the person's current details through contact().
 */
#include "services/ContactService.h"

namespace qh::services {

ContactService::ContactService(Router &router, State &state, Events &events, AccountService &accounts,
                               AttendeeDirectoryService &directory)
    : m_state(state), m_events(events), m_accounts(accounts), m_directory(directory) {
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
    // Shares are filed by giver, so finding those for one receiver means going through every
    // giver. A giver's entry may be null, for which contains() is false.
    for (const auto &[giver, given] : shares(request).items()) {
        if (given.contains(user) && given[user]["status"] != "ignored")
            contacts.push_back(contact(request, giver, given[user]));
    }
    return Reply::json(contacts);
}

Reply ContactService::listShared(const Request &request) {
    const std::string user = sender(request);
    Json contacts = Json::array();
    // For a user who has shared nothing, the lookup leaves a null entry, over which items() runs
    // zero times.
    for (const auto &[receiver, share] : shares(request)[user].items())
        contacts.push_back(contact(request, receiver, share));
    return Reply::json(contacts);
}

Reply ContactService::share(const Request &request) {
    // otherParty() throws for an unknown contact before the next line creates a record.
    const std::string user = sender(request), receiver = otherParty(request);
    Json &share = shares(request)[user][receiver];
    // Null means that the lookup has just made the record. Sharing again keeps the old one, so an
    // "accepted" or "ignored" share does not fall back to "pending".
    if (share.is_null())
        share = {{"status", "pending"}, {"updated_at", m_state.nextStamp()}};
    return Reply::json(contact(request, receiver, share), 201);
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
    // The roles are swapped here: the caller is the receiver, and the path names the giver.
    const std::string user = sender(request), giver = otherParty(request);
    Json &given = shares(request)[giver];
    if (!given.contains(user))
        throw Refusal{404, "This contact has shared nothing"};
    // An earlier answer is no obstacle: accepting an ignored share brings it back into
    // listReceived().
    given[user] = {{"status", status}, {"updated_at", m_state.nextStamp()}};
    return Reply::json(contact(request, giver, given[user]));
}

Json &ContactService::shares(const Request &request) {
    return m_state["contacts"][m_events[request["event"]].oid()];
}

std::string ContactService::sender(const Request &request) {
    return m_accounts.signedInToEvent(request)["ident"];
}

std::string ContactService::otherParty(const Request &request) {
    // Takes off the prefix that contact() puts on: "contact-ab12" gives the ident "ab12".
    const std::string ident = replaced(request["contact"], "contact-", "");
    if (m_accounts.find(ident))
        return ident;
    // Someone without an account must still be listed in the directory; an entry marked as removed
    // counts as unknown.
    const std::optional<Json> listed = m_directory.attendee(m_events[request["event"]], ident);
    if (!listed || listed->at("removed") == true)
        throw Refusal{404, "No such attendee"};
    return ident;
}

Json ContactService::contact(const Request &request, const std::string &ident, const Json &share) {
    // Someone without an account is shown as the directory shows them, also once it no longer lists them.
    Json person = Json::object();
    // Stays false for anyone with an account, as only a directory entry can set it.
    bool isMessagingActivated = false;
    if (const Json *account = m_accounts.find(ident)) {
        person = *account;
        person["display_email"] = (*account)["email"];
        person["avatar_url"] = m_accounts.avatarUrl(*account);
    } else if (const std::optional<Json> listed = m_directory.attendee(m_events[request["event"]], ident)) {
        person = listed->value("profile", Json::object());
        person["is_public"] = listed->value("is_public", Json(true));
        isMessagingActivated = listed->value("messaging_activated", false);
    }
    Json attributes = {{"display_email", person.value("display_email", Json())}};
    // A detail that the person lacks is sent as null, so the reply has the same keys for everyone.
    for (const char *key : {"first_name", "last_name", "email", "job_title", "organization_name", "avatar_url"})
        attributes[key] = person.value(key, Json());
    return {{"contact",
             {{"oid", "contact-" + ident},
              {"status", share["status"]},
              {"updated_at", share["updated_at"]},
              {"is_public", person.value("is_public", Json())},
              {"messaging_activated", isMessagingActivated},
              {"job_title", person.value("job_title", Json())},
              {"organization_name", person.value("organization_name", Json())},
              {"public_attributes", attributes}}}};
}

} // namespace qh::services
