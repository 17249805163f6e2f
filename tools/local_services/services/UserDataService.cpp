/*
 * Takes in what attendees upload and gives it back as changes since a stamp, one list for each
 * collection. Handlers resolve the event and the user into a UserRows, which does the storing and
 * the checks of ownership; the code here unwraps request bodies, wraps rows and picks the
 * collection. Invitations have routes of their own, shares may go on to the feed, and the live
 * figures count the rows of all users. The control routes do the same work for a user named in the
 * path.
 */
#include "services/UserDataService.h"

#include "services/FeedService.h"
#include "services/LeadService.h"

namespace qh::services {
namespace {

// Collections are compared by address here. That works because Collection::named() returns a
// reference into one static array; a copied Collection would never match.
const Collection &invitees() {
    return Collection::named("schedule_item_invitees");
}

/// Invitees are reached through their appointment.
const Collection &uploadCollection(const Request &request) {
    // The general routes refuse invitees because put() alone would skip what UserRows::invite()
    // does: check who owns the appointment, set the first state and renew the stamps of the group.
    const Collection &collection = Collection::named(request["collection"]);
    if (&collection == &invitees())
        throw Refusal{404, "No such collection"};
    return collection;
}

/// A photo is announced without a body.
Json uploadedFields(const Request &request, const Collection &collection) {
    // For the other collections at() throws when the wrapper key is missing, so a malformed upload
    // stores nothing.
    return collection.name == "photos" ? request.body.value("photo", Json::object())
                                       : request.body.at(collection.wrapper);
}

Reply rowReply(const Collection &collection, const Json &row, int status = 200) {
    return Reply::json({{collection.wrapper, row}}, status);
}

// The stars are a sum, not an average, so that single ratings can be added before the division in
// liveAttributes.
struct Tally {
    int checkins = 0;
    int ratings = 0;
    double stars = 0;
};

/// Sessions of the first day have had an audience already.
Tally earlierAudience(Event &event, const std::string &session) {
    // Only a session with a track that starts on the event's first day gives a row. The length of
    // its name serves as seed, so the invented figures are the same on each request.
    const Json rows = event.content().run("SELECT length(name) AS seed FROM activities WHERE oid = ? AND track_oid IS "
                                          "NOT NULL AND date(start_datetime) = ?",
                                          {session, event.profile().firstDay.toString(Qt::ISODate).toStdString()});
    // Covers other sessions, unknown oids and a null name, whose length is null.
    if (rows.empty() || !rows[0]["seed"].is_number())
        return {};
    const int seed = rows[0]["seed"];
    // A name of 20 characters gives 80 check-ins and 18 ratings. Their average is 3.8 + 9 / 10.0 =
    // 4.7, as 20 % 11 is 9, and so the sum of stars is 84.6. The average stays between 3.8 and 4.8
    // for names of any length; seed / 2 rounds down.
    return {40 + seed * 2, 8 + seed / 2, (8 + seed / 2) * (3.8 + seed % 11 / 10.0)};
}

} // namespace

UserDataService::UserDataService(Router &router, State &state, Events &events, AccountService &accounts,
                                 FeedService &feed)
    : m_state(state), m_events(events), m_accounts(accounts), m_feed(feed) {
    const std::string base = "/client/v3/user/events/{event}/";
    const std::string invitations = base + "schedule_items/{appointment}/schedule_item_invitees";
    router.add("GET", "/client/v3/user/event/{event}/aggregate", this, &UserDataService::aggregate);
    router.add("POST", base + "{collection}", this, &UserDataService::insert);
    router.add("PUT", base + "{collection}/{oid}", this, &UserDataService::update);
    router.add("DELETE", base + "{collection}/{oid}", this, &UserDataService::remove);
    router.add("POST", invitations, this, &UserDataService::invite);
    router.add("PUT", invitations + "/{oid}", this, &UserDataService::answerInvitation);
    router.add("GET", "/client/v3/events/{event}/activities.json", this, &UserDataService::liveAttributes);
    addControlRoutes(router);
}

Reply UserDataService::aggregate(const Request &request) {
    const Json &account = m_accounts.signedInToEvent(request);
    UserRows rows = rowsOf(request, account);
    const std::string since = stampOfUrlDate(request.parameter("since"));

    Json aggregate = {{"deleted_items", Json::array()}};
    // Each collection gets its key even when nothing has changed, so the client finds an empty
    // list rather than none.
    for (const Collection &collection : Collection::all()) {
        Json &list = aggregate[collection.name] = Json::array();
        for (const Json &row : rows.changed(collection, since))
            list.push_back({{collection.wrapper, row}});
    }
    // Shares go only from the device to the server, so their list is taken out of the answer
    // again.
    aggregate.erase("shares");
    // Deletions of all collections share one list; the entity_type in each tells them apart.
    for (const Json &deletion : rows.deletions(since))
        aggregate["deleted_items"].push_back({{"deleted_item", deletion}});
    Event &event = m_events[request["event"]];
    Json reply = {{"aggregate", aggregate}, {"user_md5", m_accounts.profile(account)["md5"]}};
    // Only a badge whose picture is served: someone signed in who does not attend has none.
    if (LeadService::hasBadge(account, event.oid()))
        reply["badge"] = LeadService::badge(event.origin(), event.oid(), account);
    return Reply::json(reply);
}

Reply UserDataService::insert(const Request &request) {
    UserRows rows = rowsOfSender(request);
    const Collection &collection = uploadCollection(request);
    const Json row = rows.put(collection, uploadedFields(request, collection));
    // The share is stored first, and it is the stored row that gets published, including the oid
    // and fields kept from an earlier upload.
    if (collection.name == "shares")
        publishShare(request, row);
    return rowReply(collection, row, 201);
}

void UserDataService::publishShare(const Request &request, const Json &share) {
    // Only a share that names "tessel" among its socials goes to the feed. Missing socials count
    // as none, and a value that is not an array is ignored.
    const Json socials = share.value("socials", Json::array());
    if (!socials.is_array() || std::find(socials.begin(), socials.end(), Json("tessel")) == socials.end())
        return;
    Json post = {{"ident", m_accounts.signedInToEvent(request)["ident"]}, {"content", share.value("body", "")}};
    // The post points to a session only if the share has both the type and an oid; otherwise it is
    // published without a target.
    if (textIn(share, "entity_type") == "Activity" && !textIn(share, "entity_oid").empty())
        post["target"] = {{"id", share["entity_oid"]}, {"objectType", "activity"}};
    m_feed.publishPost(request["event"], post);
}

Reply UserDataService::update(const Request &request) {
    UserRows rows = rowsOfSender(request);
    const Collection &collection = uploadCollection(request);
    return rowReply(collection, rows.update(collection, request["oid"], uploadedFields(request, collection)));
}

Reply UserDataService::remove(const Request &request) {
    rowsOfSender(request).remove(uploadCollection(request), request["oid"]);
    return Reply::json();
}

Reply UserDataService::invite(const Request &request) {
    UserRows rows = rowsOfSender(request);
    // Passes invitees() directly, since uploadCollection() would refuse this collection.
    return rowReply(invitees(), rows.invite(request["appointment"], uploadedFields(request, invitees())), 201);
}

Reply UserDataService::answerInvitation(const Request &request) {
    UserRows rows = rowsOfSender(request);
    // Only the state is taken from the body, so an answer can't change who is invited or to what.
    return rowReply(invitees(), rows.answerInvitation(request["oid"], uploadedFields(request, invitees()).at("state")));
}

Reply UserDataService::liveAttributes(const Request &request) {
    Event &event = m_events[request["event"]];
    // No user is needed, because everyones() reads the tables without looking at the ident.
    UserRows rows(m_state, event.oid(), {});
    Json figures = Json::array();
    // One figure is given for each oid in the order asked, with zeros for a session that has no
    // audience.
    for (const QString &part : QString::fromStdString(request.required("activity_oids")).split(',')) {
        const std::string session = part.toStdString();
        Tally tally = earlierAudience(event, session);
        for (const Json &checkin : rows.everyones(Collection::named("checkins")))
            tally.checkins += textIn(checkin, "activity_oid") == session;
        for (const Json &rating : rows.everyones(Collection::named("ratings"))) {
            if (textIn(rating, "activity_oid") == session) {
                ++tally.ratings;
                tally.stars += rating.value("value", 0.0);
            }
        }
        // Real ratings add to the invented ones: 18 ratings with 84.6 stars and a new one of 5
        // give 89.6 / 19, about 4.72. The condition avoids dividing by zero when there are no
        // ratings.
        figures.push_back({{"activity",
                            {{"oid", session},
                             {"average_rating", tally.ratings ? tally.stars / tally.ratings : 0},
                             {"total_ratings_count", tally.ratings},
                             {"checkin_count", tally.checkins}}}});
    }
    return Reply::json(figures);
}

void UserDataService::addControlRoutes(Router &router) {
    const std::string path = "/control/events/{event}/users/{ident}/{collection}";
    // Takes the user from the path instead of the signed-in account. The handlers below copy this
    // lambda, as the local variable is gone by the time they run.
    const auto rows = [this](const Request &request) { return rowsOf(request, m_accounts.account(request["ident"])); };
    router.add("GET", path, [rows](const Request &request) {
        return Reply::json(rows(request).changed(Collection::named(request["collection"]), {}));
    });
    router.add("POST", path, [rows](const Request &request) {
        const Collection &collection = Collection::named(request["collection"]);
        // Invitees go through invite() here too, so the user in the path must own the appointment.
        return Reply::json(&collection == &invitees()
                               ? rows(request).invite(request.required("schedule_item_oid"), request.body)
                               : rows(request).put(collection, request.body));
    });
    // Answers an invitation as its invitee would from another device.
    router.add("PUT", path + "/{oid}", [rows](const Request &request) {
        if (&Collection::named(request["collection"]) != &invitees())
            throw Refusal{404, "Only invitations are answered"};
        return Reply::json(rows(request).answerInvitation(request["oid"], request.body.at("state")));
    });
    router.add("DELETE", path + "/{oid}", [rows](const Request &request) {
        // Unlike the clients' DELETE route, this one accepts invitees as well, because it looks up
        // the collection directly.
        rows(request).remove(Collection::named(request["collection"]), request["oid"]);
        return Reply::json();
    });
}

UserRows UserDataService::rowsOf(const Request &request, const Json &account) {
    return {m_state, m_events[request["event"]].oid(), account["ident"]};
}

UserRows UserDataService::rowsOfSender(const Request &request) {
    return rowsOf(request, m_accounts.signedInToEvent(request));
}

} // namespace qh::services
