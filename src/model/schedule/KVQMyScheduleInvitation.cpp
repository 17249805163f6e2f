/*
 * Reads appointments joined with their invitee rows and writes the user's answer back to the
 * invitee row. Each query result becomes a snapshot that later changes in the database do not
 * reach. An answer first goes into the snapshot's status; the invitee row is then loaded afresh by
 * its oid, changed and saved. Observers and metrics hear of it only after the save, so whoever
 * reads the database in response finds the new state.
 */
#include "model/schedule/KVQMyScheduleInvitation.h"

#include "database/DatabaseContexts.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "foundation/dates/KVQDateHelper.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

// An appointment without an organizer, or one the invitee organizes, never counts as pending here.
// The newest come first by the creation of the invitee row, not by the start of the appointment.
const QString kAllPendingForIdent =
    u"SELECT b.oid AS oid, b.start_datetime AS start_datetime, b.end_datetime AS end_datetime, b.name AS name, "
    "b.organizer as organizer, a.oid AS schedule_item_invitee_oid, a.created_at AS sort_date "
    "FROM schedule_item_invitees AS a JOIN schedule_items AS b ON a.schedule_item_oid = b.oid "
    "AND a.state = 'pending' AND b.organizer IS NOT NULL AND b.organizer != a.ident AND a.ident = :ident "
    "ORDER BY sort_date DESC"_s;
// Leaves out the organizer, which a count does not need. An invitation built from such a row would
// have no fromIdent, and plannerCreated() would take it for the planner's.
const QString kAllPendingRelatedToScheduleItemForIdent =
    u"SELECT b.oid AS oid, b.start_datetime AS start_datetime, b.end_datetime AS end_datetime, b.name AS name, "
    "a.oid AS schedule_item_invitee_oid, a.created_at AS sort_date "
    "FROM schedule_item_invitees AS a JOIN schedule_items AS b ON a.schedule_item_oid = b.oid "
    "AND a.state = 'pending' AND b.organizer IS NOT NULL AND b.organizer != a.ident AND a.ident = :ident "
    "AND b.oid = :scheduleItemOid ORDER BY sort_date DESC"_s;
// Sets no condition on state or organizer, so answered, planner-made and self-organized
// appointments are found too.
const QString kInvitation =
    u"SELECT b.oid AS oid, b.start_datetime AS start_datetime, b.end_datetime AS end_datetime, b.name AS name, "
    "b.organizer AS organizer, a.oid AS schedule_item_invitee_oid, a.state as state "
    "FROM schedule_item_invitees AS a JOIN schedule_items AS b ON a.schedule_item_oid = b.oid "
    "AND b.oid = :scheduleItemOid AND a.ident = :ident"_s;

} // namespace

// The two oids name different rows: scheduleItemOid the appointment, m_scheduleItemInviteeOid the
// invitee row that an answer changes.
KVQMyScheduleInvitation::KVQMyScheduleInvitation(const QString &invitee, const Value &row)
    : name(row["name"].asText()), startDate(KVQDateHelper::dateFromDbString(row["start_datetime"])),
      endDate(KVQDateHelper::dateFromDbString(row["end_datetime"])), fromIdent(row["organizer"].asText()),
      ident(invitee), status(ScheduleItemInvitee::statusForStatusString(row["state"].asText())),
      scheduleItemOid(row["oid"].asText()), m_scheduleItemInviteeOid(row["schedule_item_invitee_oid"].asText()) {}

QList<KVQMyScheduleInvitation> KVQMyScheduleInvitation::invitations(const QString &ident) {
    QList<KVQMyScheduleInvitation> found;
    for (const auto &row : KVQDatabaseQueryHelper::resultsForEventQuery(kAllPendingForIdent, {{"ident", ident}}))
        found.emplaceBack(ident, row);
    return found;
}

qsizetype KVQMyScheduleInvitation::numberOfPendingInvitations(const QString &ident) {
    return numberOfPendingInvitations(ident, currentEventDatabaseQueue());
}

// Uses the query of invitations(), so count and list follow the same conditions and must be
// changed together.
qsizetype KVQMyScheduleInvitation::numberOfPendingInvitations(const QString &ident, const KVQDatabaseQueue &queue) {
    return KVQDatabaseQueryHelper::countForQuery(kAllPendingForIdent, queue, {{"ident", ident}});
}

