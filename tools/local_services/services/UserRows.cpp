/*
 * Stores one event's uploaded rows in the shared state, in a table by oid for each collection, and
 * shows them as one user may see them. Stored rows carry an owner, which decides who may change
 * them; audience() widens who may see appointments and their invitations. Each change takes a new
 * stamp, by which changed() and deletions() find what a client lacks. Rows leave through
 * presented(), which works on a copy, so derived fields never get into the state.
 */
#include "services/UserRows.h"

#include "http/Router.h"

namespace qh::services {
namespace {

const Collection kCollections[] = {
    {"bookmarks", "bookmark", "Bookmark", "entity_oid"},
    {"schedule_items", "schedule_item", "ScheduleItem", "activity_oid"},
    {"schedule_item_invitees", "schedule_item_invitee", "ScheduleItemInvitee"},
    {"ratings", "rating", "Rating", "activity_oid"},
    {"notes", "note", "Note"},
    {"checkins", "checkin", "Checkin", "activity_oid"},
    {"photos", "photo", "Photo"},
    {"shares", "share", "Share"},
};
// These refer to the array by position, so appointments and invitees must stay second and third in
// it. Code that treats the two differently compares addresses with these references.
const Collection &kScheduleItems = kCollections[1];
const Collection &kInvitees = kCollections[2];

Json::array_t &elementsOf(Json &array) {
    return array.get_ref<Json::array_t &>();
}

} // namespace

std::span<const Collection> Collection::all() {
    return kCollections;
}

const Collection &Collection::named(const std::string &name) {
    for (const Collection &collection : kCollections) {
        if (collection.name == name)
            return collection;
    }
    throw Refusal{404, "No such collection"};
}

// A UserRows is made for each request. emplace() leaves existing tables alone, so this creates
// them only at the first use of an event and never empties them.
UserRows::UserRows(State &state, const std::string &event, std::string ident)
    : m_state(state), m_rows(state["user_rows"][event]), m_ident(std::move(ident)) {
    m_rows.emplace("deleted_items", Json::array());
    for (const Collection &collection : kCollections)
        m_rows.emplace(collection.name, Json::object());
}

Json UserRows::changed(const Collection &collection, const std::string &since) {
    Json rows = Json::array();
    for (const Json &row : table(collection)) {
        // A row whose stamp equals the given one is left out, so a client that sends the last
        // stamp it has seen doesn't get that row again.
        if (textIn(row, "updated_at") > since && holds(audience(collection, row), m_ident))
            rows.push_back(presented(collection, row));
    }
    // Rows with equal stamps, as invite() makes them, keep their order in the table.
    std::ranges::stable_sort(elementsOf(rows), {}, [](const Json &row) { return textIn(row, "updated_at"); });
    return rows;
}

Json UserRows::deletions(const std::string &since) {
    Json found = Json::array();
    for (const Json &deletion : m_rows["deleted_items"]) {
        // The audience was saved with the deletion, since the row it was worked out from is gone.
        // It is erased from the copy just added to the result, not from the state.
        if (textIn(deletion, "created_at") > since && holds(deletion["audience"], m_ident))
            found.emplace_back(deletion).erase("audience");
    }
    return found;
}

Json UserRows::put(const Collection &collection, const Json &fields) {
    const std::string oid =
        textIn(fields, "oid").empty() ? State::newIdentifier().substr(0, 10) : textIn(fields, "oid");
    // A repeated upload ends here as an update, which refuses an oid that belongs to somebody
    // else.
    if (table(collection).contains(oid))
        return update(collection, oid, fields);

    // Removes the user's older row for the same thing, with a deletion that tells other devices.
    // Rows of different entity types may share a key: a bookmark of another type with the same
    // entity_oid stays. If the upload names no type, the key alone decides. changed() returns
    // copies, so removing rows inside the loop doesn't disturb it.
    if (const std::string key = textIn(fields, collection.uniqueKey); !key.empty()) {
        for (const Json &other : changed(collection, {})) {
            if (textIn(other, collection.uniqueKey) == key &&
                textIn(other, "entity_type") == fields.value("entity_type", textIn(other, "entity_type")))
                remove(collection, other["oid"]);
        }
    }
    // A row that returns under its old oid must lose its deletion, or clients would be sent both.
    std::erase_if(elementsOf(m_rows["deleted_items"]), [&](const Json &gone) { return gone["entity_oid"] == oid; });
    // The owner has to be in place before update(), which looks the row up with ownRow().
    table(collection)[oid] = {{"oid", oid}, {"owner", m_ident}};
    return update(collection, oid, fields);
}

Json UserRows::update(const Collection &collection, const std::string &oid, Json fields) {
    Json &row = ownRow(collection, oid);
    // An upload can't give the row to another user or alter its oid or creation time; such fields
    // are dropped without an error.
    for (const char *reserved : {"oid", "owner", "created_at"})
        fields.erase(reserved);
    row.update(fields);
    row["updated_at"] = m_state.nextStamp();
    // Has an effect only on a new row, whose created_at thus equals its updated_at. Later updates
    // keep the first value.
    row.emplace("created_at", row["updated_at"]);
    return presented(collection, row);
}

void UserRows::remove(const Collection &collection, const std::string &oid) {
    // Recorded before anything is erased, because audience() needs the row and its invitees. If
    // ownRow() refuses, no deletion is added.
    m_rows["deleted_items"].push_back({{"oid", State::newIdentifier()},
                                       {"entity_type", collection.typeName},
                                       {"entity_oid", oid},
                                       {"audience", audience(collection, ownRow(collection, oid))},
                                       {"created_at", m_state.nextStamp()}});
    if (&collection == &kScheduleItems) {
        // inviteesOf() returns a list of oids of its own, so the table may shrink during the loop.
        for (const std::string &invitee : inviteesOf(oid))
            table(kInvitees).erase(invitee);
    }
    table(collection).erase(oid);
}

Json UserRows::invite(const std::string &appointment, Json fields) {
    // Only the owner of the appointment gets past this line.
    Json &item = ownRow(kScheduleItems, appointment);
    fields["schedule_item_oid"] = appointment;
    // Someone who invites themselves has accepted already; others start as pending. An invitee
    // that exists gets no default, so repeating the upload doesn't undo an answer.
    if (!table(kInvitees).contains(textIn(fields, "oid")))
        fields.emplace("state", fields.at("ident") == m_ident ? "accepted" : "pending");
    const Json invitee = put(kInvitees, fields);

    // The newcomer has seen neither the appointment nor the others.
    item["updated_at"] = invitee["updated_at"];
    // One stamp for the whole group makes changed() send all of it to a client that last
    // synchronized before the invitation.
    for (const std::string &other : inviteesOf(appointment))
        table(kInvitees)[other]["updated_at"] = invitee["updated_at"];
    return invitee;
}

Json UserRows::answerInvitation(const std::string &oid, const std::string &state) {
    const auto invitee = table(kInvitees).find(oid);
    if (invitee == table(kInvitees).end())
        throw Refusal{404, "No such invitation"};
    // Both the invitee and the one who invited may set the state. That is why this doesn't use
    // update(), which admits only the owner.
    if ((*invitee)["ident"] != m_ident && (*invitee)["owner"] != m_ident)
        throw Refusal{403, "Somebody else's invitation"};
    invitee->update({{"state", state}, {"updated_at", m_state.nextStamp()}});
    return presented(kInvitees, *invitee);
}

Json &UserRows::ownRow(const Collection &collection, const std::string &oid) {
    const auto row = table(collection).find(oid);
    if (row == table(collection).end() || (*row)["owner"] != m_ident)
        throw Refusal{404, "No such row"};
    return *row;
}

// If A invites B and C, the appointment and each of its invitations are seen by A, B and C. An
// invitation leads to the others through schedule_item_oid. Rows of other collections are seen by
// their owner alone.
Json UserRows::audience(const Collection &collection, const Json &row) {
    Json idents = Json::array({row["owner"]});
    if (&collection == &kScheduleItems || &collection == &kInvitees) {
        for (const std::string &invitee : inviteesOf(row[&collection == &kInvitees ? "schedule_item_oid" : "oid"]))
            idents.push_back(table(kInvitees)[invitee]["ident"]);
    }
    return idents;
}

std::vector<std::string> UserRows::inviteesOf(const std::string &appointment) {
    std::vector<std::string> oids;
    for (const Json &invitee : table(kInvitees)) {
        if (invitee["schedule_item_oid"] == appointment)
            oids.push_back(invitee["oid"]);
    }
    return oids;
}

Json UserRows::presented(const Collection &collection, Json row) const {
    const std::string session = textIn(row, "activity_oid");
    if (&collection == &kScheduleItems) {
        // An appointment put with a null organizer stands for one that the event's planner put into the agenda.
        const bool isPlanned = row.contains("organizer") && row["organizer"].is_null();
        // Depends on who is looking: A's own appointment is editable for A but not for the invited
        // B, and both see A as organizer. Sessions and planned appointments are editable for
        // nobody.
        row["is_editable"] = session.empty() && !isPlanned && row["owner"] == m_ident;
        if (session.empty())
            row.update({{"activity_oid", nullptr}, {"organizer", isPlanned ? Json() : row["owner"]}});
    } else if (!session.empty()) {
        row.update({{"entity_type", "Activity"}, {"entity_oid", session}});
    }
    // Must come last, as the lines above still read the owner.
    row.erase("owner");
    return row;
}

} // namespace qh::services
