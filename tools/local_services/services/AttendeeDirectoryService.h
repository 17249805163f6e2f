#pragma once

#include "services/AccountService.h"
#include "storage/Database.h"

#include <optional>

namespace qh::services {

/// Serves an event's attendee directory in pages, and deltas from a cursor. The directory is the event's made-up
/// attendees plus the accounts that attend it; each change of a person gets the next number of the event's sequence
/// and a higher generation, so a cursor is such a number.
///
/// The first reply of a download lists the URLs of its further pages in "remaining" and gives "next_sync", from which
/// the next download asks for what changed since. A page URL names its range of the sequence, so it keeps its rows
/// while the directory changes; a person changed meanwhile comes with the next delta.
///
/// The directories live in a database of their own, indexed by sequence number, so that a page costs what its rows do
/// however large the directory, and a change writes only its own row.
class AttendeeDirectoryService {
public:
    AttendeeDirectoryService(Router &router, State &state, Events &events, AccountService &accounts);

    /// A person whom the event's directory has had, as a download gives them, with "removed" saying whether it still
    /// lists them; nothing when it never had them.
    std::optional<Json> attendee(const Event &event, const std::string &ident);

private:
    Reply sync(const Request &request);
    void addControlRoutes(Router &router);

    /// The event's directory settings, with the directory made on first use.
    Json settings(const Event &event);
    void saveSettings(const std::string &event, const Json &settings);
    /// Brings the entries of the accounts in line with their membership and profiles.
    void reconcileAccounts(const Event &event);
    /// The stored entry, or a new one that is not stored yet.
    Json entryFor(const std::string &event, const std::string &ident);
    std::optional<Json> storedEntry(const std::string &event, const std::string &ident);
    /// Gives the entry the next number of the sequence and a higher generation, and stores it.
    void touch(const std::string &event, Json &entry);
    void store(const std::string &event, const Json &entry);
    /// The number of the directory's latest change; 0 before any.
    int sequence(const std::string &event);
    /// The entries changed after `since` up to `until`, in sequence order, those removed only when `withRemoved`; at
    /// most `limit` of them, or all for a negative one.
    Json entriesInSequence(const std::string &event, int since, int until, bool withRemoved, int limit);
    /// The sequence number of the `count`th such entry, or of the last when there are fewer; none when there is none.
    std::optional<int> pageEnd(const std::string &event, int since, int until, bool withRemoved, int count);
    /// Moves a directory kept in the state document, as older folders have it, into the database.
    void moveFromState();
    Json wireEntry(const Event &event, const Json &entry);
    Json profileOf(const Event &event, const Json &entry);
    void refuseUnlessAllowed(const Request &request, Event &event, bool isFirstPage);

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
    Database m_database;
};

} // namespace qh::services
