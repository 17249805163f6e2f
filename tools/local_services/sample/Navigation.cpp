/*
 * Writes the rows behind an event's navigation: the menu entries, the entries of the list named
 * Info, and the script templates of the multi-level lists. Routes and templates meet by name: a
 * route from listRoute carries a list name, and writeListTemplates stores a row with that name and
 * level 1. The templates are JavaScript text joined from shared row bodies, so the C++ build does
 * not check them. writeNavigation runs the three writers in turn, and the only thing they share is
 * the ContentWriter.
 */
#include "sample/ContentWriter.h"

namespace qh::services {
namespace {

// One entry of the menu. The name is only part of the row's key, while the title is what goes into
// display_name.
struct LaunchItem {
    const char *name;
    const char *title;
    const char *icon;
    std::string url;
    bool needsSignIn = false;
};

// The name goes into the route unescaped, so it has to be text that needs no URL encoding. It also
// has to equal a list name in writeListTemplates: Rooms, for instance, leads to the template with
// list Rooms and level 1.
std::string listRoute(const std::string &name) {
    return "kv://multilevelList/?listName=" + name + "&listLevel=1";
}

/// The side menu lists My Schedule among the user's own items, and the schedule has it as a tab.
void writeLaunchItems(ContentWriter &writer) {
    // The order here is the order of the sequence numbers. Each name becomes a row key with
    // launch- in front, so renaming the lounge also means changing the key in the last call of
    // this method.
    const LaunchItem items[] = {
        {"schedule", "Schedule", "activities", "kv://activities"},
        {"speakers", "Speakers", "speakers", listRoute("Speakers")},
        {"attendees", "Attendees", "attendees", "kv://attendees"},
        {"tracks", "Tracks", "panels", listRoute("ScheduleByTrack")},
        {"exhibitors", "Exhibitors", "exhibitors", listRoute("Exhibitors")},
        {"sponsors", "Sponsors", "sponsors", "kv://sponsors"},
        {"updates", "Updates", "newspaper", "kv://eventTessel?fragment=notifications"},
        {"info", "Good to Know", "about", "kv://customList?listName=Info&title=Good%20to%20Know"},
        {"search", "Search", "search", "kv://fullTextSearch"},
        {"floor-plan", "Ground Floor", "map", "kv://maps?oid=map-ground"},
        {"floor-plan-first", "First Floor", "map", "kv://maps?oid=map-first"},
        {"venue-map", "Getting There", "poi", "kv://geoMap"},
        {"topics", "Topics", "tags", listRoute("ScheduleByTopic")},
        {"city", "Around Town", "poi", listRoute("AroundTown")},
        {"perks", "Perks", "awards", detailRoute("pages", "page-perks"), true},
        {"lounge", "Patron Lounge", "reception_cocktails", detailRoute("pages", "page-lounge"), true},
        {"feedback", "Session Feedback", "survey", "kv://detail?tableName=surveys&external_id=101"},
        {"poll", "Live Poll", "polling", "kv://detail?tableName=surveys&external_id=102"},
        {"game", "Game", "competition", "kv://game"},
        {"scan", "Scan a Contact", "scan", "kv://qrScan"},
        {"hunt", "Photo Hunt", "pexlo", "kv://pexlo/photo-hunt", true},
    };
    // Counts the rows written and not the entries of the table, so a skipped entry leaves no gap.
    // At a conference other than the sample event the game is skipped, and the contact scan,
    // twentieth in the table, gets number 19.
    int position = 0;
    for (const LaunchItem &item : items) {
        if (writer.event().format == Format::Retreat && item.url == listRoute("ScheduleByTrack"))
            continue; // A retreat has no tracks.
        // The prefix catches both floor plans, whose routes differ only in the oid at the end.
        if (writer.event().format == Format::Retreat &&
            (item.url.starts_with("kv://maps") || item.url == "kv://geoMap"))
            continue; // Nor any map.
        // The name is a C string, so one side is made a std::string to compare the text and not
        // the pointers.
        if ((item.url == "kv://game" || item.name == std::string("hunt")) && writer.event().oid != kSampleEventOid)
            continue; // Only the sample event plays the games.
        writer.add("launch_items", {{"oid", std::string("launch-") + item.name},
                                    {"name", item.name},
                                    {"platform", "ios"},
                                    {"display_name", item.title},
                                    {"icon_name", item.icon},
                                    {"url", item.url},
                                    {"sequence_number", ++position},
                                    {"auth_required", item.needsSignIn}});
    }
    // Comes after the loop so that the row it names has already been added.
    writer.restrictToPatrons("launch_items", "launch-lounge");
}

// Fills the list that the info entry of the menu points to. Both sides spell its name as Info, so
// a change to one needs the same change in the other.
void writeCustomList(ContentWriter &writer) {
    const std::pair<const char *, std::string> items[] = {
        {"Welcome", detailRoute("pages", "page-welcome")},
        {"Getting Here", detailRoute("pages", "page-travel")},
        {"Wi-Fi & Charging", detailRoute("pages", "page-wifi")},
        {"Rooms", listRoute("Rooms")},
        {"Exhibitors by Category", listRoute("ExhibitorsByCategory")},
        {"Accessibility", detailRoute("pages", "page-access")},
        {"Code of Conduct", detailRoute("pages", "page-conduct")},
        {"Announcements", "kv://notifications"},
    };
    int position = 0;
    for (const auto &[title, url] : items) {
        writer.add("custom_list_items", {{"platform", "ios"},
                                         {"list_name", "Info"},
                                         {"list_item_name", title},
                                         {"sort_index", ++position},
                                         {"url", url}});
    }
}

// The bodies of the scripts' row functions.

const std::string kPicture = R"(
    if (row.asset_url) {
        item.assetUrl = row.asset_url;
        item.assetPath = row.asset_path;
    })";

// Doubles as a marker: script searches a row body for this exact text to decide whether cells can
// be favourited. It has to stay above the strings that append it, because the strings in this file
// are initialised in the order of their definitions.
const std::string kBookmark = R"(
    item.favoriteOid = row.favorite_oid;)";

