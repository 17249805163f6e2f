/*
 * Builds each event's directory record, theme and database from its profile and lays the changes
 * kept in State over them. An event's stored part holds its secret, its revision, the changed
 * fields and the deletions, and is filled once, when State does not know the event. Changes of
 * content go through putRows() and deleteRows(), which take a new revision first and stamp
 * everything they touch with it. Events settles the day, the number of sessions and the creation
 * stamp on the first run, so that later runs build the same profiles.
 */
#include "services/Events.h"

#include "http/Router.h"
#include "sample/Content.h"
#include "sample/Theme.h"
#include "storage/Files.h"

namespace qh::services {
namespace {

std::string dayText(QDate day) {
    return day.toString(Qt::ISODate).toStdString();
}

/// Packages are built on demand, so their sizes are estimates; clients take the real ones from the replies.
Json assetPackages(const std::string &origin, const std::string &oid) {
    Json packages;
    // Scale 2 gives the key "ios-2x", a size of 2400000 and, for an oid "x", the path
    // "/packages/x/ios-2x/x-assets.zip".
    for (const int scale : {1, 2, 3}) {
        const std::string size = "ios-" + std::to_string(scale) + 'x';
        const std::string folder = '/' + oid + '/' + size + '/';
        packages[size] = {{"url", origin + "/packages" + folder + oid + "-assets.zip"},
                          {"size", 1200000 * scale},
                          {"all_icon_packs_graphics_url", origin + "/icons" + folder + "icons.zip"},
                          {"all_event_themes_graphics_url", origin + "/themes" + folder + "graphics.zip"}};
    }
    return packages;
}

} // namespace

Event::Event(EventProfile profile, State &state, std::string origin, std::filesystem::path schema,
             std::string creationStamp)
    : m_profile(std::move(profile)), m_state(state), m_origin(std::move(origin)), m_schema(std::move(schema)),
      m_creationStamp(std::move(creationStamp)) {
    // A restart finds the stored part and keeps it. A new secret would change the database address
    // that clients have been given.
    if (stored().is_null()) {
        stored() = {{"revision", m_creationStamp},
                    {"secret", State::newIdentifier()},
                    {"record", Json::object()},
                    {"theme", Json::object()},
                    {"deletions", Json::array()}};
    }
}

Json Event::record() {
    // These are the defaults; stored fields are laid over them below. The database size is a guess
    // that grows with the sessions: 200 of them give 600000 + 2500 * 200 = 1100000.
    Json record = {
        {"oid", oid()},
        {"name", m_profile.name()},
        {"short_name", oid()},
        {"event_description", m_profile.tagline + '.'},
        {"time_zone", m_profile.timeZone},
        {"start_date", dayText(m_profile.firstDay)},
        {"end_date", dayText(m_profile.lastDay())},
        {"locality", m_profile.city + ", " + m_profile.country},
        {"venue", m_profile.venue},
        {"sync_url", m_origin + "/e/" + oid() + "/synchronization/aggregate/:time.js"},
        {"event_url", "https://" + oid() + ".example"},
        {"api_url", m_origin + "/client/v3/events/" + oid()},
        {"event_thumb_url", m_origin + "/icons/" + oid() + "/:size/icon.png"},
        {"database_size", 600000 + 2500 * qint64(m_profile.sessionCount)},
        {"asset_packages", assetPackages(m_origin, oid())},
        {"feeds",
         {{"common", m_origin + "/social/events/" + oid() + "/feed"},
          {"user", m_origin + "/social/events/" + oid() + "/users/:user_oid/feed"}}},
        {"features", Json::array({"updated_schedule_format", "surveys", "polls", "LiveQA"})},
        {"invite_only", 0},
        {"lf_branding", false},
        {"checkin_disabled", false},
        {"rating_disabled", false},
        {"activity_scheduling_disabled", false},
        {"inactive_limit_seconds", nullptr},
        {"published", true},
        {"is_private", !m_profile.code.empty()},
        {"is_hidden", false},
        {"last_update", m_creationStamp},
    };
    if (oid() == kSampleEventOid) {
        record["features"].push_back("game");
        record["features"].push_back("attendee_appointments");
        record["features"].push_back("attendee_messaging");
        record["features"].push_back("lead_retrieval");
        record["features"].push_back("beacon_triggers");
        // Attendees near each other see who is about, where the app's nearby switch is on.
        record["features"].push_back("proximity");
        // Attendees post to the feed and photograph the sessions.
        record["features"].push_back("internal_sharing");
        record["game_settings_url"] = m_origin + "/games/" + oid() + "/settings";
    }
    // Only top-level keys are merged, so a stored "features" replaces the whole list, with the
    // additions above.
    record.update(stored()["record"]);
    // Tested after the stored fields are in, so an event made private or hidden by changeRecord()
    // loses the default address as well.
    if (record["is_private"] != true && record["is_hidden"] != true)
        record.emplace("database_url", databaseUrl());
    return record;
}

void Event::changeRecord(const Json &fields) {
    stored()["record"].update(fields);
    // Set after the update, so a "last_update" among the given fields does not count. The
    // directory's "since" filter relies on this stamp to show the change.
    stored()["record"]["last_update"] = m_state.nextStamp();
}

std::string Event::secret() {
    return stored()["secret"];
}

std::string Event::databaseUrl() {
    return m_origin + "/databases/" + secret() + '/' + oid() + ".zip";
}

Database &Event::content() {
    if (m_content)
        return *m_content;
    const std::filesystem::path path = m_state.folder() / (oid() + ".sqlite3");
    // A database from an earlier run is used as it is, with all changes made to it since.
    if (!std::filesystem::exists(path)) {
        // The database is built under another name and renamed once complete. If the building
        // breaks off, the real name stays free and the next call starts afresh, after removing the
        // remains.
        const std::filesystem::path aside = path.string() + ".new";
        std::filesystem::remove(aside);
        {
            // The inner scope ends this Database before its file is renamed.
            Database database(aside);
            database.runScript(readFile(m_schema));
            database.inTransaction([&] { generateContent(database, m_profile, m_creationStamp); });
            // Gathers statistics for SQLite's query planner, which is of use only once the tables
            // are filled.
            database.runScript("ANALYZE");
        }
        std::filesystem::rename(aside, path);
    }
    m_content = std::make_unique<Database>(path);
    return *m_content;
}

void Event::putRows(const std::string &table, const Json &rows) {
    // One stamp for all rows, so a client sees them as a single change.
    const std::string stamp = newRevision();
    content().inTransaction([&] {
        // Each row is copied, as the stamps are added to it.
        for (Json row : rows) {
            row["updated_at"] = stamp;
            row["updated_by"] = "S";
            // A row is inserted only when the update reports none, so "created_at" is set for new
            // rows and stays as it was for the others.
            if (!content().update(table, row)) {
                row["created_at"] = stamp;
                content().insert(table, row);
            }
        }
    });
}

void Event::deleteRows(const std::string &table, const Json &oids) {
    const std::string stamp = newRevision();
    content().inTransaction([&] {
        for (const Json &oid : oids) {
            // The table's name is quoted into the statement because SQL takes bound parameters for
            // values only.
            content().run("DELETE FROM " + Database::quoted(table) + " WHERE oid = ?", {oid});
            // A deleted row leaves no trace in the table, so this note is what lets sync tell
            // clients of it. It is written even for an oid that had no row.
            stored()["deletions"].push_back(
                {{"deleted_at", stamp}, {"entity_table_name", table}, {"entity_record_oid", oid}});
        }
    });
}

Json Event::deletions(const std::string &table, const std::string &since) {
    const auto isBack = [&](const Json &oid) {
        return !content().run("SELECT 1 FROM " + Database::quoted(table) + " WHERE oid = ?", {oid}).empty();
    };
    Json found = Json::array();
    for (const Json &deletion : stored()["deletions"]) {
        // A row that was deleted and put back is left out, or clients would drop a row that
        // exists. That needs a query, so it is tested last.
        if (deletion["entity_table_name"] == table && textIn(deletion, "deleted_at") > since &&
            !isBack(deletion["entity_record_oid"]))
            found.push_back(deletion);
    }
    return found;
}

std::string Event::revision() {
    return stored()["revision"];
}

void Event::demandFullDatabase(const std::string &packagedName) {
    // The new revision is the limit: stamps before it need the whole database. Without a name, the
    // one from an earlier demand stays.
    stored()["full_database_before"] = newRevision();
    if (!packagedName.empty())
        stored()["packaged_database_name"] = packagedName;
}

std::string Event::packagedDatabaseName() {
    const std::string name = textIn(stored(), "packaged_database_name");
    return name.empty() ? oid() + ".sqlite3" : name;
}

bool Event::needsFullDatabase(const std::string &since) {
    // A client at exactly the limit is up to date. Before the first demand the limit is empty, and
    // no stamp sorts before an empty text.
    return since < textIn(stored(), "full_database_before");
}

Json Event::theme() {
    Json theme = themeOf(m_profile, m_origin);
    // Unlike the record's update, this merges nested objects key by key, so a change of one colour
    // keeps its neighbours.
    theme.merge_patch(stored()["theme"]);
    return {{"theme", theme}};
}

void Event::changeTheme(const Json &patch) {
    // A null in the patch removes the key from the stored changes, so the theme's own value shows
    // again.
    stored()["theme"].merge_patch(patch);
}

std::string Event::newRevision() {
    return stored()["revision"] = m_state.nextStamp();
}

Events::Events(State &state, const std::string &origin, const Options &options) {
    Json &sample = state["sample"];
    if (sample.is_null()) {
        const QDate today = options.today.isValid() ? options.today : todayAtSampleEvent();
        // Counted from the earlier of the two days, so the content's creation lies a week or more
        // before both.
        const QDate creationDay = std::min(today, todayAtSampleEvent()).addDays(-7);
        sample = {{"today", dayText(today)},
                  {"sessions", options.sessionCount},
                  {"created_at", stampOf(creationDay.startOfDay(Qt::UTC))}};
    }
    // Read back from State on the first run too, so every run builds its profiles from the same
    // values. Options are not consulted for them once a sample is stored.
    const QDate today = QDate::fromString(QString::fromStdString(sample["today"]), Qt::ISODate);
    // Callers hold references into this vector, so it is filled here in full and must not grow
    // afterwards.
    for (EventProfile &profile : eventProfiles(today, sample["sessions"]))
        m_events.emplace_back(std::move(profile), state, origin, options.schema, sample["created_at"]);
}

Event &Events::operator[](const std::string &oid) {
    for (Event &event : m_events) {
        if (event.oid() == oid)
            return event;
    }
    throw Refusal{404, "No such event"};
}

} // namespace qh::services
