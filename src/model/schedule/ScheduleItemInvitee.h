/*
 * Declares the invitation record and its status, which is kept as text but read and set as an
 * enum. The status tests share one conversion, and the up-sync overrides split a record into what
 * an insert sends, what an update sends and the path for each.
 */
#pragma once

#include "database/LFUserAggregateDataObject.h"

namespace qh {

// Forward declarations suffice here, because both types appear only in references and shared
// pointers.
class Attendee;
class ScheduleItem;

inline const QString kSerializableScheduleItemInviteesTableName = u"schedule_item_invitees"_s;
inline const QString kSerializableScheduleItemInviteesScheduleItemOidKey = u"schedule_item_oid"_s;
inline const QString kSerializableScheduleItemInviteesStateKey = u"state"_s;

// The values serve as indexes into the list of status names, so a new status needs its name at the
// same position there.
enum class InviteeStatus { Created, Pending, Accepted, Declined };

/// The bundled image that stands for a status.
QString imageNameWithScheduleItemInviteeStatus(InviteeStatus status);

/// One attendee's invitation to an appointment. The finders use the selected event's queues.
class ScheduleItemInvitee : public Entity<ScheduleItemInvitee, LFUserAggregateDataObject> {
public:
    static const EntityClass &entityClass();

    /// New, unsaved invitations, whose status is `Created`.
    static Ptr scheduleItemInviteeWithAttendee(const Attendee &attendee);
    static Ptr scheduleItemInviteeWithAttendee(const Attendee &attendee, const ScheduleItem &item);
    // The list type is spelled out because Attendee::List would need the complete class.
    static List scheduleItemInviteesForAttendees(const QList<std::shared_ptr<Attendee>> &attendees);

    static Ptr fetchScheduleItemInviteeForAttendee(const Attendee &attendee, const ScheduleItem &item);
    static List fetchScheduleItemInviteesForScheduleItemWithOid(const MaybeText &itemOid);
    static qsizetype numberOfScheduleItemInviteesForScheduleItemWithOid(const MaybeText &itemOid);

    static QString statusStringForStatus(InviteeStatus status);
    /// Whatever is not known counts as pending.
    static InviteeStatus statusForStatusString(const MaybeText &text);

    // The appointment's own oid, as in ScheduleItem::oid, not the oid of a session.
    MaybeText scheduleItemOid;
    // Matches Attendee::ident, which is not the attendee's oid.
    MaybeText ident;

    // An invitation built without the factories has no state text and reads as Pending, not
    // Created.
    InviteeStatus status() const { return statusForStatusString(m_state); }
    void setStatus(InviteeStatus status) { m_state = statusStringForStatus(status); }
    QString statusString() const { return statusStringForStatus(status()); }
    // False for Created, although both statuses show the same icon.
    bool isPending() const { return status() == InviteeStatus::Pending; }
    bool isAccepted() const { return status() == InviteeStatus::Accepted; }
    bool isDeclined() const { return status() == InviteeStatus::Declined; }
    /// Whether it has been saved, after which it cannot be taken back.
    bool isInvited() const { return updatedAt.has_value(); }

    std::shared_ptr<Attendee> attendee() const;
    std::shared_ptr<ScheduleItem> scheduleItem() const;

    Value lf_JSONObject() const override;
    Value lf_insertJSONObject() const override;
    Value lf_updateJSONObject() const override;
    void lf_updateWithJSONObject(const Value &json) override;
    MaybeText upsyncInsertPath() const override;
    MaybeText upsyncUpdatePath() const override;
    // Deleting addresses the same record as updating, so it too needs both oids.
    MaybeText upsyncDeletePath() const override { return upsyncUpdatePath(); }
    QString description() const override;

protected:
    void willSave() override;

private:
    // May hold text that no status matches until willSave replaces it, so use status() rather than
    // comparing this directly.
    MaybeText m_state;
};

} // namespace qh
