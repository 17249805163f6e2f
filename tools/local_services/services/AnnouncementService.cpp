/*
 * Keeps announcements in the state by event oid and lists those published since a given moment.
 * The control route adds to the same lists that the app reads. Subscriptions are kept beside them,
 * by event and device token, and nothing in the listing depends on them.
 */
#include "services/AnnouncementService.h"

#include "sample/Content.h"

namespace qh::services {

AnnouncementService::AnnouncementService(Router &router, State &state, Events &events)
    : m_state(state), m_events(events) {
    // Only the sample event starts with announcements. Another event has a null entry, over which
    // the listing loops zero times, until the first one is announced.
    if (m_state["announcements"].is_null())
        m_state["announcements"][kSampleEventOid] = sampleAnnouncements(m_events[kSampleEventOid].profile());

    router.add("GET", "/notifications", this, &AnnouncementService::list);
    router.add("POST", "/notifications", this, &AnnouncementService::subscribe);
    router.add("DELETE", "/notifications/{token}", this, &AnnouncementService::unsubscribe);
    router.add("POST", "/control/events/{event}/announcements", this, &AnnouncementService::announce);
    router.add("GET", "/control/events/{event}/subscriptions",
               [this](const Request &request) { return Reply::json(subscriptions(request["event"])); });
}

Reply AnnouncementService::list(const Request &request) {
    request.required("device_token");
    const std::string since = stampOfUrlDate(request.required("since"));
    Json found = Json::array();
    // Each announcement is copied, so the fields added below go into the reply and not into the
    // state. Stamps are compared as text, which follows time as long as both have the same fixed
    // width.
    for (Json announcement : m_state["announcements"][m_events[request.required("resource_oid")].oid()]) {
        // "since" is the client's own clock here, so its very second counts too.
        if (textIn(announcement, "published_at") < since)
            continue;
        announcement.update({{"notification_state", "unread"},
                             {"created_at", announcement["published_at"]},
                             {"updated_at", announcement["published_at"]}});
        found.push_back({{"notification", announcement}});
    }
    return Reply::json(found);
}

Reply AnnouncementService::subscribe(const Request &request) {
    const Json subscription = {{"platform", request.required("platform")}, {"ident", request.parameter("ident")}};
    // The device token is the key: subscribing again replaces the platform and ident instead of
    // adding a second entry.
    subscriptions(request.required("resource_oid"))[request.required("device_token")] = subscription;
    return Reply::json(subscription, 201);
}

Reply AnnouncementService::unsubscribe(const Request &request) {
    // Erasing an unknown token does nothing, so unsubscribing twice gives the same reply.
    subscriptions(request.required("resource_oid")).erase(request["token"]);
    return Reply::json();
}

Reply AnnouncementService::announce(const Request &request) {
    Json announcement = {{"oid", State::newIdentifier()}, {"published_at", stampOf(m_state.now())}};
    // The body goes over the defaults, so a caller can set its own "oid" or an earlier
    // "published_at".
    announcement.update(request.body);
    m_state["announcements"][m_events[request["event"]].oid()].push_back(announcement);
    return Reply::json(announcement);
}

// emplace() leaves an existing object as it is and returns it, so subscriptions are created once
// per event and then reused.
Json &AnnouncementService::subscriptions(const std::string &event) {
    return *m_state["subscriptions"].emplace(m_events[event].oid(), Json::object()).first;
}

} // namespace qh::services
