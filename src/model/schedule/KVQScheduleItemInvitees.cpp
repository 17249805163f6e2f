/*
 * Keeps the invitee list of an appointment in memory while it is edited, and stores it in one
 * transaction. Adding and removing change only the list; the database sees nothing until one of
 * the two save calls, which share saveInTransaction(). The list holds shared pointers, so the oids
 * and marks given during a save show in each copy of the list as well.
 */
#include "model/schedule/KVQScheduleItemInvitees.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "foundation/strings/Strings.h"
#include "model/schedule/ScheduleItem.h"

#include <algorithm>

namespace qh {
namespace {

// Two new invitees may both lack an oid, so an empty oid must not make them the same one.
bool isSame(const ScheduleItemInvitee::Ptr &left, const ScheduleItemInvitee::Ptr &right) {
    return left == right || (lf_hasText(left->oid) && left->oid == right->oid);
}

/// A person not yet asked is asked once: a second new invitee for someone on the list is a duplicate.
bool asksAgain(const ScheduleItemInvitee::Ptr &listed, const ScheduleItemInvitee::Ptr &added) {
    // An added invitee without an ident matches nobody, so several of them can be listed.
    return !added->isInvited() && lf_hasText(added->ident) && listed->ident == added->ident;
}

} // namespace

KVQScheduleItemInvitees KVQScheduleItemInvitees::scheduleItemInviteesForScheduleItemWithOid(const MaybeText &oid) {
    KVQScheduleItemInvitees list;
    list.scheduleItemOid = oid;
    list.m_invitees = ScheduleItemInvitee::fetchScheduleItemInviteesForScheduleItemWithOid(oid);
    return list;
}

KVQScheduleItemInvitees KVQScheduleItemInvitees::scheduleItemInviteesForScheduleItem(const ScheduleItem &item) {
    return scheduleItemInviteesForScheduleItemWithOid(item.oid);
}

KVQScheduleItemInvitees::List KVQScheduleItemInvitees::unsentInvitees() const {
    // Copies the list but not the invitees: a change to one of them shows in the original list
    // too.
    List unsent = m_invitees;
    unsent.removeIf([](const auto &invitee) { return invitee->isInvited(); });
    return unsent;
}

KVQScheduleItemInvitees::List KVQScheduleItemInvitees::inviteesWithStatus(InviteeStatus status) const {
    List matching = m_invitees;
    matching.removeIf([status](const auto &invitee) { return invitee->status() != status; });
    return matching;
}

bool KVQScheduleItemInvitees::addInvitee(const ScheduleItemInvitee::Ptr &invitee) {
    // A stored list may already be over the limit, hence the comparison with at least. With a
    // limit of 9, a list of 8 takes one more, while lists of 9 or 12 take none.
    if (numberOfInvitees() >= maximumInvitees || std::ranges::any_of(m_invitees, [&](const auto &other) {
            return isSame(other, invitee) || asksAgain(other, invitee);
        }))
        return false;
    m_invitees.append(invitee);
    return true;
}

bool KVQScheduleItemInvitees::removeInvitee(const ScheduleItemInvitee::Ptr &invitee) {
    // Both objects are tested because two of them can share an oid and differ in whether they have
    // been sent. The count of removed entries becomes false when nothing matched.
    return !invitee->isInvited() &&
           m_invitees.removeIf([invitee](const auto &other) { return !other->isInvited() && isSame(other, invitee); });
}

bool KVQScheduleItemInvitees::save(MaybeError *error) const {
    return saveInTransaction(nullptr, error) == SaveFailure::None;
}

KVQScheduleItemInvitees::SaveFailure KVQScheduleItemInvitees::saveWithScheduleItem(ScheduleItem &item,
                                                                                   MaybeError *error) const {
    return saveInTransaction(&item, error);
}

KVQScheduleItemInvitees::SaveFailure KVQScheduleItemInvitees::saveInTransaction(ScheduleItem *item,
                                                                                MaybeError *error) const {
    // Saving fills these in; a rolled-back list must not look sent. The oids given stay, to be stored next time.
    struct Unsaved {
        MaybeText scheduleItemOid, updatedBy;
        std::optional<QDateTime> createdAt, updatedAt;
    };
    // Matched to the invitees by position, so the list must keep its order and size until the
    // fields are put back.
    QList<Unsaved> before;
    for (const auto &invitee : m_invitees)
        before.append({invitee->scheduleItemOid, invitee->updatedBy, invitee->createdAt, invitee->updatedAt});
    SaveFailure failure = SaveFailure::None;
    const bool isSaved = currentEventDatabaseQueue().inTransaction([&](KVQDatabase &db, bool &rollback) {
        // A new item has its oid once it is stored.
        if (item && !item->saveInDatabase(db, error)) {
            failure = SaveFailure::Item;
            rollback = true;
            return;
        }
        for (const auto &invitee : m_invitees) {
            // Without an item, each invitee keeps the appointment oid it already had.
            if (item)
                invitee->scheduleItemOid = item->oid;
            if (!lf_hasText(invitee->oid))
                invitee->oid = KVQOidGenerator::generateOidString();
            // An existing mark is kept; only an empty one is filled in.
            if (!lf_hasText(invitee->updatedBy))
                invitee->updatedBy = kUpdatedByClient;
            // The first failure ends the loop. If the second of three fails, the first is undone
            // with it and the third is never tried.
            rollback = !invitee->saveInDatabase(db, error);
            if (rollback) {
                failure = SaveFailure::Invitees;
                return;
            }
        }
    });
    if (!isSaved) {
        for (qsizetype index = 0; index < m_invitees.size(); ++index) {
            ScheduleItemInvitee &invitee = *m_invitees[index];
            invitee.scheduleItemOid = before[index].scheduleItemOid;
            invitee.updatedBy = before[index].updatedBy;
            invitee.createdAt = before[index].createdAt;
            invitee.updatedAt = before[index].updatedAt;
        }
    }
    // The transaction can fail although each save in it succeeded. That is reported as Invitees,
    // so None is returned only when everything is stored.
    return isSaved ? SaveFailure::None : failure == SaveFailure::None ? SaveFailure::Invitees : failure;
}

} // namespace qh
