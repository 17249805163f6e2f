#pragma once

#include "model/schedule/ScheduleItemInvitee.h"

namespace qh {

/// The invitees of one appointment while its organizer edits it. Copies are separate lists of the same invitees.
class KVQScheduleItemInvitees {
public:
    using List = ScheduleItemInvitee::List;

    static constexpr int kDefaultMaximumInvitees = 9;

    /// Those stored, however many they are.
    static KVQScheduleItemInvitees scheduleItemInviteesForScheduleItemWithOid(const MaybeText &oid);
    static KVQScheduleItemInvitees scheduleItemInviteesForScheduleItem(const ScheduleItem &item);

    MaybeText scheduleItemOid;
    int maximumInvitees = kDefaultMaximumInvitees;

    const List &allInvitees() const { return m_invitees; }
    qsizetype numberOfInvitees() const { return m_invitees.size(); }
    ScheduleItemInvitee::Ptr inviteeAtIndex(qsizetype index) const { return m_invitees.value(index); }
    List unsentInvitees() const;
    List pendingInvitees() const { return inviteesWithStatus(InviteeStatus::Pending); }
    List acceptedInvitees() const { return inviteesWithStatus(InviteeStatus::Accepted); }
    List deniedInvitees() const { return inviteesWithStatus(InviteeStatus::Declined); }

    /// Refuses a duplicate, a new invitee for someone already on the list, and one too many.
    bool addInvitee(const ScheduleItemInvitee::Ptr &invitee);
    /// Refuses one whose invitation has been sent.
    bool removeInvitee(const ScheduleItemInvitee::Ptr &invitee);

    enum class SaveFailure { None, Item, Invitees };

    /// Stores all of them or none.
    bool save(MaybeError *error = nullptr) const;
    /// Stores the item and all of them as theirs in one transaction, or nothing of either.
    SaveFailure saveWithScheduleItem(ScheduleItem &item, MaybeError *error = nullptr) const;

private:
    SaveFailure saveInTransaction(ScheduleItem *item, MaybeError *error) const;
    List inviteesWithStatus(InviteeStatus status) const;

    List m_invitees;
};

} // namespace qh
