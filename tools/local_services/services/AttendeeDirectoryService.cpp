#include "services/AttendeeDirectoryService.h"

#include "sample/Attendees.h"
#include "storage/Files.h"

#include <algorithm>
#include <utility>

namespace qh::services {
namespace {

constexpr int kDefaultPageSize = 100;

int numberParameter(const Request &request, const std::string &name) {
    const std::string text = request.parameter(name);
    try {
        return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception &) {
        throw Refusal{400, name + " must be a number"};
    }
}

std::string syncPath(const Event &event) {
    return "/attendee_directory/" + event.oid() + "/sync";
}

} // namespace

AttendeeDirectoryService::AttendeeDirectoryService(Router &router, State &state, Events &events,
                                                   AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    router.add("GET", "/attendee_directory/{event}/sync", this, &AttendeeDirectoryService::sync);
    addControlRoutes(router);
}

Json &AttendeeDirectoryService::directory(const Event &event) {
    Json &stored = m_state["attendee_directory"][event.oid()];
    if (stored.is_null()) {
        stored = {{"sequence", 0},         {"entries", Json::object()},
                  {"search_view", "full"}, {"page_size", kDefaultPageSize},
                  {"preparing", 0},        {"next_number", 1}};
        if (event.oid() == kSampleEventOid) {
            for (int number = 1; number <= kSampleAttendeeCount; ++number) {
                Json &entry = entryFor(stored, "a" + std::to_string(number));
                entry["number"] = number;
                touch(stored, entry);
            }
            stored["next_number"] = kSampleAttendeeCount + 1;
        }
    }
    return stored;
}

Json &AttendeeDirectoryService::entryFor(Json &directory, const std::string &ident) {
    Json &entry = directory["entries"][ident];
    if (entry.is_null())
        entry = {
            {"ident", ident},   {"generation", 0},           {"visible", true},
            {"removed", false}, {"profile", Json::object()}, {"created_at", stampOf(QDateTime::currentDateTimeUtc())}};
    return entry;
}

void AttendeeDirectoryService::touch(Json &directory, Json &entry) {
    const int sequence = directory["sequence"].get<int>() + 1;
    directory["sequence"] = sequence;
    entry["sequence"] = sequence;
    entry["generation"] = entry["generation"].get<int>() + 1;
    entry["updated_at"] = stampOf(QDateTime::currentDateTimeUtc());
}

bool AttendeeDirectoryService::reconcileAccounts(Event &event) {
    Json &stored = directory(event);
    bool isDirectoryChanged = false;
    for (const Json &account : m_state["accounts"]) {
        const std::string ident = account["ident"];
        const bool isMember = holds(account["events"], event.oid()) && !holds(account["blocked"], event.oid());
        if (!isMember && !stored["entries"].contains(ident))
            continue;
        Json &entry = entryFor(stored, ident);
        Json shown = Json::object();
        for (const char *key :
             {"first_name", "last_name", "suffix", "email", "job_title", "organization_name", "avatar", "is_public"})
            shown[key] = account.value(key, Json());
        const Json wanted = {{"account", true},
                             {"removed", !isMember},
                             {"visible", !holds(account.value("hidden", Json::array()), event.oid())},
                             {"digest", digest(shown.dump())}};
        bool isChanged = false;
        for (const auto &[key, value] : wanted.items()) {
            isChanged |= entry[key] != value;
            entry[key] = value;
        }
        if (isChanged)
            touch(stored, entry);
        isDirectoryChanged |= isChanged;
    }
    return isDirectoryChanged;
}

Json AttendeeDirectoryService::profileOf(const Event &event, const Json &entry) {
    Json profile;
    if (entry.value("account", false)) {
        const Json &account = m_accounts.account(entry["ident"]);
        profile = {{"first_name", account["first_name"]}, {"last_name", account["last_name"]},
                   {"suffix", textIn(account, "suffix")}, {"email", account["email"]},
                   {"display_email", account["email"]},   {"organization_name", account["organization_name"]},
                   {"job_title", account["job_title"]},   {"avatar_url", m_accounts.avatarUrl(account)}};
    } else {
        profile = sampleAttendeeProfile(entry.value("number", 1));
        profile["display_email"] = profile["email"];
        if (profile.contains("portrait"))
            profile["avatar_url"] = event.origin() + "/assets/events/" + kSampleEventOid + "/ios-2x/portrait-" +
                                    std::to_string(profile["portrait"].get<int>()) + ".jpg";
        profile.erase("portrait");
    }
    profile.update(entry["profile"]);
    return profile;
}

Json AttendeeDirectoryService::wireEntry(const Event &event, const Json &entry) {
    const std::string ident = entry["ident"];
    Json wire = {{"ident", ident},
                 {"oid", "attendee-" + ident},
                 {"generation", entry["generation"]},
                 {"created_at", entry["created_at"]},
                 {"updated_at", entry["updated_at"]}};
    // Stored stamps are "yyyy-MM-dd HH:mm:ss.SSS"; the directory speaks ISO 8601 in UTC.
    for (const char *key : {"created_at", "updated_at"}) {
        std::string stamp = wire[key];
        stamp[10] = 'T';
        wire[key] = stamp + 'Z';
    }
    if (entry["removed"] == true) {
        wire["removed"] = true;
        return wire;
    }
    Json profile = profileOf(event, entry);
    // Attendees with an account chat under their user oid, as the chat service names them.
    const bool hasAccount = entry.value("account", false);
    wire.update({{"contact_id", "contact-" + ident},
                 {"messaging_id", hasAccount ? "user-" + ident : "messaging-" + ident},
                 {"sort_key", textIn(profile, "last_name") + ' ' + textIn(profile, "first_name")},
                 {"is_public", hasAccount ? m_accounts.account(ident)["is_public"] : Json(true)},
                 {"messaging_activated", hasAccount},
                 {"is_confirmed", true},
                 {"visible", entry["visible"]},
                 {"organization_name", std::as_const(profile)["organization_name"]},
                 {"job_title", std::as_const(profile)["job_title"]}});
    wire["profile"] = std::move(profile);
    return wire;
}

std::optional<Json> AttendeeDirectoryService::attendee(const Event &event, const std::string &ident) {
    const Json &entries = directory(event)["entries"];
    const auto found = entries.find(ident);
    if (found == entries.end())
        return std::nullopt;
    Json entry = *found;
    entry["removed"] = false;
    Json wire = wireEntry(event, entry);
    wire["removed"] = found->at("removed");
    return wire;
}

void AttendeeDirectoryService::refuseUnlessAllowed(const Request &request, Event &event, bool isFirstPage) {
    const std::string token = request.header("access-token");
    if (token.empty())
        throw Refusal{401, "The directory is for signed-in attendees"};
    Request asAccount = request;
    asAccount.query["access_token"] = token;
    const Json &user = m_accounts.signedInToEvent(asAccount);
    if (!holds(user["events"], event.oid()) || holds(user["blocked"], event.oid()))
        throw Refusal{403, "Not an attendee of this event"};
    // A private event's directory opens with the secret that its code bought; the pages of a download follow on.
    if (isFirstPage && !event.profile().code.empty() && request.parameter("secret") != event.secret())
        throw Refusal{403, "This event is private"};
}

Reply AttendeeDirectoryService::sync(const Request &request) {
    Event &event = m_events[request["event"]];
    const bool isPage = request.query.contains("until");
    refuseUnlessAllowed(request, event, !isPage);
    const bool wasStored = m_state["attendee_directory"].contains(event.oid());
    const bool isChanged = reconcileAccounts(event) || !wasStored;
    Json &stored = directory(event);
    if (const int preparing = stored["preparing"]; preparing > 0) {
        stored["preparing"] = preparing - 1;
        return Reply::json(Json::object(), 202);
    }

    // A download from nothing needs no word of those who have left.
    const int since = numberParameter(request, "since");
    const bool isFull = since == 0 || request.parameter("full") == "1";
    const int until = isPage ? numberParameter(request, "until") : stored["sequence"].get<int>();
    std::vector<const Json *> changed;
    for (const Json *entry : entriesInSequence(event, stored, since, until)) {
        if (!(isFull && entry->at("removed") == true))
            changed.push_back(entry);
    }

    const size_t pageSize = std::max(1, stored["page_size"].get<int>());
    const size_t shown = isPage ? changed.size() : std::min(changed.size(), pageSize);
    Json attendees = Json::array();
    for (size_t index = 0; index < shown; ++index)
        attendees.push_back(wireEntry(event, *changed[index]));
    // Left as it was, the directory need not be written out again: a download would have it written a page a time.
    if (!isChanged)
        m_state.leftUntouched();
    Json reply = {{"search_view", stored["search_view"]}};
    reply["attendees"] = std::move(attendees);
    if (isPage)
        return Reply::json(reply);

    Json remaining = Json::array();
    for (size_t start = shown; start < changed.size(); start += pageSize) {
        const size_t end = std::min(changed.size(), start + pageSize);
        remaining.push_back(syncPath(event) + "?since=" + changed[start - 1]->at("sequence").dump() +
                            "&until=" + changed[end - 1]->at("sequence").dump() + (isFull ? "&full=1" : ""));
    }
    reply["remaining"] = remaining;
    reply["next_sync"] = event.origin() + syncPath(event) + "?since=" + std::to_string(until);
    return Reply::json(reply);
}

std::vector<const Json *> AttendeeDirectoryService::entriesInSequence(const Event &event, const Json &directory,
                                                                      int since, int until) {
    const Json &entries = directory.at("entries");
    SequenceOrder &order = m_orders[event.oid()];
    const int sequence = directory.at("sequence");
    if (order.sequence != sequence || order.size != entries.size()) {
        order.idents.clear();
        for (const auto &[ident, entry] : entries.items())
            order.idents.emplace_back(entry.at("sequence").get<int>(), ident);
        std::ranges::sort(order.idents);
        order.sequence = sequence;
        order.size = entries.size();
    }
    std::vector<const Json *> found;
    for (auto entry = std::ranges::lower_bound(order.idents, std::pair(since + 1, std::string()));
         entry != order.idents.end() && entry->first <= until; ++entry) {
        if (const auto stored = entries.find(entry->second); stored != entries.end())
            found.push_back(&*stored);
    }
    return found;
}

void AttendeeDirectoryService::addControlRoutes(Router &router) {
    const std::string base = "/control/attendee_directory/{event}";
    // "preparing": how many requests to answer with 202; "search_view"; "page_size".
    router.add("POST", base, [this](const Request &request) {
        Json &stored = directory(m_events[request["event"]]);
        for (const char *key : {"preparing", "search_view", "page_size"}) {
            if (request.body.contains(key))
                stored[key] = request.body[key];
        }
        return Reply::json();
    });
    // {"count": N} adds N more made-up people; {"attendees": [...]} adds or changes people by "ident", with profile
    // fields and "visible". Each gets a new generation.
    router.add("POST", base + "/attendees", [this](const Request &request) {
        Json &stored = directory(m_events[request["event"]]);
        Json idents = Json::array();
        const auto addMadeUp = [&]() -> Json & {
            const int number = stored["next_number"];
            stored["next_number"] = number + 1;
            Json &entry = entryFor(stored, "a" + std::to_string(number));
            entry["number"] = number;
            return entry;
        };
        for (int count = request.body.value("count", 0); count > 0; --count) {
            Json &entry = addMadeUp();
            touch(stored, entry);
            idents.push_back(entry["ident"]);
        }
        for (const Json &change : request.body.value("attendees", Json::array())) {
            const std::string ident = textIn(change, "ident");
            Json &entry = ident.empty() ? addMadeUp() : entryFor(stored, ident);
            for (const auto &[key, value] : change.items()) {
                if (key == "visible")
                    entry["visible"] = value;
                else if (key != "ident")
                    entry["profile"][key] = value;
            }
            entry["removed"] = false;
            touch(stored, entry);
            idents.push_back(entry["ident"]);
        }
        return Reply::json({{"idents", idents}});
    });
    router.add("DELETE", base + "/attendees/{ident}", [this](const Request &request) {
        Json &stored = directory(m_events[request["event"]]);
        if (!stored["entries"].contains(request["ident"]))
            throw Refusal{404, "No such attendee"};
        Json &entry = stored["entries"][request["ident"]];
        entry["removed"] = true;
        touch(stored, entry);
        return Reply::json();
    });
}

} // namespace qh::services
