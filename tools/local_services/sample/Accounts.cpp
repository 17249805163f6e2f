/*
 * Builds the fixed list of sample accounts. A JSON text holds what sets each account apart, and a
 * loop then adds the derived fields and the defaults, so that readers find the same basic keys in
 * every account.
 */
#include "sample/Accounts.h"

namespace qh::services {

Json sampleAccounts() {
    Json accounts = Json::parse(R"([
        {"ident": "maya", "first_name": "Maya", "last_name": "Lindqvist", "job_title": "Product Designer",
         "organization_name": "Fernwood Studio", "note": "Attendee", "events": ["northlight", "tidewater"]},
        {"ident": "jonas", "first_name": "Jonas", "last_name": "Adeyemi", "job_title": "Head of Engineering",
         "organization_name": "Kitewire", "note": "Attendee with a patron pass, who scans badges at Kitewire's stand",
         "events": ["northlight"], "groups": {"northlight": ["group-patrons"]},
         "roles": [{"type": "lead_gatherer", "event_oid": "northlight", "organization_oid": "org-1",
                    "submit_url": "/leads/events/northlight/exhibitors/org-1/leads"}]},
        {"ident": "priya", "first_name": "Priya", "last_name": "Holm", "job_title": "Programme Director",
         "organization_name": "Northlight", "note": "Organiser", "is_public": false,
         "events": ["northlight", "tidewater", "canopy", "ember"],
         "organizes": ["northlight", "tidewater", "canopy", "ember"]},
        {"ident": "tomas", "first_name": "Tomás", "last_name": "Ferreira", "job_title": "Data Journalist",
         "organization_name": "The Evening Ledger", "note": "Guest of Northlight only", "events": ["northlight"],
         "limited_to": "northlight"},
        {"ident": "nora", "first_name": "Nora", "last_name": "Okafor", "job_title": "Lecturer",
         "organization_name": "Harbour School of Design", "note": "Not on any attendee list yet"},
        {"ident": "felix", "first_name": "Felix", "last_name": "Brandt", "job_title": "Consultant",
         "organization_name": "Brandt & Partners", "note": "Blocked from Northlight", "blocked": ["northlight"]},
        {"ident": "ines", "first_name": "Ines", "last_name": "Marquardt", "job_title": "Support Lead",
         "organization_name": "Northlight", "note": "Support staff, an admin of the app", "events": ["northlight"],
         "admin": true}
    ])");
    // Portraits are numbered by position, and the increment comes first, so the first account gets
    // portrait-101.jpg and the seventh portrait-107.jpg. An account put in the middle of the list
    // shifts the portraits of those after it.
    int portrait = 100;
    for (Json &account : accounts) {
        account["email"] = textIn(account, "ident") + "@mail.example";
        account["avatar"] = "portrait-" + std::to_string(++portrait) + ".jpg";
        // `emplace` adds a key only where it is missing, so the account that says `is_public`
        // false and the one that says `admin` true keep their values. A plain assignment would
        // overwrite them.
        account.emplace("is_public", true);
        account.emplace("admin", false);
        account.emplace("groups", Json::object());
        // An account that names no events gets an empty list here, and `downloads` starts empty
        // for all, as no account above sets it.
        for (const char *list : {"events", "blocked", "organizes", "downloads"})
            account.emplace(list, Json::array());
    }
    return accounts;
}

} // namespace qh::services
