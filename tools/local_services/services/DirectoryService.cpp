/*
 * Answers the directory's requests from the records that Events keeps, and lets control requests
 * change those records and the version reply. The full listing filters the records by publication,
 * search text and stamp, and the lighter one reshapes the full one's reply, so both give the same
 * events in the same order. Event::record() decides whether a record tells where the database is;
 * checkAccess() tells it to whoever gives the event's code. Records are built anew for each
 * request, so a change shows in the next reply.
 */
#include "services/DirectoryService.h"

namespace qh::services {
namespace {

// One listing route names no app, so a missing capture passes and only a different app is refused.
void requireOurApp(const Request &request) {
    if (request.captures.contains("app") && request["app"] != kAppOid)
        throw Refusal{404, "No such app"};
}

/// A hidden event is found by its code alone.
bool isFound(const Event &event, const Json &record, const std::string &search) {
    // The comparison is exact: a part of the code or another letter case finds nothing. A listing
    // without a search therefore leaves hidden events out.
    if (record["is_hidden"] == true)
        return search == event.code();
    // The line break keeps a search from matching across the end of the name and the start of the
    // locality. An empty search is contained in every text, so a listing without one keeps all
    // visible events.
    const std::string text = textIn(record, "name") + '\n' + textIn(record, "locality");
    return QString::fromStdString(text).contains(QString::fromStdString(search), Qt::CaseInsensitive);
}

} // namespace

DirectoryService::DirectoryService(Router &router, State &state, Events &events, AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    router.add("GET", "/client/v3/apps/{app}/events", this, &DirectoryService::listing);
    router.add("GET", "/client/v3/events", this, &DirectoryService::listing);
    router.add("GET", "/api/client/event_directory/{app}/directory", this, &DirectoryService::lightWeightListing);
    router.add("GET", "/client/v3/events/{event}", this, &DirectoryService::oneEvent);
    router.add("POST", "/client/v3/events/{event}/check_access", this, &DirectoryService::checkAccess);
    router.add("GET", "/version/{document}", this, &DirectoryService::versionSupport);

    // Gives the database address for private and hidden events too; emplace leaves an address that
    // the record already has.
    router.add("GET", "/control/events/{event}/record", [this](const Request &request) {
        Event &event = m_events[request["event"]];
        Json record = event.record();
        record.emplace("database_url", event.databaseUrl());
        return Reply::json(record);
    });
    router.add("POST", "/control/events/{event}/record", [this](const Request &request) {
        m_events[request["event"]].changeRecord(request.body);
        return Reply::json();
    });
    router.add("POST", "/control/version", [this](const Request &request) {
        m_state["version"] = request.body;
        return Reply::json();
    });
}

Reply DirectoryService::listing(const Request &request) {
    requireOurApp(request);
    const bool isSearch = request.query.contains("search");
    const bool wantsPreviews = request.query.contains("preview");
    const std::string since = stampOfUrlDate(request.parameter("since"));

    // A multimap, as events may start on the same day and none may be lost. Dates written year
    // first sort by time.
    std::multimap<std::string, Json> byStart;
    bool hasHidden = false;
    for (Event &event : m_events.all()) {
        const Json record = event.record();
        const bool isPreviewable = mayPreview(request, event);
        // A published event is left out only when previews are wanted without a search. With
        // "preview" alone the reply holds just the unpublished events that the account organizes;
        // with "preview" and "search" it may hold both kinds.
        if (!(record["published"] == true ? isSearch || !wantsPreviews : isPreviewable))
            continue;
        // Noted before the search is applied, so the client learns of hidden events that its
        // search did not find.
        hasHidden |= record["is_hidden"] == true;
        if (isFound(event, record, request.parameter("search")) && textIn(record, "last_update") > since)
            byStart.emplace(record["start_date"], record);
    }
    Json results = Json::array();
    for (const auto &[start, record] : byStart)
        results.push_back({{"event", record}});
    return Reply::json({{"search_results", results},
                        {"count", results.size()},
                        {"next_page_url", nullptr},
                        {"has_hidden_events", hasHidden}});
}

Reply DirectoryService::lightWeightListing(const Request &request) {
    // Taking the finished reply apart again keeps the app check, the filters and the order in one
    // place. A key renamed in the full listing must be renamed here too.
    const Json full = Json::parse(listing(request).body);
    Json events = Json::array();
    for (const Json &result : full["search_results"]) {
        const Json &record = result["event"];
        Json &event = events.emplace_back();
        for (const char *key : {"oid", "name", "short_name", "start_date", "end_date", "time_zone", "locality"})
            event[key] = record[key];
        event["description"] = record["event_description"];
        event["locked"] = record["is_private"];
        event["type"] = "published";
        event["icon_url"] = record["event_thumb_url"];
        event["directory_info_url"] = record["api_url"];
    }
    return Reply::json({{"has_hidden", full["has_hidden_events"]},
                        {"links", {{"next", nullptr}, {"prev", nullptr}}},
                        {"events", events}});
}

Reply DirectoryService::oneEvent(const Request &request) {
    Event &event = m_events[request["event"]];
    const Json record = event.record();
    // The refusal reads the same as that for an unknown oid, so it does not tell that an
    // unpublished event exists.
    if (record["published"] != true && !mayPreview(request, event))
        throw Refusal{404, "No such event"};
    return Reply::json({{"event", record}});
}

Reply DirectoryService::checkAccess(const Request &request) {
    Event &event = m_events[request["event"]];
    if (request.parameter("short_code") != event.code())
        throw Refusal{403, "Wrong event code"};
    return Reply::json({{"database_url", event.databaseUrl()}, {"event_secret", event.secret()}});
}

Reply DirectoryService::versionSupport(const Request &) {
    // Anything but an object, such as a posted null, brings back the built-in reply.
    if (m_state["version"].is_object())
        return Reply::json(m_state["version"]);
    return Reply::json({{"status", "supported"}, {"title", "Up to Date"}, {"message", "This version is supported."}});
}

bool DirectoryService::mayPreview(const Request &request, const Event &event) {
    // The query is tested first, so a request without "preview" is answered without looking for an
    // account.
    return request.query.contains("preview") && holds(m_accounts.signedIn(request)["organizes"], event.oid());
}

} // namespace qh::services
