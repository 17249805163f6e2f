#pragma once

#include "foundation/strings/Strings.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/ScheduleItemInvitee.h"

namespace qh {

/// Posted once an answer has been stored. The sender is the invitation.
inline const QString kKVQMyScheduleInvitationStatusDidChangeNotification =
    u"KVQMyScheduleInvitationStatusDidChangeNotification"_s;

/// A snapshot of an appointment as one of its invitees sees it. The finders read the selected event.
class KVQMyScheduleInvitation {
public:
    KVQMyScheduleInvitation(const QString &invitee, const Value &row);

    /// The pending ones that somebody else has sent, the newest first.
    static QList<KVQMyScheduleInvitation> invitations(const QString &ident);
    static qsizetype numberOfPendingInvitations(const QString &ident);
    static qsizetype numberOfPendingInvitations(const QString &ident, const KVQDatabaseQueue &queue);
    static qsizetype numberOfPendingInvitations(const QString &ident, const ScheduleItem &relatedItem);
    /// In whatever state.
    static std::optional<KVQMyScheduleInvitation> invitationForIdent(const QString &ident, const QString &itemOid);

    MaybeText name;
    /// In event-local time.
    std::optional<QDateTime> startDate, endDate;
    MaybeText fromIdent;
    QString ident;
    InviteeStatus status;
    MaybeText scheduleItemOid;

    /// Whether the event's planner made the appointment, and no attendee.
    bool plannerCreated() const { return !lf_hasText(fromIdent); }
    ScheduleItem::Ptr scheduleItem() const;
    ScheduleItemInvitee::Ptr scheduleItemInvitee(const KVQDatabaseQueue &queue) const;

    enum class Answer { Unchanged, Stored, Failed };

    /// Stores `status` for the next up-sync; false when it could not. An answer never goes back to pending.
    bool updateScheduleItemInvitee(const KVQDatabaseQueue &queue) const;
    /// Takes the user's answer and stores it. When the save fails the answer before stays.
    Answer answer(InviteeStatus answer, const KVQDatabaseQueue &queue);

private:
    void logMetricForScheduleInvitation() const;

    MaybeText m_scheduleItemInviteeOid;
};

} // namespace qh
