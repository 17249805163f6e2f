#pragma once

#include "services/AccountService.h"

#include <optional>

namespace qh::services {

/// Serves an event's attendee directory in pages, and deltas from a cursor. The directory is the event's made-up
/// attendees plus the accounts that attend it; each change of a person gets the next number of the event's sequence
/// and a higher generation, so a cursor is such a number.
///
/// The first reply of a download lists the URLs of its further pages in "remaining" and gives "next_sync", from which
/// the next download asks for what changed since. A page URL names its range of the sequence, so it keeps its rows
/// while the directory changes; a person changed meanwhile comes with the next delta.
class AttendeeDirectoryService {
public:
    AttendeeDirectoryService(Router &router, State &state, Events &events, AccountService &accounts);

    /// A person whom the event's directory has had, as a download gives them, with "removed" saying whether it still
    /// lists them; nothing when it never had them.
    std::optional<Json> attendee(const Event &event, const std::string &ident);

private:
    Reply sync(const Request &request);
    void addControlRoutes(Router &router);

    /// The event's stored directory, made on first use.
    Json &directory(const Event &event);
    /// Brings the entries of the accounts in line with their membership and profiles.
    /// Answers whether it changed the directory.
    bool reconcileAccounts(Event &event);
    /// Gives the entry the next number of the sequence and a higher generation.
    void touch(Json &directory, Json &entry);
    Json &entryFor(Json &directory, const std::string &ident);
    Json wireEntry(const Event &event, const Json &entry);
    Json profileOf(const Event &event, const Json &entry);
    void refuseUnlessAllowed(const Request &request, Event &event, bool isFirstPage);
    /// The directory's entries by their sequence numbers, kept until the directory next changes, so that a page costs
    /// what its rows do and not what the whole directory does.
    std::vector<const Json *> entriesInSequence(const Event &event, const Json &directory, int since, int until);

    /// The idents of an event's directory by sequence number, as they stood at a sequence number.
    struct SequenceOrder {
        int sequence = -1;
        size_t size = 0;
        std::vector<std::pair<int, std::string>> idents;
    };
    std::map<std::string, SequenceOrder> m_orders;

    State &m_state;
    Events &m_events;
    AccountService &m_accounts;
};

} // namespace qh::services