// Relies on stamps with the date in the first ten characters and the time from the twelfth, so a
// time part of 09:00:00 shows as 09:00. The weekday is both built and read in UTC, so the device's
// time zone cannot move a session to another day. The filter drops a missing room together with
// its separator.
const std::string kSessionRow = R"(
    var days = ['Sunday', 'Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday'];
    var start = row.start_datetime || '', end = row.end_datetime || '';
    item.sectionTitle = days[new Date(start.substr(0, 10) + 'T00:00:00Z').getUTCDay()];
    item.title = row.name;
    item.subtitle = [start.substr(11, 5) + ' – ' + end.substr(11, 5), row.location_name].filter(Boolean).join(' · ');)" +
                                kBookmark;

// A person without a last name goes under #. The queries used with this body sort by last name
// first, which keeps the people of one letter in one section.
const std::string kPersonRow = R"(
    item.sectionTitle = (row.last_name || '#').charAt(0);
    item.title = row.person_display_first_last_name;
    item.subtitle = [row.title, row.organization_name].filter(Boolean).join(', ');)" +
                               kBookmark + kPicture;

// The loose comparison with '1' accepts the column as a number or as text.
const std::string kCompanyRow = R"(
    item.title = row.organization_name;
    item.subtitle = row.location_name;
    item.isHighlighted = row.is_sponsor == '1';)" +
                                kBookmark + kPicture;

const std::string kNameRow = R"(
    item.title = row.name;)";

// Sets tag_oid under the same name that the second levels read as params.tag_oid.
const std::string kTagRow = kNameRow + R"(
    item.tag_oid = row.oid;)";

const std::string kTrackRow = kNameRow + kPicture + R"(
    item.subtitle = row.track_description;
    item.track_oid = row.oid;)";

// The two subqueries deliver the picture under the column names that kPicture reads. Without them
// the row body would find no asset_url and leave the picture out.
const std::string kTrackQuery = R"({orderBy: ['sequence_number'], includeExtraColumns: {
    asset_url: '(SELECT asset_url FROM assets WHERE entity_record_oid = tracks.oid)',
    asset_path: '(SELECT asset_path FROM assets WHERE entity_record_oid = tracks.oid)'}})";

