/*
 * Tells a client what has changed in an event's database since the date in the URL. The summary
 * gives either the address of a full database or counts for each changed table; the client can
 * then fetch changed rows and deletions table by table. The date is first turned into a stamp, and
 * only rows with a later stamp count. The control routes make the changes that these answers then
 * report.
 */
#include "services/SyncService.h"

namespace qh::services {
namespace {

/// In the order of their names.
Json syncedTables(Event &event) {
    Json names = Json::array();
    for (const Json &row : event.content().run("SELECT db_table_name AS name FROM md_entities "
                                               "WHERE NOT is_upsync AND name != 'user_groups' ORDER BY name"))
        names.push_back(row["name"]);
    return names;
}

// A table name can't be bound as an SQL parameter, so the name from the URL has to match a
// synchronized table before newAndUpdated builds it into a statement.
const std::string &requestedTable(Event &event, const Request &request) {
    if (!holds(syncedTables(event), request["table"]))
        throw Refusal{404, "No such table"};
    return request["table"];
}

// Applies withOrigin to the finished text of the body, so no row or column has to be handled on
// its own.
Reply rowsReply(const Event &event, const Json &rows) {
    Reply reply = Reply::json(rows);
    reply.body = event.withOrigin(std::move(reply.body));
    return reply;
}

} // namespace

SyncService::SyncService(Router &router, Events &events) : m_events(events) {
    router.add("GET", "/e/{event}/synchronization/aggregate/{since}.js", this, &SyncService::summary);
    router.add("GET", "/e/{event}/{table}/new_and_updated/{since}.js", this, &SyncService::newAndUpdated);
    router.add("GET", "/e/{event}/{table}/deleted/{since}.js", this, &SyncService::deleted);
    router.add("GET", "/api/client/events/{event}/theme",
               [this](const Request &request) { return Reply::json(m_events[request["event"]].theme()); });
    addControlRoutes(router);
}

Reply SyncService::summary(const Request &request) {
    Event &event = m_events[request["event"]];
    const std::string since = stampOfUrlDate(request["since"]);
    // Here the answer is an object instead of an array of counts, and no table is counted.
    if (event.needsFullDatabase(since))
        return Reply::json({{"full_database", event.databaseUrl()}});

    Json counts = Json::array();
    for (const std::string table : syncedTables(event)) {
        // Both uses of ?1 take the one bound stamp. total() gives 0.0 when no row matches, where
        // sum() would give null and the conversion to int below would throw.
        const Json changed = event.content().run("SELECT count(*) AS rows, total(created_at > ?1) AS added FROM " +
                                                     Database::quoted(table) + " WHERE updated_at > ?1",
                                                 {since})[0];
        // New rows also have a late updated_at, so they are subtracted again below: with 5 changed
        // rows of which 2 were created after the stamp, new_count is 2 and updated_count is 3.
        const int rows = changed["rows"], added = changed["added"];
        const size_t deleted = event.deletions(table, since).size();
        // Tables without changes are left out, so an empty array means that there is nothing to
        // fetch.
        if (rows == 0 && deleted == 0)
            continue;
        counts.push_back({{"sync_row_count",
                           {{"table_name", table},
                            {"new_count", std::to_string(added)},
                            {"updated_count", std::to_string(rows - added)},
                            {"deleted_count", std::to_string(deleted)}}}});
    }
    return Reply::json(counts);
}

Reply SyncService::newAndUpdated(const Request &request) {
    Event &event = m_events[request["event"]];
    const std::string table = Database::quoted(requestedTable(event, request));
    return rowsReply(event, event.content().run("SELECT * FROM " + table + " WHERE updated_at > ? ORDER BY updated_at",
                                                {stampOfUrlDate(request["since"])}));
}

Reply SyncService::deleted(const Request &request) {
    Event &event = m_events[request["event"]];
    Json items = Json::array();
    for (const Json &deletion : event.deletions(requestedTable(event, request), stampOfUrlDate(request["since"])))
        items.push_back({{"deleted_item", deletion}});
    return Reply::json(items);
}

void SyncService::addControlRoutes(Router &router) {
    // The handler outlives this call, so it holds its own copy of the change; a reference would
    // dangle once the routes are added. Each change answers with an empty reply unless it throws.
    const auto addChange = [&](const std::string &name, std::function<void(Event &, const Request &)> change) {
        router.add("POST", "/control/events/{event}/" + name, [this, change](const Request &request) {
            change(m_events[request["event"]], request);
            return Reply::json();
        });
    };
    addChange("put/{table}", [](Event &event, const Request &request) {
        event.putRows(requestedTable(event, request), request.body.at("rows"));
    });
    addChange("delete/{table}", [](Event &event, const Request &request) {
        event.deleteRows(requestedTable(event, request), request.body.at("oids"));
    });
    addChange("full_database", [](Event &event, const Request &request) {
        event.demandFullDatabase(request.body.value("packaged_name", std::string()));
    });
    addChange("theme", [](Event &event, const Request &request) { event.changeTheme(request.body); });

    router.add("POST", "/control/events/{event}/query", [this](const Request &request) {
        Event &event = m_events[request["event"]];
        return rowsReply(event, event.content().run(request.required("sql")));
    });
}

} // namespace qh::services
