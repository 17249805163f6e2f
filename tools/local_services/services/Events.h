#pragma once

#include "sample/EventProfile.h"
#include "storage/Database.h"
#include "storage/State.h"

#include <memory>

namespace qh::services {

/// One event as the organiser keeps it: its directory record and its content, with the history that sync needs.
class Event {
public:
    Event(EventProfile profile, State &state, std::string origin, std::filesystem::path schema,
          std::string creationStamp);

    const EventProfile &profile() const { return m_profile; }
    const std::string &oid() const { return m_profile.oid; }
    const std::string &origin() const { return m_origin; }
    std::string withOrigin(std::string text) const { return replaced(std::move(text), kOriginMark, m_origin); }

    /// The directory record. That of a private or hidden event does not say where the database is.
    Json record();
    void changeRecord(const Json &fields);
    /// What opens the event when it is private, and finds it when it is hidden.
    std::string code() const { return m_profile.code.empty() ? oid() : m_profile.code; }
    /// What the code buys. It is part of the database's address.
    std::string secret();
    std::string databaseUrl();

    /// Generated on first use.
    Database &content();
    /// Inserts the rows, or sets their given columns, as one change.
    void putRows(const std::string &table, const Json &rows);
    void deleteRows(const std::string &table, const Json &oids);
    /// The deletions in a table after a stamp, oldest first.
    Json deletions(const std::string &table, const std::string &since);
    /// The stamp of the last change of content.
    std::string revision();

    /// Makes every client that is not newer than now take the whole database, named in its package as given.
    void demandFullDatabase(const std::string &packagedName = {});
    bool needsFullDatabase(const std::string &since);
    /// The name of the database file in the event's package: the oid and ".sqlite3" unless a replacement named another.
    std::string packagedDatabaseName();

    /// The theme, with ":size" in its paths and addresses.
    Json theme();
    void changeTheme(const Json &patch);

private:
    Json &stored() { return m_state["events"][oid()]; }
    std::string newRevision();

    EventProfile m_profile;
    State &m_state;
    std::string m_origin;
    std::filesystem::path m_schema;
    std::string m_creationStamp;
    std::unique_ptr<Database> m_content;
};

class Events {
public:
    /// Size and day count only for a new data folder; later runs keep them, as clients hold the content.
    struct Options {
        std::filesystem::path schema;
        int sessionCount;
        QDate today; ///< Invalid for the real day.
    };

    Events(State &state, const std::string &origin, const Options &options);

    std::vector<Event> &all() { return m_events; }
    /// Refuses the request when there is no such event.
    Event &operator[](const std::string &oid);

private:
    std::vector<Event> m_events;
};

} // namespace qh::services
