/*
 * Stores invitations to appointments, converts their status between enum and text, and supplies
 * the JSON and paths for the up-sync. A new invitation starts from an attendee and needs the
 * appointment's oid before it has an insert path, and an oid of its own before it has an update
 * path. The status lives as text in m_state; reading it goes through statusForStatusString, and
 * willSave writes the cleaned-up text back before the row is stored.
 */
#include "model/schedule/ScheduleItemInvitee.h"

#include "database/DatabaseContexts.h"
#include "foundation/Collections.h"
#include "foundation/strings/Strings.h"
#include "model/RecordJson.h"
#include "model/people/Attendee.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/Log.h"

namespace qh {
namespace {

// Used for the mapping, for wrapping outgoing JSON and for unwrapping replies.
const QString kJsonName = u"schedule_item_invitee"_s;
/// In the order of `InviteeStatus`.
const QStringList kStatusNames = {u"created"_s, u"pending"_s, u"accepted"_s, u"declined"_s};

} // namespace

QString imageNameWithScheduleItemInviteeStatus(InviteeStatus status) {
    // Without a default branch, a compiler that checks enum switches can point out a newly added
    // status. Created and pending share the icon below.
    switch (status) {
    case InviteeStatus::Accepted:
        return u"appointment_invitees/accepted-icon.png"_s;
    case InviteeStatus::Declined:
        return u"appointment_invitees/denied-icon.png"_s;
    case InviteeStatus::Created:
    case InviteeStatus::Pending:
        break;
    }
    return u"appointment_invitees/notsure-icon.png"_s;
}

const EntityClass &ScheduleItemInvitee::entityClass() {
    using namespace mapping;
    // The property is called "status" but its column is "state", and it is bound to the text in
    // m_state, not to the enum.
    static const auto description = describe<ScheduleItemInvitee>(
        "schedule_item_invitees",
        {
            plain("scheduleItemOid", "schedule_item_oid", &ScheduleItemInvitee::scheduleItemOid),
            plain("ident", "ident", &ScheduleItemInvitee::ident),
            plain("status", "state", &ScheduleItemInvitee::m_state),
        },
        {.singularJSONName = kJsonName, .remoteCollectionName = kSerializableScheduleItemInviteesTableName});
    return description;
}

// Leaves scheduleItemOid missing, so the caller has to fill it in before the invitation can be
// uploaded.
ScheduleItemInvitee::Ptr ScheduleItemInvitee::scheduleItemInviteeWithAttendee(const Attendee &attendee) {
    auto invitee = std::make_shared<ScheduleItemInvitee>();
    invitee->ident = attendee.ident;
    invitee->setStatus(InviteeStatus::Created);
    return invitee;
}

ScheduleItemInvitee::Ptr ScheduleItemInvitee::scheduleItemInviteeWithAttendee(const Attendee &attendee,
                                                                              const ScheduleItem &item) {
    Ptr invitee = scheduleItemInviteeWithAttendee(attendee);
    // The oid is copied now, so the appointment must already have its own; one assigned later does
    // not reach the invitation.
    invitee->scheduleItemOid = item.oid;
    return invitee;
}

ScheduleItemInvitee::List ScheduleItemInvitee::scheduleItemInviteesForAttendees(const Attendee::List &attendees) {
    // Each pointer is dereferenced, so the list must not contain null.
    return lf_map(attendees, [](const Attendee::Ptr &attendee) { return scheduleItemInviteeWithAttendee(*attendee); });
}

ScheduleItemInvitee::Ptr ScheduleItemInvitee::fetchScheduleItemInviteeForAttendee(const Attendee &attendee,
                                                                                  const ScheduleItem &item) {
    return findFirstInDatabaseQueue(currentEventDatabaseQueue(),
                                    {{"scheduleItemOid", item.oid}, {"ident", attendee.ident}});
}

ScheduleItemInvitee::List
ScheduleItemInvitee::fetchScheduleItemInviteesForScheduleItemWithOid(const MaybeText &itemOid) {
    // A missing oid gives an empty list without a query.
    return itemOid ? findObjectsInDatabaseQueue(currentEventDatabaseQueue(), {{"scheduleItemOid", itemOid}}) : List();
}

qsizetype ScheduleItemInvitee::numberOfScheduleItemInviteesForScheduleItemWithOid(const MaybeText &itemOid) {
    // A missing or empty oid counts as no invitees, without a query.
    if (!lf_hasText(itemOid))
        return 0;
    return countOfObjectsInDatabaseQueue(currentEventDatabaseQueue(), {{"scheduleItemOid", itemOid}});
}

QString ScheduleItemInvitee::statusStringForStatus(InviteeStatus status) {
    // The enum value is the index: Accepted is 2 and gives "accepted". Reordering either side
    // alone would change the meaning of stored states.
    return kStatusNames.at(int(status));
}

InviteeStatus ScheduleItemInvitee::statusForStatusString(const MaybeText &text) {
    // The match is exact and case-sensitive. "declined" is found at 3 and becomes Declined, while
    // "Declined" or a missing text gives -1 and so becomes Pending.
    const qsizetype index = kStatusNames.indexOf(lf_coalesceString(text));
    return index < 0 ? InviteeStatus::Pending : InviteeStatus(index);
}

Attendee::Ptr ScheduleItemInvitee::attendee() const {
    // Attendees are looked up through their own queue, not the event queue that holds the
    // invitations and appointments.
    return ident ? Attendee::findByIdent(currentAttendeeDatabaseQueue(), ident) : nullptr;
}

ScheduleItem::Ptr ScheduleItemInvitee::scheduleItem() const {
    return ScheduleItem::findInDatabaseQueue(currentEventDatabaseQueue(), scheduleItemOid);
}

Value ScheduleItemInvitee::lf_JSONObject() const {
    return wrappedJson(kJsonName, {{"oid", lf_coalesceString(oid)},
                                   {"ident", lf_coalesceString(ident)},
                                   {"state", statusString()},
                                   {"schedule_item_oid", lf_coalesceString(scheduleItemOid)}});
}

Value ScheduleItemInvitee::lf_insertJSONObject() const {
    // Leaves out the state, and also the appointment's oid, which upsyncInsertPath already
    // carries.
    return wrappedJson(kJsonName, {{"oid", lf_coalesceString(oid)}, {"ident", lf_coalesceString(ident)}});
}

Value ScheduleItemInvitee::lf_updateJSONObject() const {
    // Sends the state alone, since the update path names both the appointment and the invitation.
    return wrappedJson(kJsonName, {{"state", statusString()}});
}

void ScheduleItemInvitee::lf_updateWithJSONObject(const Value &json) {
    // Unlike the exports, which always wrap, this needs to check the wrapper: without an object
    // under the key nothing is changed.
    const Value fields = json[kJsonName];
    if (!fields.isObject())
        return logInfo("WARNING: No Schedule Item Invitee JSON Object Supplied");
    // A reply without a state leaves the one the invitee has.
    if (const MaybeText state = fields["state"].asText())
        setStatus(statusForStatusString(state));
    applyJsonFields(*this, fields, {{"schedule_item_oid", "scheduleItemOid"}, {"oid", "oid"}, {"ident", "ident"}});
}

MaybeText ScheduleItemInvitee::upsyncInsertPath() const {
    if (!scheduleItemOid)
        return {};
    // With appointment "A1" this gives "schedule_items/A1/" followed by this entity's table name.
    return formatText("%@/%@/%@", kSerializableScheduleItemTableName, scheduleItemOid, tableName());
}

MaybeText ScheduleItemInvitee::upsyncUpdatePath() const {
    const MaybeText collection = upsyncInsertPath();
    // Appends the invitation's own oid, so "I7" becomes the last path segment. There is no path
    // while either oid is missing.
    return collection && oid ? MaybeText(*collection + u'/' + *oid) : std::nullopt;
}

QString ScheduleItemInvitee::description() const {
    return formatText("%@ - schedule item oid = %@, ident = %@, status = %@", entityClass().name(), scheduleItemOid,
                      ident, statusString());
}

void ScheduleItemInvitee::willSave() {
    Entity::willSave();
    // Replaces a missing or unknown state with "pending", so rows saved through here hold one of
    // the four known names.
    m_state = statusString();
}

} // namespace qh