// One level of one list. The query is a JavaScript object literal, and the row is the body of a
// function that copies a database row into a list item.
struct ListLevel {
    const char *list;
    int level;
    std::string title;
    std::string table;
    std::string query;
    std::string row;
    // The parameter that the level's query reads from params; empty when the query needs none.
    const char *receives = "";
};

// Joins the pieces without escaping. Title and table end up between single quotes, so neither may
// contain an apostrophe.
std::string script(const ListLevel &level) {
    const bool hasBookmarks = level.row.find(kBookmark) != std::string::npos;
    return "return queryCursor({title: '" + level.title + "', cellFavoriting: " + (hasBookmarks ? "true" : "false") +
           "}, '" + level.table + "', " + level.query + ", function (row, item) {" + level.row + "\n});";
}

void writeListTemplates(ContentWriter &writer) {
    // Adds the quotes around the type itself, whereas the next helper wants its columns already
    // quoted, since it may be given several.
    const auto tagsOfType = [](const std::string &type) {
        return "{whereEqualsAlpha: {tag_type: '" + type + "'}, orderBy: ['name']}";
    };
    const auto tagged = [](const std::string &order) {
        return "{whereEqualsAlpha: {tag_oid: params.tag_oid}, orderBy: [" + order + "]}";
    };
    // The sessions of a track leave out rows with a parent, so the parts of a workshop do not show
    // up next to the workshop. Around Town sorts by tag name first because the tag names are its
    // section titles.
    const ListLevel levels[] = {
        {"Speakers", 1, "Speakers", "v_people", "{orderBy: ['last_name', 'first_name']}", kPersonRow},
        {"PeopleByTag", 1, "Speakers", "v_people_tags", tagged("'last_name', 'first_name'"), kPersonRow, "tag_oid"},
        {"Exhibitors", 1, "Exhibitors", "v_organizations", "{orderBy: ['organization_name']}", kCompanyRow},
        {"ExhibitorsByCategory", 1, "Categories", "tags", tagsOfType("organization_categories"), kTagRow},
        {"ExhibitorsByCategory", 2, "Exhibitors", "v_organizations_tags", tagged("'organization_name'"), kCompanyRow,
         "tag_oid"},
        {"ScheduleByTrack", 1, "Tracks", "tracks", kTrackQuery, kTrackRow},
        {"ScheduleByTrack", 2, "Sessions", "v_activities",
         "{whereEqualsAlpha: {track_oid: params.track_oid}, whereNull: ['parent_activity_oid'], "
         "orderBy: ['start_datetime', 'name']}",
         kSessionRow, "track_oid"},
        {"ScheduleByTopic", 1, "Topics", "tags", tagsOfType("topics"), kTagRow},
        {"ScheduleByTopic", 2, "Sessions", "v_activities_tags", tagged("'start_datetime', 'name'"), kSessionRow,
         "tag_oid"},
        {"PagesByTag", 1, "Pages", "v_pages_tags", tagged("'name'"), kNameRow + kPicture, "tag_oid"},
        {"AroundTown", 1, "Around Town", "v_pages_tags",
         "{whereNotEqualsAlpha: {tag_name: 'Essentials'}, orderBy: ['tag_name', 'name']}",
         kNameRow + kPicture + "\n    item.sectionTitle = row.tag_name;"},
        {"Rooms", 1, "Rooms", "locations", "{orderBy: ['name']}", kNameRow},
    };
    // The key needs the level as well as the name, because a list such as ScheduleByTrack has two
    // rows.
    for (const ListLevel &level : levels) {
        writer.add("list_templates", {{"oid", numbered(std::string("list-") + level.list, size_t(level.level))},
                                      {"list_name", level.list},
                                      {"list_level", level.level},
                                      {"javascript_template", script(level)},
                                      {"bind_variables", level.receives}});
    }
}

} // namespace

void writeNavigation(ContentWriter &writer) {
    writeLaunchItems(writer);
    writeCustomList(writer);
    writeListTemplates(writer);
}

} // namespace qh::services
