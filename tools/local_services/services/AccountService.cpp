/*
 * Keeps the sample accounts in the state document and signs them in by an authorization code that
 * is exchanged for an access token. The sign-in page makes a code for each account, the exchange
 * uses the code up and writes the token with its event limit, and later requests find their
 * account through that token. Codes live in this object alone, while accounts, tokens, limits and
 * attendance requests live in the state. The control routes change accounts or hand out codes and
 * tokens without the pages.
 */
#include "services/AccountService.h"

#include "sample/Accounts.h"
#include "services/AccountPages.h"
#include "storage/Files.h"

namespace qh::services {
namespace {

// Removing the text first makes the call repeatable: adding it twice leaves one entry, which moves
// to the end, and removing an absent one changes nothing. The list must already be an array, since
// get_ref throws for another type.
void setMember(Json &list, const std::string &text, bool isMember) {
    std::erase(list.get_ref<Json::array_t &>(), Json(text));
    if (isMember)
        list.push_back(text);
}

/// Codes go to the app alone.
std::string returnAddress(const Request &request) {
    std::string address = request.required("redirect_uri");
    if (!address.starts_with("kv"))
        throw Refusal{422, "redirect_uri must lead to the app"};
    return address;
}

/// The events of the account that it has not hidden from.
Json visibleEvents(const Json &account) {
    // Not every account has "hidden", and reading a missing key of a const Json is undefined,
    // hence the test for it first. Blocked events are not filtered out here.
    Json visible = Json::array();
    for (const Json &event : account["events"]) {
        if (!account.contains("hidden") || !holds(account["hidden"], event.get<std::string>()))
            visible.push_back(event);
    }
    return visible;
}

} // namespace

AccountService::AccountService(Router &router, State &state, Events &events) : m_state(state), m_events(events) {
    // Accounts, tokens and limits are set up together, and only when the state has no accounts
    // yet. A state that already has them is left alone, so its tokens stay valid.
    if (m_state["accounts"].is_null()) {
        m_state["accounts"] = sampleAccounts();
        m_state["tokens"] = Json::object();
        m_state["token_limits"] = Json::object();
    }
    for (const char *page : {"/login", "/oauth/event_site/authorize", "/oauth/event_site/{event}/authorize",
                             "/{event}/confirm/{confirmation}"})
        router.add("GET", page, this, &AccountService::signInPage);
    router.add("GET", "/user/{page}", this, &AccountService::accountPage);
    router.add("GET", "/oauth/access_token", this, &AccountService::exchangeCode);
    router.add("GET", "/oauth/user.json",
               [this](const Request &request) { return Reply::json(profile(signedIn(request))); });
    router.add("GET", "/oauth/{event}/check", this, &AccountService::checkToken);
    router.add("POST", "/oauth/logout", this, &AccountService::signOut);
    router.add("GET", "/client/v3/user/event_associations", this, &AccountService::associations);
    router.add("POST", "/client/v3/user/event_associations", this, &AccountService::associate);
    for (const char *method : {"GET", "POST", "DELETE"})
        router.add(method, "/client/v3/user/apps/{app}/event_downloads", this, &AccountService::downloads);
    router.add("POST", "/client/v3/user/request_attendance", this, &AccountService::requestAttendance);
    addControlRoutes(router);
}

// An empty ident means that the token stands for nobody and gives 401; a token whose account no
// longer exists ends in the 404 of `account`. The reference leads into the state, so what a caller
// writes to it changes the stored account.
Json &AccountService::signedIn(const Request &request) {
    const std::string ident = textIn(m_state["tokens"], request.parameter("access_token"));
    if (ident.empty())
        throw Refusal{401, "Invalid access token"};
    return account(ident);
}

Json &AccountService::signedInToEvent(const Request &request) {
    Json &user = signedIn(request);
    const std::string &event = m_events[request["event"]].oid();
    // A token without a limit passes for every event. The comparison uses the oid of the event
    // found, not the text in the path.
    if (const std::string limit = tokenLimit(request); !limit.empty() && limit != event)
        throw Refusal{403, "The token is for another event"};
    return user;
}

// The pointer leads into the array of accounts and goes stale as soon as that array gains or loses
// an element.
Json *AccountService::find(const std::string &ident) {
    for (Json &account : m_state["accounts"]) {
        if (account["ident"] == ident)
            return &account;
    }
    return nullptr;
}

Json &AccountService::account(const std::string &ident) {
    if (Json *found = find(ident))
        return *found;
    throw Refusal{404, "No such account"};
}

// Being blocked outweighs being listed: an event in both lists counts as not attended.
bool AccountService::attends(const Json &account, const std::string &event) {
    return holds(account["events"], event) && !holds(account["blocked"], event);
}

Json AccountService::profile(const Json &account) const {
    const std::string ident = account["ident"];
    // A submit URL of the services' own is kept as a path, since their origin changes from run to run.
    Json roles = account.value("roles", Json::array());
    // These roles are a copy, so the stored account keeps its bare path. A "/forms/1" there is
    // sent as the sample event's origin followed by "/forms/1".
    for (Json &role : roles) {
        if (textIn(role, "submit_url").starts_with('/'))
            role["submit_url"] = m_events[kSampleEventOid].origin() + textIn(role, "submit_url");
    }
    Json profile = {{"provider", "lanternfield"},
                    {"uid", "uid-" + ident},
                    {"info", {{"email", account["email"]}}},
                    {"extra",
                     {{"ident", ident},
                      {"oid", "user-" + ident},
                      {"type", "User"},
                      {"metric_id", "metric-" + ident},
                      {"first_name", account["first_name"]},
                      {"last_name", account["last_name"]},
                      {"suffix", textIn(account, "suffix")},
                      {"avatar_url", avatarUrl(account)},
                      {"event_oids", account["events"]},
                      {"blocked_event_oids", account["blocked"]},
                      {"event_group_oids", account["groups"]},
                      {"visible_on_attendee_list_event_oids", visibleEvents(account)},
                      {"messaging_activated_event_oids", account["events"]},
                      {"authentications", Json::array()},
                      {"roles", roles},
                      {"admin_attributes", {{"admin", account["admin"]}, {"event_oids", account["organizes"]}}}}}};
    // The digest is taken before "md5" is added, as it cannot cover itself. It also covers the
    // origin inside the addresses, so it may differ between runs though the account has not
    // changed.
    profile["md5"] = digest(profile.dump());
    return profile;
}

// Avatars are found among the assets of the sample event, whichever event the request is about.
std::string AccountService::avatarUrl(const Json &account) const {
    return m_events[kSampleEventOid].origin() + "/assets/events/" + kSampleEventOid + "/ios-2x/" +
           textIn(account, "avatar");
}

Reply AccountService::signInPage(const Request &request) {
    const std::string address = returnAddress(request);
    const std::string action = request.parameter("choice") == "sign-up" ? "signup" : "login";
    // The prefix ends in "code=" so that each account's code can simply be appended. An address
    // "kv:done" continues with "?response_type=code", while "kv:done?x=1" continues with
    // "&response_type=code".
    const std::string prefix = address + (address.find('?') == std::string::npos ? '?' : '&') +
                               "response_type=code&auth_action=" + action + "&auth_method=email&code=";
    // An event in the path wins over the "event_oid" parameter. When both are absent the oid stays
    // empty, which makes codes that carry no event limit and a page with the app's name in the
    // sample event's colours.
    const std::string oid = request.captures.contains("event") ? request["event"] : request.parameter("event_oid");
    std::vector<AccountCard> cards;
    // Each showing of the page makes new codes for all the accounts, whichever one is then chosen.
    for (const Json &account : m_state["accounts"])
        cards.push_back({account, avatarUrl(account), prefix + newCode({account["ident"], oid})});

    const Event &event = m_events[oid.empty() ? kSampleEventOid : oid];
    return Reply::html(signInPageHtml(event.profile().palette, oid.empty() ? "Quillhaven" : event.profile().name(),
                                      request.parameter("logout") == "inactivity", cards));
}

Reply AccountService::accountPage(const Request &request) {
    const Json &user = signedIn(request);
    return Reply::html(
        accountPageHtml(m_events[kSampleEventOid].profile().palette, {user, avatarUrl(user), returnAddress(request)}));
}

Reply AccountService::exchangeCode(const Request &request) {
    request.required("client_id");
    request.required("client_secret");
    // extract() takes the grant out of the map, which is what makes a code serve once. The node
    // keeps the grant alive for the call below, and the code stays spent even if that call
    // refuses.
    const auto code = m_codes.extract(request.parameter("code"));
    if (!code)
        throw Refusal{401, "Invalid authorization code"};
    return Reply::json(newToken(code.mapped()));
}

// `signedIn` is called only for its refusal. "limited_to" is left out of the reply for a token
// without a limit.
Reply AccountService::checkToken(const Request &request) {
    signedIn(request);
    Json reply = {{"status", "ok"}};
    if (const std::string limit = tokenLimit(request); !limit.empty())
        reply["limited_to"] = limit;
    return Reply::json(reply);
}

Reply AccountService::signOut(const Request &request) {
    // The token must still be valid, so signing out a second time with the same one gives 401.
    signedIn(request);
    m_state["tokens"].erase(request.parameter("access_token"));
    return Reply::json();
}

Reply AccountService::associations(const Request &request) {
    const Json &user = signedIn(request);
    return Reply::json({{"event_oids", user["events"]}, {"blocked_event_oids", user["blocked"]}});
}

Reply AccountService::associate(const Request &request) {
    Json &user = signedIn(request);
    Event &event = m_events[request.required("event_oid")];
    const Json inviteOnly = event.record()["invite_only"];
    // Json treats 1 and true as different values, so both forms of the flag are compared. A null
    // flag equals neither and leaves the event open to all who are not blocked.
    const bool needsInvitation = inviteOnly == 1 || inviteOnly == true;
    if (holds(user["blocked"], event.oid()) || (needsInvitation && !holds(user["events"], event.oid())))
        throw Refusal{403, "Not invited to this event"};
    // An account that already has the event may associate again without getting a second entry.
    // The reply reads the account anew and so includes an event added here.
    if (!holds(user["events"], event.oid()))
        user["events"].push_back(event.oid());
    return associations(request);
}

Reply AccountService::downloads(const Request &request) {
    // This is a reference into the account, so the change below is stored and the reply shows the
    // list after it. A GET skips the change and gets the same form of reply.
    Json &downloads = signedIn(request)["downloads"];
    if (request["app"] != kAppOid)
        throw Refusal{404, "No such app"};
    if (request.method == "POST" || request.method == "DELETE")
        setMember(downloads, m_events[request.required("event_oid")].oid(), request.method == "POST");
    return Reply::json({{"extra", {{"downloaded_event_oids", downloads}}}});
}

Reply AccountService::requestAttendance(const Request &request) {
    signedIn(request);
    request.required("first_name");
    request.required("last_name");
    const std::string &event = m_events[request.required("event_oid")].oid();
    const std::string email = request.required("email");

    // The order decides the answer: an account that already has the event comes first, then an
    // earlier request with the same email, and only then is a new request noted with 202. Emails
    // are compared exactly, including case.
    for (const Json &account : m_state["accounts"]) {
        if (account["email"] == email && holds(account["events"], event))
            return Reply::json({{"result_code", "user_already_confirmed"}});
    }
    // The entry is null until the first request for an event; push_back then turns it into an
    // array.
    Json &requested = m_state["attendance_requests"][event];
    if (holds(requested, email))
        return Reply::json({{"result_code", "confirmation_resent"}});
    requested.push_back(email);
    return Reply::json({{"result_code", "invitation_requested"}}, 202);
}

void AccountService::addControlRoutes(Router &router) {
    router.add("GET", "/control/accounts/{ident}",
               [this](const Request &request) { return Reply::json(profile(account(request["ident"]))); });
    router.add("POST", "/control/accounts/{ident}", [this](const Request &request) {
        // update() replaces whole values and does not merge lists: a body with "events" must name
        // every event the account is to keep.
        account(request["ident"]).update(request.body);
        // Listeners run after the update, so they already see the new lists. A body with nothing
        // but a new job title calls none of them.
        if (request.body.contains("events") || request.body.contains("blocked")) {
            for (const auto &listener : m_attendanceListeners)
                listener();
        }
        return Reply::json();
    });
    router.add("POST", "/control/accounts/{ident}/code", [this](const Request &request) {
        // Looking the account up first gives 404 for an unknown ident before a code is made. A
        // body without "event" leads to a code that is not tied to an event.
        return Reply::json({{"code", newCode({account(request["ident"])["ident"], textIn(request.body, "event")})}});
    });
    router.add("POST", "/control/accounts/{ident}/tokens", [this](const Request &request) {
        return Reply::json(newToken({request["ident"], {}}));
    });
    router.add("DELETE", "/control/accounts/{ident}/tokens", [this](const Request &request) {
        // All tokens of the account go at once, which signs it out everywhere; an account without
        // tokens gets the same reply.
        std::erase_if(m_state["tokens"].get_ref<Json::object_t &>(),
                      [&](const auto &token) { return token.second == request["ident"]; });
        return Reply::json();
    });
}

// Codes are held in memory and not in the state, so an unused one is lost when the service ends.
std::string AccountService::newCode(const Grant &grant) {
    return m_codes.emplace(State::newIdentifier(), grant).first->first;
}

Json AccountService::newToken(const Grant &grant) {
    const std::string accountLimit = textIn(account(grant.ident), "limited_to");
    // An account of one event signs in to that event alone, or to the app, which files it under its event.
    if (!accountLimit.empty() && !grant.event.empty() && grant.event != accountLimit)
        throw Refusal{403, "The account is limited to another event"};
    // The account's own limit comes first, then the event of the grant. An account limited to A
    // gets a token for A from a grant without an event; an unlimited account with a grant for B
    // gets one for B; with neither, the limit is empty and the token serves for all events.
    const std::string limit = accountLimit.empty() ? grant.event : accountLimit;
    const std::string token = State::newIdentifier();
    m_state["tokens"][token] = grant.ident;
    m_state["token_limits"][token] = limit;
    Json reply = {{"access_token", token}, {"token_type", "bearer"}, {"user_ident", grant.ident}};
    if (!limit.empty())
        reply["limited_to"] = limit;
    return reply;
}

// This refuses nothing by itself. Callers run `signedIn` first, so a limit is read only for a
// token that has been accepted.
std::string AccountService::tokenLimit(const Request &request) {
    return textIn(m_state["token_limits"], request.parameter("access_token"));
}

} // namespace qh::services