qsizetype KVQMyScheduleInvitation::numberOfPendingInvitations(const QString &ident, const ScheduleItem &relatedItem) {
    return KVQDatabaseQueryHelper::countForEventQuery(kAllPendingRelatedToScheduleItemForIdent,
                                                      {{"ident", ident}, {"scheduleItemOid", relatedItem.oid}});
}

std::optional<KVQMyScheduleInvitation> KVQMyScheduleInvitation::invitationForIdent(const QString &ident,
                                                                                   const QString &itemOid) {
    const Rows rows =
        KVQDatabaseQueryHelper::resultsForEventQuery(kInvitation, {{"ident", ident}, {"scheduleItemOid", itemOid}});
    if (rows.isEmpty())
        return {};
    return KVQMyScheduleInvitation(ident, rows.first());
}

ScheduleItem::Ptr KVQMyScheduleInvitation::scheduleItem() const {
    return ScheduleItem::findInDatabaseQueue(currentEventDatabaseQueue(), scheduleItemOid);
}

ScheduleItemInvitee::Ptr KVQMyScheduleInvitation::scheduleItemInvitee(const KVQDatabaseQueue &queue) const {
    return ScheduleItemInvitee::findInDatabaseQueue(queue, m_scheduleItemInviteeOid);
}

KVQMyScheduleInvitation::Answer KVQMyScheduleInvitation::answer(InviteeStatus answer, const KVQDatabaseQueue &queue) {
    // Compares with the snapshot, not with the stored row, which is not read in this case.
    if (status == answer)
        return Answer::Unchanged;
    // The new status must be in place before the call, because updateScheduleItemInvitee() takes
    // the answer from the member. If Pending is answered with Accepted and the save fails, the
    // status is Pending again and the result is Failed.
    const InviteeStatus before = std::exchange(status, answer);
    if (updateScheduleItemInvitee(queue))
        return Answer::Stored;
    status = before;
    return Answer::Failed;
}

bool KVQMyScheduleInvitation::updateScheduleItemInvitee(const KVQDatabaseQueue &queue) const {
    // Refused before the database is touched, so answering Pending on an accepted invitation gives
    // Failed and leaves it accepted.
    if (status == InviteeStatus::Pending)
        return false;
    const auto invitee = scheduleItemInvitee(queue);
    if (!invitee) {
        logError("No invitee row %@ to answer", m_scheduleItemInviteeOid);
        return false;
    }
    // The row already holds this answer, perhaps through another snapshot. Its update mark and
    // time stay as they are, and no notification or metric goes out, yet the caller is told of
    // success.
    if (invitee->status() == status)
        return true;

    invitee->setStatus(status);
    invitee->updatedBy = kUpdatedByClient;
    invitee->updatedAt = Clock::now();
    if (MaybeError error; !invitee->saveInDatabaseQueue(queue, &error)) {
        logError("save to db failure: %@", error.value_or(Error()).localizedDescription());
        return false;
    }

    notifications().post(kKVQMyScheduleInvitationStatusDidChangeNotification, {}, this);
    logMetricForScheduleInvitation();
    // The answer is stored by now, so an appointment that cannot be found only skips this notice
    // and does not turn the result into a failure.
    if (const auto item = ScheduleItem::findInDatabaseQueue(queue, scheduleItemOid))
        ScheduleItem::sendChangeNotificationForUpdates({item}, {});
    return true;
}

void KVQMyScheduleInvitation::logMetricForScheduleInvitation() const {
    // Only a real answer is counted, since the status string becomes the metric's action.
    if (status != InviteeStatus::Accepted && status != InviteeStatus::Declined)
        return logWarn("Unexpected status");
    KVQMetricsManager::sharedInstance().logCountedMetric(
        u"event_schedule_item"_s,
        Value::Object{
            {"context", "schedule_view"},
            {"type", "appointment"},
            {"action", ScheduleItemInvitee::statusStringForStatus(status)},
            {"invitees", ScheduleItemInvitee::numberOfScheduleItemInviteesForScheduleItemWithOid(scheduleItemOid)}});
}

} // namespace qh
