/*
 * Serves the two routes by which a signed-in attendee hides from an event's attendee directory or
 * shows again. Both end in setVisibility, which edits the account's "hidden" list of event oids.
 */
#include "services/AttendeeVisibilityService.h"

#include "storage/Json.h"

namespace qh::services {

AttendeeVisibilityService::AttendeeVisibilityService(Router &router, Events &events, AccountService &accounts)
    : m_events(events), m_accounts(accounts) {
    router.add("PUT", "/client/v3/events/{event}/attendee_directory/hide.json",
               [this](const Request &request) { return setVisibility(request, false); });
    router.add("PUT", "/client/v3/events/{event}/attendee_directory/unhide.json",
               [this](const Request &request) { return setVisibility(request, true); });
}

Reply AttendeeVisibilityService::setVisibility(const Request &request, bool visible) {
    Json &account = m_accounts.signedInToEvent(request);
    Event &event = m_events[request["event"]];
    // Only a private event asks for its secret.
    if (event.record()["is_private"] == true && request.parameter("event_secret") != event.secret())
        throw Refusal{403, "Wrong event secret"};
    if (!holds(account["events"], event.oid()) || holds(account["blocked"], event.oid()))
        throw Refusal{403, "Not an attendee of this event"};

    // A missing key comes back as null here, and get_ref below would throw on anything but an
    // array.
    Json &hidden = account["hidden"];
    if (!hidden.is_array())
        hidden = Json::array();
    // Erasing first keeps the oid in the list at most once, however often the attendee hides.
    std::erase(hidden.get_ref<Json::array_t &>(), Json(event.oid()));
    if (!visible)
        hidden.push_back(event.oid());
    return Reply::json({{"visible", visible}});
}

} // namespace qh::services
