/*
 * Serves each event's attendee directory as a full or incremental download out of an SQLite file
 * of its own. Each change of an entry gives it the next sequence number of its event, so a client
 * that has seen everything up to N asks only for what lies above N. A sync checks the token, sets
 * the directory up if need be, brings the accounts' entries up to date, and then answers with the
 * first page and the addresses of the others. Entries hold flags, counters and overriding fields;
 * the rest of a profile is put together when it is sent. `settings` has to run before an event's
 * entries are read, since it creates them for the sample event.
 */
#include "services/AttendeeDirectoryService.h"

#include "sample/Attendees.h"
#include "storage/Files.h"

#include <algorithm>
#include <utility>

namespace qh::services {
namespace {

constexpr int kDefaultPageSize = 100;
constexpr char kFileName[] = "attendee_directory.sqlite3";

/// An entry is kept whole as JSON; its sequence number and whether it is removed are columns too, which the index
/// holds, so that a page is found and the pages after it are counted without reading their entries.
constexpr char kSchema[] = R"(
CREATE TABLE IF NOT EXISTS directories (event TEXT PRIMARY KEY, settings TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS entries (event TEXT NOT NULL, ident TEXT NOT NULL, sequence INTEGER NOT NULL,
                                    removed INTEGER NOT NULL, entry TEXT NOT NULL, PRIMARY KEY (event, ident));
CREATE INDEX IF NOT EXISTS entries_in_sequence ON entries (event, sequence, removed);
)";

// A plain dump() throws on text that is not valid UTF-8; this one puts a replacement character in
// its place, so a single bad name cannot stop an entry from being stored.
std::string textOf(const Json &value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A missing or empty parameter counts as 0, which for "since" means a download from nothing. stoi
// throws for "abc" as well as for a number too large for an int, and both become a 400.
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
    : m_state(state), m_events(events), m_accounts(accounts), m_database(state.folder() / kFileName) {
    // The tables must exist before the move below writes to them. The script can run at each start
    // because it creates only what is not there.
    m_database.runScript(kSchema);
    moveFromState();
    router.add("GET", "/attendee_directory/{event}/sync", this, &AttendeeDirectoryService::sync);
    addControlRoutes(router);
}

void AttendeeDirectoryService::moveFromState() {
    const Json former = m_state.take("attendee_directory");
    if (!former.is_object())
        return;
    m_database.inTransaction([&] {
        for (const auto &[event, stored] : former.items()) {
            const Json entries = stored.value("entries", Json::object());
            // Entries are stored as they are and not touched, so they keep their sequence numbers
            // and a client's earlier "since" still fits.
            for (const auto &[ident, entry] : entries.items())
                store(event, entry);
            Json kept = stored;
            kept.erase("entries");
            // The entries' own numbers say how far the sequence has come.
            kept.erase("sequence");
            saveSettings(event, kept);
        }
    });
}

// The first question about an event creates its directory; later ones return the stored row. For
// the sample event this also makes the sample attendees, "a1" onwards.
Json AttendeeDirectoryService::settings(const Event &event) {
    const Json rows = m_database.run("SELECT settings FROM directories WHERE event = ?", {event.oid()});
    if (!rows.empty())
        return Json::parse(rows[0]["settings"].get<std::string>());
    Json made = {{"search_view", "full"}, {"page_size", kDefaultPageSize}, {"preparing", 0}, {"next_number", 1}};
    // The row in directories is the sign that an event has been set up. Writing it in one
    // transaction with the attendees keeps an interrupted start from leaving a row with only some
    // of them.
    m_database.inTransaction([&] {
        if (event.oid() == kSampleEventOid) {
            for (int number = 1; number <= kSampleAttendeeCount; ++number) {
                Json entry = entryFor(event.oid(), "a" + std::to_string(number));
                entry["number"] = number;
                touch(event.oid(), entry);
            }
            // The numbers up to the count are taken, so the next made-up person gets the one after
            // it.
            made["next_number"] = kSampleAttendeeCount + 1;
        }
        saveSettings(event.oid(), made);
    });
    return made;
}

// The whole row is replaced, so the caller must pass all the settings and not just the changed
// ones.
void AttendeeDirectoryService::saveSettings(const std::string &event, const Json &settings) {
    m_database.run("INSERT OR REPLACE INTO directories (event, settings) VALUES (?, ?)", {event, textOf(settings)});
}

std::optional<Json> AttendeeDirectoryService::storedEntry(const std::string &event, const std::string &ident) {
    const Json rows = m_database.run("SELECT entry FROM entries WHERE event = ? AND ident = ?", {event, ident});
    if (rows.empty())
        return std::nullopt;
    return Json::parse(rows[0]["entry"].get<std::string>());
}

// A new entry is only returned, not stored, and has no sequence yet. It has to go through `touch`,
// because `store` throws for an entry without one. Its generation starts at 0, so that first touch
// makes it 1.
Json AttendeeDirectoryService::entryFor(const std::string &event, const std::string &ident) {
    if (std::optional<Json> stored = storedEntry(event, ident))
        return std::move(*stored);
    return {{"ident", ident},   {"generation", 0},           {"visible", true},
            {"removed", false}, {"profile", Json::object()}, {"created_at", stampOf(QDateTime::currentDateTimeUtc())}};
}

// The highest number in use, or 0 for an event without entries. Removed entries count as well,
// since their rows stay.
int AttendeeDirectoryService::sequence(const std::string &event) {
    const Json rows =
        m_database.run("SELECT sequence FROM entries WHERE event = ? ORDER BY sequence DESC LIMIT 1", {event});
    return rows.empty() ? 0 : rows[0]["sequence"].get<int>();
}

// Touching moves an entry to the end of the sequence. If the highest number is 250 and the entry
// had 7, it gets 251 and nothing has 7 any more, so gaps are normal. A client that has seen up to
// 250 then receives it. The generation counts the changes of this one entry.
void AttendeeDirectoryService::touch(const std::string &event, Json &entry) {
    entry["sequence"] = sequence(event) + 1;
    entry["generation"] = entry["generation"].get<int>() + 1;
    entry["updated_at"] = stampOf(QDateTime::currentDateTimeUtc());
    store(event, entry);
}

// Event and ident form the primary key, so an older version of the entry is replaced. The sequence
// and removed columns repeat what the JSON says; writing both in this one place keeps them in
// agreement.
void AttendeeDirectoryService::store(const std::string &event, const Json &entry) {
    m_database.run("INSERT OR REPLACE INTO entries (event, ident, sequence, removed, entry) VALUES (?, ?, ?, ?, ?)",
                   {event, entry.at("ident"), entry.at("sequence"), entry.value("removed", false), textOf(entry)});
}

// The range excludes `since` and includes `until`, so pages that share a bound neither overlap nor
// leave a gap. "removed <= ?" with 0 lets through only those present, with 1 also the removed
// ones. A limit of -1 means no limit to SQLite.
Json AttendeeDirectoryService::entriesInSequence(const std::string &event, int since, int until, bool withRemoved,
                                                 int limit) {
    Json entries = Json::array();
    for (const Json &row : m_database.run("SELECT entry FROM entries WHERE event = ? AND sequence > ? AND sequence <= "
                                          "? AND removed <= ? ORDER BY sequence LIMIT ?",
                                          {event, since, until, withRemoved, limit}))
        entries.push_back(Json::parse(row["entry"].get<std::string>()));
    return entries;
}

// Finds the sequence number at which a page of `count` entries ends. With entries 101 to 250 and a
// count of 100, the offset of 99 gives 200. After 200 only 50 are left, so the first query finds
// nothing and the second gives the last, 250. After 250 both are empty and there is no further
// page. The count must be at least 1.
std::optional<int> AttendeeDirectoryService::pageEnd(const std::string &event, int since, int until, bool withRemoved,
                                                     int count) {
    Json rows = m_database.run("SELECT sequence FROM entries WHERE event = ? AND sequence > ? AND sequence <= ? AND "
                               "removed <= ? ORDER BY sequence LIMIT 1 OFFSET ?",
                               {event, since, until, withRemoved, count - 1});
    if (rows.empty())
        rows = m_database.run("SELECT sequence FROM entries WHERE event = ? AND sequence > ? AND sequence <= ? AND "
                              "removed <= ? ORDER BY sequence DESC LIMIT 1",
                              {event, since, until, withRemoved});
    if (rows.empty())
        return std::nullopt;
    return rows[0]["sequence"].get<int>();
}

// Compares each account with its entry and touches those that differ, which is how a change of an
// account reaches the next download. For these entries "removed" and "visible" follow the account.
void AttendeeDirectoryService::reconcileAccounts(const Event &event) {
    for (const Json &account : m_state["accounts"]) {
        const std::string ident = account["ident"];
        const bool isMember = holds(account["events"], event.oid()) && !holds(account["blocked"], event.oid());
        std::optional<Json> stored = storedEntry(event.oid(), ident);
        // An account that was never in the directory gets no entry. One that has left keeps its
        // entry, marked as removed, so that clients can be told.
        if (!isMember && !stored)
            continue;
        Json entry = stored ? std::move(*stored) : entryFor(event.oid(), ident);
        Json shown = Json::object();
        for (const char *key :
             {"first_name", "last_name", "suffix", "email", "job_title", "organization_name", "avatar", "is_public"})
            shown[key] = account.value(key, Json());
        // The digest stands for the account's shown fields, so a new job title is noticed without
        // a second copy of the profile in the entry.
        const Json wanted = {{"account", true},
                             {"removed", !isMember},
                             {"visible", !holds(account.value("hidden", Json::array()), event.oid())},
                             {"digest", digest(shown.dump())}};
        bool isChanged = false;
        for (const auto &[key, value] : wanted.items()) {
            // A new entry has no "account" or "digest" yet; reading them gives null, which
            // differs, so it counts as changed.
            isChanged |= entry[key] != value;
            entry[key] = value;
        }
        // Touching unchanged entries too would give every account a new number on each sync and
        // send them all again each time.
        if (isChanged)
            touch(event.oid(), entry);
    }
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
        // People without an account are made from their number. An entry added under an ident of
        // its own has none and starts from the sample person with number 1.
        profile = sampleAttendeeProfile(entry.value("number", 1));
        profile["display_email"] = profile["email"];
        // The portrait number only serves to form the address: 3 leads to "portrait-3.jpg" among
        // the sample event's assets. It is dropped afterwards and not sent.
        if (profile.contains("portrait"))
            profile["avatar_url"] = event.origin() + "/assets/events/" + kSampleEventOid + "/ios-2x/portrait-" +
                                    std::to_string(profile["portrait"].get<int>()) + ".jpg";
        profile.erase("portrait");
    }
    // Fields stored with the entry come last, so they override those of the account or the sample
    // person.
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
        // The date takes up the first ten characters, so index 10 is the space before the time.
        // "09:30:00.000" then follows a "T" and ends in "Z".
        std::string stamp = wire[key];
        stamp[10] = 'T';
        wire[key] = stamp + 'Z';
    }
    // For someone who has left, the client gets the ident, counters and times but no profile.
    // Returning here also avoids putting a profile together for nothing.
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
    // The profile is moved only now, since the sort key, organization and job title above were
    // read from it.
    wire["profile"] = std::move(profile);
    return wire;
}

std::optional<Json> AttendeeDirectoryService::attendee(const Event &event, const std::string &ident) {
    settings(event);
    const std::optional<Json> found = storedEntry(event.oid(), ident);
    if (!found)
        return std::nullopt;
    // A removed entry would come out without its profile, so the copy is marked as present to get
    // the full form, and the true flag is put back after. Unlike the entries of a sync, the result
    // therefore always has "removed".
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
    // The directory's token comes in a header, while the account service looks for a parameter. A
    // copy of the request carries it over and keeps the captured event, against which the token's
    // limit is checked.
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
    // Only the addresses handed out for further pages have "until", so its absence marks the start
    // of a download.
    const bool isPage = request.query.contains("until");
    refuseUnlessAllowed(request, event, !isPage);
    // The directory is not in the state document, which a download would otherwise have written out anew.
    m_state.leftUntouched();
    Json stored = settings(event);
    reconcileAccounts(event);
    // Counts down by one per request: with 2, two requests get 202 and the third gets the
    // directory. Follow-up pages count too.
    if (const int preparing = stored["preparing"]; preparing > 0) {
        stored["preparing"] = preparing - 1;
        saveSettings(event.oid(), stored);
        return Reply::json(Json::object(), 202);
    }

    // A download from nothing needs no word of those who have left.
    const int since = numberParameter(request, "since");
    // Further pages of a full download start above 0, so they need "full=1" to go on leaving out
    // the removed entries.
    const bool isFull = since == 0 || request.parameter("full") == "1";
    // The upper bound is fixed when the download starts and handed on through the page addresses.
    // An entry that changes meanwhile moves above it and arrives with the next sync.
    const int until = isPage ? numberParameter(request, "until") : sequence(event.oid());
    // A page size of 0 or less would give empty pages and a negative offset, so at least one entry
    // is always asked for.
    const int pageSize = std::max(1, stored["page_size"].get<int>());
    const Json changed = entriesInSequence(event.oid(), since, until, !isFull, isPage ? -1 : pageSize);
    Json attendees = Json::array();
    for (const Json &entry : changed)
        attendees.push_back(wireEntry(event, entry));
    Json reply = {{"search_view", stored["search_view"]}};
    reply["attendees"] = std::move(attendees);
    if (isPage)
        return Reply::json(reply);

    // The further pages, each of as many as a page holds; only their ends are read.
    Json remaining = Json::array();
    // With 250 entries and a page size of 100, a full download sends 1 to 100 here and lists the
    // pages "since=100&until=200" and "since=200&until=250". When nothing has changed, starting at
    // `until` leaves no range to search and the list stays empty.
    int after = changed.empty() ? until : changed.back().at("sequence").get<int>();
    while (const std::optional<int> end = pageEnd(event.oid(), after, until, !isFull, pageSize)) {
        remaining.push_back(syncPath(event) + "?since=" + std::to_string(after) + "&until=" + std::to_string(*end) +
                            (isFull ? "&full=1" : ""));
        after = *end;
    }
    reply["remaining"] = remaining;
    // The next sync starts from the fixed bound and not from the last entry sent, so nothing that
    // the pages cover is asked for twice.
    reply["next_sync"] = event.origin() + syncPath(event) + "?since=" + std::to_string(until);
    return Reply::json(reply);
}

void AttendeeDirectoryService::addControlRoutes(Router &router) {
    const std::string base = "/control/attendee_directory/{event}";
    // "preparing": how many requests to answer with 202; "search_view"; "page_size".
    router.add("POST", base, [this](const Request &request) {
        const Event &event = m_events[request["event"]];
        Json stored = settings(event);
        for (const char *key : {"preparing", "search_view", "page_size"}) {
            // Just these three keys are taken from the body, so a request cannot move
            // "next_number" and cause idents to be used again.
            if (request.body.contains(key))
                stored[key] = request.body[key];
        }
        saveSettings(event.oid(), stored);
        m_state.leftUntouched();
        return Reply::json();
    });
    // {"count": N} adds N more made-up people; {"attendees": [...]} adds or changes people by "ident", with profile
    // fields and "visible". Each gets a new generation.
    router.add("POST", base + "/attendees", [this](const Request &request) {
        const Event &event = m_events[request["event"]];
        Json stored = settings(event);
        Json idents = Json::array();
        // Takes the next free number: 251 gives the ident "a251" and leaves 252. The counter
        // changes only in memory here and is saved at the end of the transaction, together with
        // the people it was used for.
        const auto madeUp = [&] {
            const int number = stored["next_number"];
            stored["next_number"] = number + 1;
            Json entry = entryFor(event.oid(), "a" + std::to_string(number));
            entry["number"] = number;
            return entry;
        };
        m_database.inTransaction([&] {
            for (int count = request.body.value("count", 0); count > 0; --count) {
                Json entry = madeUp();
                touch(event.oid(), entry);
                idents.push_back(entry["ident"]);
            }
            for (const Json &change : request.body.value("attendees", Json::array())) {
                const std::string ident = textIn(change, "ident");
                // Without an ident the change describes a new made-up person. With a known one the
                // stored entry is loaded, so profile fields that the change does not mention are
                // kept.
                Json entry = ident.empty() ? madeUp() : entryFor(event.oid(), ident);
                for (const auto &[key, value] : change.items()) {
                    if (key == "visible")
                        entry["visible"] = value;
                    else if (key != "ident")
                        entry["profile"][key] = value;
                }
                // Adding someone who was removed brings them back under the same ident, with a
                // higher generation.
                entry["removed"] = false;
                touch(event.oid(), entry);
                idents.push_back(entry["ident"]);
            }
            saveSettings(event.oid(), stored);
        });
        m_state.leftUntouched();
        return Reply::json({{"idents", idents}});
    });
    router.add("DELETE", base + "/attendees/{ident}", [this](const Request &request) {
        const Event &event = m_events[request["event"]];
        // Sets the directory up if this is the first request for the event, so that a sample
        // attendee can be found and removed right away.
        settings(event);
        std::optional<Json> entry = storedEntry(event.oid(), request["ident"]);
        if (!entry)
            throw Refusal{404, "No such attendee"};
        (*entry)["removed"] = true;
        // The row stays and gets a new sequence number; deleting it would leave nothing from which
        // later syncs could tell clients that the person has left.
        touch(event.oid(), *entry);
        m_state.leftUntouched();
        return Reply::json();
    });
}

} // namespace qh::services
