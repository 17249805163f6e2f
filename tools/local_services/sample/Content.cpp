/*
 * Generates the rows of a made-up event and sends them to its database through one ContentWriter.
 * generateContent runs the section writers in turn, and they share that writer's row counters and
 * its set of known tags. Rows refer to each other by oids that are spelled out or worked out from
 * a number, such as page-welcome or org-1, so a changed oid must be changed wherever it is named.
 * Announcements take another path: sampleAnnouncements returns them as JSON and writes nothing.
 */
#include "sample/Content.h"

#include "sample/Assets.h"
#include "sample/ContentWriter.h"
#include "sample/Texts.h"
#include "storage/State.h"

namespace qh::services {
namespace {

void writeSettings(ContentWriter &writer) {
    const std::pair<const char *, std::string> settings[] = {
        {"schemaVersion", "1"},
        {"baseShareUrl", "https://" + writer.event().oid + ".example"},
        {"hashtags", '#' + writer.event().oid},
    };
    for (const auto &[name, value] : settings) {
        writer.add("event_settings", {{"oid", std::string("setting-") + name},
                                      {"attribute_name", name},
                                      {"attribute_value", value},
                                      {"is_user_setting", "0"}});
    }
}

// Writes the company at index number - 1, so number starts at 1, along with its logo and category
// tag. A null level marks an exhibitor that is not a sponsor.
void writeCompany(ContentWriter &writer, size_t number, const Json &level) {
    const CompanyText &company = companies()[number - 1];
    const std::string oid = numbered("org", number), domain = slug(company.name) + ".example";
    // Stands are lettered in rows of eight: company 8 gets A8, company 9 gets B1, and company 10
    // gets B2, as 9 / 8 is 1 and 9 % 8 + 1 is 2.
    const std::string stand = char('A' + (number - 1) / 8) + std::to_string((number - 1) % 8 + 1);
    // The name is escaped only in the description, which is HTML; organization_name keeps it
    // plain. Adding 10 to the number gives the phone number a two-digit ending up to company 89.
    writer.add("organizations",
               {{"oid", oid},
                {"organization_name", company.name},
                {"org_description", "<p><b>" + company.slogan + "</b></p><p>" + replaced(company.name, "&", "&amp;") +
                                        ' ' + company.offer + ". Come by stand " + stand +
                                        " for a demonstration, or just to talk shop with the people who build it.</p>"},
                {"location_oid", "room-expo"},
                {"location_name", "Expo Hall, stand " + stand},
                {"is_sponsor", !level.is_null()},
                {"sponsorship_level_oid", level},
                {"website", "https://" + domain},
                {"email", "hello@" + domain},
                {"phone_work", "+1 202 555 01" + std::to_string(10 + number)},
                // The first exhibitor asks the visitors whose badges it scans a few questions.
                {"lead_retrieval_survey_oid", number == 1 ? Json("survey-103") : Json()}});
    writer.attach("organizations", oid, "IMAGE_MAIN", assetName("logo", int(number)));
    writer.tag("organizations", oid, "organization_categories", company.category);
}

// Sponsors come first in the list of companies: 1 and 2 are Platinum, 3 to 6 Gold and 7 to 12
// Silver. The list must hold at least those twelve, since the loop over the levels does not check
// its size.
void writeCompanies(ContentWriter &writer) {
    constexpr std::pair<const char *, int> kLevels[] = {{"Platinum", 2}, {"Gold", 4}, {"Silver", 6}};
    size_t written = 0;
    int position = 0;
    for (const auto &[name, sponsorCount] : kLevels) {
        const std::string level = "level-" + slug(name);
        writer.add("sponsorship_levels", {{"oid", level}, {"name", name}, {"position", ++position}});
        for (int i = 0; i < sponsorCount; ++i)
            writeCompany(writer, ++written, level);
    }
    // written is the number of the last company done, so this goes on with company 13 and gives
    // the rest no level.
    while (written < companies().size())
        writeCompany(writer, ++written, nullptr);
}

void writePages(ContentWriter &writer) {
    int count = 0;
    for (const PageText &page : pages()) {
        writer.add("pages", {{"oid", page.oid}, {"name", page.name}, {"description", writer.worded(page.body)}});
        writer.attach("pages", page.oid, "IMAGE_MAIN", assetName("scene", count++ % kSceneCount + 1));
        if (!page.category.empty())
            writer.tag("pages", page.oid, "page_categories", page.category);
    }
    // The increment comes before the use, so the six captions go with scenes 2 to 7. They are
    // paired by position alone, so a new order gives the pictures other captions.
    int scene = 1;
    for (const char *caption : {"Sunrise on the quay", "The old warehouses", "Evening light", "After the party",
                                "The view from the ferry", "Merchants' houses"})
        writer.attach("pages", "page-welcome", "IMAGE_DETAIL", assetName("scene", ++scene), caption);
    // This oid, like page-welcome above, must match an entry in pages(); neither is checked here.
    writer.restrictToPatrons("pages", "page-lounge");
}

/// A feedback survey for every session, a live poll in the plenary and the exhibitors' lead survey.
void writeSurveys(ContentWriter &writer) {
    // The number becomes part of the oid: 103 gives survey-103, which writeCompany sets for the
    // first exhibitor.
    const std::tuple<int, const char *, const char *> surveys[] = {
        {101, "Session feedback", "STANDARD"},
        {102, "Which track gets the extra workshop slot?", "POLLING"},
        {103, "Stand visitor", "SIMPLE"},
    };
    int sequence = 0;
    for (const auto &[id, name, type] : surveys) {
        writer.add("surveys", {{"oid", "survey-" + std::to_string(id)},
                               {"tavix_survey_id", id},
                               {"name", name},
                               {"survey_type", type},
                               // Offered through their links, not on the pages of entities.
                               {"related_entities", R"({"rules": []})"},
                               {"published_at", "2020-01-01 00:00:00.000"},
                               {"end_at", "2099-12-31 00:00:00.000"},
                               {"sequence_number", ++sequence}});
    }
}

// Banner 1 leads to the welcome page. Banner n, from 2 on, belongs to company n - 1, whose index
// in companies() is n - 2, so banner 2 names the first company and opens org-1. companies() needs
// at least kBannerCount - 1 entries.
void writeBanners(ContentWriter &writer) {
    for (int number = 1; number <= kBannerCount; ++number) {
        const bool isOwn = number == 1;
        const std::string phone = assetName("banner", number), tablet = assetName("tablet_banner", number);
        writer.add("banners", {{"name", isOwn ? writer.event().name() : companies()[size_t(number - 2)].name},
                               {"entity_table_name", isOwn ? "pages" : "organizations"},
                               {"entity_record_oid", isOwn ? "page-welcome" : numbered("org", size_t(number - 1))},
                               {"asset_url", writer.assetUrl(phone)},
                               {"asset_path", writer.assetPath(phone)},
                               {"asset_tablet_url", writer.assetUrl(tablet)},
                               {"asset_tablet_path", writer.assetPath(tablet)},
                               {"banner_interval_seconds", isOwn ? 12 : 8}});
    }
}

/// The venue's beacons, one proximity UUID with a major for each zone, and what they say to those who pass.
void writeBeaconTriggers(ContentWriter &writer) {
    if (writer.event().oid != kSampleEventOid)
        return;
    const std::string venue = "F7826DA6-4FA2-4E98-8024-BC5B71E0893E";
    // One period runs from the first morning to the last evening, nights included. The hours are
    // set as UTC, not converted from the event's time zone.
    const QDateTime opens(writer.event().firstDay, QTime(7, 30), Qt::UTC);
    const QDateTime closes(writer.event().lastDay(), QTime(19, 0), Qt::UTC);
    const struct {
        const char *name;
        int major, minor;
        const char *proximity, *notifyWhen;
        // This one owns its text, because some links are put together at run time and a pointer
        // into such a temporary would dangle.
        std::string url;
    } triggers[] = {
        {"Main hall doors", 1, 1, "near", "always", detailRoute("activities", "welcome")},
        {"Expo hall, first stand", 2, 1, "moderate", "always", detailRoute("organizations", numbered("org", 1))},
        {"Coffee bar", 3, 1, "far", "in_app",
         "kv://"
         "beaconNotification?message=Fresh%20coffee%20and%20pastries%20at%20the%20harbour%20bar%20until%2010%3A30."},
        {"Registration desk", 4, 1, "near", "always", "https://" + writer.event().oid + ".example/venue-map"},
    };
    for (const auto &trigger : triggers)
        writer.add("beacon_triggers", {{"name", trigger.name},
                                       {"beacon_id_uuid", venue},
                                       {"beacon_id_major", trigger.major},
                                       {"beacon_id_minor", trigger.minor},
                                       {"proximity", trigger.proximity},
                                       {"notify_when", trigger.notifyWhen},
                                       {"start_at", stampOf(opens)},
                                       {"end_at", stampOf(closes)},
                                       {"url", trigger.url}});
}

} // namespace

// The database has to be empty because a new writer counts from 1 and would give out the same oids
// again. The order of the calls shows in the result: assets are numbered as they are attached, so
// the first company's logo is assets-1, and a tag keeps the name and type of its first use.
void generateContent(Database &database, const EventProfile &event, const std::string &stamp) {
    ContentWriter writer(database, event, stamp);
    writeSettings(writer);
    writeCompanies(writer);
    writeProgramme(writer);
    writePages(writer);
    writeBanners(writer);
    writeSurveys(writer);
    writeNavigation(writer);
    writeBeaconTriggers(writer);
}

// All four are dated on the first day, at the given hour in UTC, which is why the texts speak of
// tomorrow and link to workshop-2 and keynote-2.
Json sampleAnnouncements(const EventProfile &event) {
    const std::tuple<int, std::string, std::string> announcements[] = {
        {7, "Welcome to " + event.brand + "! Badges and coffee are waiting in the Atrium.",
         detailRoute("pages", "page-welcome")},
        {11, "A few seats are left in tomorrow's workshop. Add it to your schedule to keep one.",
         detailRoute("activities", "workshop-2")},
        {15, "Found: a blue wool scarf and a pair of reading glasses. Ask at the help desk.", ""},
        {20, "Thank you for a wonderful first day. Doors open again at 8:00, and the keynote starts at 9:00 sharp.",
         detailRoute("activities", "keynote-2")},
    };
    Json rows;
    for (const auto &[hour, message, route] : announcements) {
        rows.push_back({{"oid", numbered("announcement", rows.size() + 1)},
                        {"message", message},
                        {"kv_url", route},
                        {"published_at", stampOf(QDateTime(event.firstDay, QTime(hour, 0), Qt::UTC))}});
    }
    return rows;
}

} // namespace qh::services
