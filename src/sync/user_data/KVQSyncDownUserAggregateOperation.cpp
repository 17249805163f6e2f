/*
 * Brings the service's copy of the user's event data into the event database and works out the
 * date from which the next request asks for changes. A run fixes event, user, token and queue at
 * its start, sends one request, checks the answer in the callback and stores it on a worker, kind
 * by kind. Saved rows and deletions push a shared basis forward, while a row that could not be
 * stored sets a flag that keeps that basis from being written. Both the path without a token and
 * the path of the reply finish in the same closing step.
 */
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

#include "database/DatabaseContexts.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/user_data/Bookmark.h"
#include "model/user_data/DeletedItem.h"
#include "model/user_data/Rating.h"
#include "model/user_data/TesselItem.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/http/KVQBaseHttpClient.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/operations/KVQReminderSyncOperation.h"
#include "sync/scheduler/KVQSyncHelper.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh {
namespace {

/// Small, so that the screens get their turns at the database in between.
constexpr qsizetype kRowsPerTransaction = 10;
constexpr int kUnauthorized = 401;

/// Whether the device has changed or deleted the record, and has not told the service yet.
bool hasPendingChange(const LFUserAggregateDataObject &record, KVQDatabase &db) {
    // A stored row decides by its mark alone. Only when no row is there does a tombstone count, so
    // that a record deleted on the device is not brought back by the reply.
    const auto local = std::static_pointer_cast<SyncedEntity>(record.objectClass().findByOid(db, record.oid));
    return local ? local->updatedBy == kUpdatedByClient : DeletedItem::existsForRecord(record, db);
}

/// A session is on the schedule once. The service knows of the replacement, so it needs no tombstone.
void removeOtherEntryForSameSession(const ScheduleItem &item, KVQDatabase &db) {
    // Without a session there is nothing to compare, and the search would be for other entries
    // that have none either.
    if (!lf_hasText(item.entityRecordOid))
        return;
    const auto other = ScheduleItem::findFirstInDatabase(db, {{"entityRecordOid", item.entityRecordOid}});
    // A match with the same oid is the stored copy of this very item, which the save is about to
    // update.
    if (other && other->oid != item.oid)
        other->deleteInDatabase(db);
}

/// Whether each kind of the aggregate is missing, which counts as empty, or a list of records. A kind in another shape,
/// such as its rows one level down or a list inside the list, would read as none, and the kinds beside it would move
/// the basis past the rows it holds.
bool isReadableAggregate(const Value &reply) {
    // A reply without an aggregate passes and simply brings no rows; one that holds text or a list
    // here is refused.
    const Value aggregate = reply["aggregate"];
    if (!aggregate.isNull() && !aggregate.isObject())
        return false;
    for (const char *kind : {"notes", "checkins", "photos", "schedule_items", "bookmarks", "ratings",
                             "schedule_item_invitees", "deleted_items"}) {
        const Value rows = aggregate[kind];
        if (rows.isNull())
            continue;
        // Looks one level deep: `[{...}]` and `[]` pass, `[[{...}]]` does not. One unreadable kind
        // refuses the whole reply, before anything of it is stored.
        if (!rows.isArray() || std::ranges::any_of(rows.toArray(), [](const Value &row) { return row.isArray(); })) {
            logError("The user's %@ came in a shape that cannot be read", kind);
            return false;
        }
    }
    return true;
}

// Gives the plain JSON constructor the `build(row, db)` form that `saveRows` calls; the database
// is not needed for it.
template <class Record>
typename Record::Ptr fromJson(const Value &row, KVQDatabase &) {
    return Record::lf_createWithJSONObject(row);
}

} // namespace

KVQSyncDownUserAggregateOperation::KVQSyncDownUserAggregateOperation()
    : KVQBackgroundOperation(u"User Aggregate Down Sync Operation"_s) {}

BackgroundOperations KVQSyncDownUserAggregateOperation::operations() {
    return KVQReminderSyncOperation::following(std::make_shared<KVQSyncDownUserAggregateOperation>());
}

std::optional<QDateTime> KVQSyncDownUserAggregateOperation::lastAggregateDownSyncDate() {
    return KVQDateHelper::dateFromDbString(
        KVQSettingsHelper::settingValueForName(kLastUserAggregateDownSyncSetting, SettingsType::Event));
}

// What is captured here holds for the whole run, even if another event is opened or the user signs
// in anew meanwhile. Without an event user the token stays empty, so the run ends before anything
// uses the null user.
void KVQSyncDownUserAggregateOperation::execute() {
    m_eventOid = lf_coalesceString(Event::selectedEventOid());
    m_eventUser = User::eventUser();
    m_accessToken = m_eventUser ? m_eventUser->accessToken() : std::nullopt;
    m_databaseQueue = currentEventDatabaseQueue();
    if (lf_hasText(m_accessToken))
        return fetchAndPersistAggregate();
    logVerbose("Couldn't fetch the user aggregate, no token!");
    endRun(false);
}

void KVQSyncDownUserAggregateOperation::fetchAndPersistAggregate() {
    Value::Object parameters{{kUserAccessTokenKey, m_accessToken}};
    // With no stored basis the request carries no lower bound at all.
    if (const auto since = lastAggregateDownSyncDate())
        parameters.insert(u"since"_s, KVQDateHelper::restUrlDateStringWithDate(*since));

    // The callback holds the operation through `self`, so it lives until the worker is done with
    // the reply.
    KVQBaseHttpClient(KVQWebServiceClientHelper::plinthworksUrl())
        .get(formatText("client/v3/user/event/%@/aggregate", m_eventOid), parameters,
             [self = sharedAs<KVQSyncDownUserAggregateOperation>()](const HttpReply &reply) {
                 const bool isUsable = self->checkReply(reply);
                 // The worker gets its own copies of the body and the headers, since `reply` is
                 // only a reference lent to the callback. An unusable reply takes this way too,
                 // because `endRun` must be reached for the operation to finish.
                 globalQueue().async([self, isUsable, json = reply.object,
                                      answer = reply.response ? reply.response->headers : HttpHeaders()] {
                     self->endRun(isUsable && self->persistAggregate(json, answer));
                 });
             });
}

// Usable means no error and a JSON object as the body. A 401 also starts the sync of the user
// info, while this run still ends as failed.
bool KVQSyncDownUserAggregateOperation::checkReply(const HttpReply &reply) const {
    if (!reply.error && reply.object.isObject())
        return true;
    notifications().post(kKVQUserAggregateReloadFailure, {}, this);
    if (reply.statusCode() == kUnauthorized)
        port<ProcessRunner>().runProcess(kKVQUserInfoSyncOperation);
    return false;
}

bool KVQSyncDownUserAggregateOperation::persistAggregate(const Value &reply, const HttpHeaders &answer) {
    // The user may have signed out while the request was under way; the reply is then dropped
    // without any notification.
    if (!isStillSignedIn())
        return false;
    if (!isReadableAggregate(reply)) {
        notifications().post(kKVQUserAggregateReloadFailure, {}, this);
        return false;
    }
    // A missing local digest counts as a mismatch, as otherwise it would equal a digest missing
    // from the reply. A mismatch only starts the two checks; the rows are stored all the same.
    if (const MaybeText digest = m_eventUser->userMD5(); !digest || digest != reply["user_md5"].asText()) {
        port<ProcessRunner>().runProcess(kKVQUserInfoSyncOperation);
        port<ProcessRunner>().runProcess(kUserAccessTokenCheckOperation);
    }

    const Value aggregate = reply["aggregate"];
    persistAggregateTesselItems(aggregate);
    persistAggregateScheduleItems(aggregate["schedule_items"].toArray());
    persistAggregateBookmarks(aggregate["bookmarks"].toArray());
    persistAggregateRatings(aggregate["ratings"].toArray());
    persistAggregateScheduleItemInvitees(aggregate["schedule_item_invitees"].toArray());
    persistAggregateBadge(reply["badge"]);
    // Deletions come after the saves, so a record that the reply both lists and deletes does not
    // stay behind.
    removeAggregateDeletedItems(aggregate["deleted_items"].toArray());

    // Say the basis is 10:00, a row of 10:05 fails and one of 10:07 is saved. The candidate is
    // then 10:07, but the run is incomplete, so 10:00 stays stored and the next request covers
    // 10:05 again.
    const bool isComplete = !m_didLoseRows && isStillSignedIn();
    m_nextLastAggregateDownSyncDate = basisNoLaterThanAnswer(m_nextLastAggregateDownSyncDate, answer);
    if (isComplete)
        saveLastAggregateDownSyncDate();
    notifications().post(kKVQUserAggregateReloaded, {}, this);
    return isComplete;
}

// Schedule items are matched with activities after a failed run too, but only a successful one
// moves the timestamp. `finishedExecuting` comes last because `didFail` may be read from then on.
void KVQSyncDownUserAggregateOperation::endRun(bool success) {
    m_didFail = !success;
    ScheduleItem::syncScheduleItemsWithActivities();
    if (success)
        KVQSyncHelper::updateLastSuccessfulSyncTimestampForSync(kSyncUserAggregateTimestamp, m_eventOid);
    finishedExecuting();
}

// Compares the user's present token with the one captured at the start. `m_eventUser` must not be
// null, which holds because this is reached only after a run found a token.
bool KVQSyncDownUserAggregateOperation::isStillSignedIn() const {
    return m_eventUser->accessToken() == m_accessToken;
}

// The token is checked again before each row, so a sign-out in the middle stops the batch before
// that row is saved. A null record, or one that `saveRecord` refuses, is left out of the answer
// without ending the batch. Empty input never touches the database and loses nothing.
template <class Rows, class Build>
Value::Array KVQSyncDownUserAggregateOperation::saveRows(const Rows &rows, Build build) {
    Value::Array saved;
    const auto save = [&](KVQDatabase &db, bool &stop, const auto &row) {
        stop = !isStillSignedIn();
        if (const auto record = build(row, db); !stop && record && saveRecord(*record, db))
            saved.append(record);
    };
    if (!rows.isEmpty() && !m_databaseQueue.batchItemsInTransaction(rows, kRowsPerTransaction, save))
        m_didLoseRows = true;
    return saved;
}

bool KVQSyncDownUserAggregateOperation::saveRecord(LFUserAggregateDataObject &record, KVQDatabase &db) {
    // Saving would make up an oid, and so add the row again at every run.
    if (!lf_hasText(record.oid)) {
        logError("Passed over a %@ of the user's data without an oid", record.objectClass().name());
        return false;
    }
    // Passed over, but not counted as lost: the basis may still move on, since the device's own
    // version is the one to keep.
    if (hasPendingChange(record, db))
        return false;
    // Must precede the save. The search takes the first match only, and once this item is stored
    // it could be the one found, leaving the older entry in place.
    if (const auto *item = dynamic_cast<const ScheduleItem *>(&record))
        removeOtherEntryForSameSession(*item, db);

    // `hasPendingChange` reads this mark at the next run; a row still marked as the client's would
    // refuse further updates.
    record.updatedBy = kUpdatedByServer;
    record.lastSync = Clock::now();
    // A failed save does not stop the batch: the rows after it are still tried, and only the basis
    // is held back.
    if (MaybeError error; !record.saveInDatabase(db, &error)) {
        logError("Error saving %@. %@", record.objectClass().name(), error);
        m_didLoseRows = true;
        return false;
    }
    // An empty date sorts below any other. The first dated record therefore sets the candidate,
    // and a record without `updatedAt` leaves it as it is.
    m_nextLastAggregateDownSyncDate = std::max(m_nextLastAggregateDownSyncDate, record.updatedAt);
    return true;
}

void KVQSyncDownUserAggregateOperation::persistAggregateTesselItems(const Value &aggregate) {
    Value::Array saved;
    for (const QString &shareType : {u"note"_s, u"checkin"_s, u"photo"_s}) {
        const Value::Array rows = aggregate[*TesselItem::remoteCollectionNameForEntityType(shareType)].toArray();
        // The record sits one level down, under its share type, as in `{"note": {"oid": ...}}`.
        saved += saveRows(rows, [&](const Value &row, KVQDatabase &db) {
            // A stored item keeps the columns that the service does not know.
            const auto item = TesselItem::findInDatabase(db, row[shareType]["oid"].asText());
            if (!item)
                return TesselItem::lf_createWithJSONObject(row);
            item->lf_updateWithJSONObject(row);
            return item;
        });
    }
    // The three share types go out as one notification, and none is posted when nothing was saved.
    // Schedule items are silent only when no rows came, whereas bookmarks and ratings are
    // announced even with an empty list.
    if (!saved.isEmpty())
        postDidSyncNotification(kKVQSyncDownUserAggregateOperationDidSyncTesselItemsNotification, saved);
}

void KVQSyncDownUserAggregateOperation::persistAggregateScheduleItems(const Value::Array &rows) {
    if (!rows.isEmpty())
        postDidSyncNotification(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemsNotification,
                                saveRows(rows, fromJson<ScheduleItem>));
}

void KVQSyncDownUserAggregateOperation::persistAggregateBookmarks(const Value::Array &rows) {
    postDidSyncNotification(kKVQSyncDownUserAggregateOperationDidSyncBookmarksNotification,
                            saveRows(rows, [](const Value &row, KVQDatabase &db) {
                                // Stored, a bookmark without its entity would unmark the one it replaces.
                                Bookmark::Ptr bookmark = fromJson<Bookmark>(row, db);
                                if (lf_hasText(bookmark->entityRecordOid))
                                    return bookmark;
                                logWarn("Passed over the bookmark %@ of the user's data, which names no entity",
                                        lf_coalesceString(bookmark->oid));
                                // Null makes `saveRows` skip the row without marking it as lost,
                                // so it does not hold back the basis.
                                return Bookmark::Ptr();
                            }));
}

void KVQSyncDownUserAggregateOperation::persistAggregateRatings(const Value::Array &rows) {
    postDidSyncNotification(kKVQSyncDownUserAggregateOperationDidSyncRatingsNotification,
                            saveRows(rows, fromJson<Rating>));
}

void KVQSyncDownUserAggregateOperation::persistAggregateScheduleItemInvitees(const Value::Array &rows) {
    if (rows.isEmpty())
        return;
    // Built ahead of the save, so that the notification can list them whatever `saveRecord`
    // decides; the build step below only hands them on.
    const ScheduleItemInvitee::List invitees = ScheduleItemInvitee::objectsFromJSON(rows);
    saveRows(invitees, [](const ScheduleItemInvitee::Ptr &invitee, KVQDatabase &) { return invitee; });
    postDidSyncNotification(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification,
                            {invitees.begin(), invitees.end()});
}

void KVQSyncDownUserAggregateOperation::persistAggregateBadge(const Value &badge) {
    port<BadgeKeeper>().persistAggregateBadge(badge, m_eventUser->oid(), m_eventOid);
    notifications().post(kKVQSyncDownUserAggregateOperationDidSyncBadgesNotification, {}, this);
}

void KVQSyncDownUserAggregateOperation::removeAggregateDeletedItems(const Value::Array &rows) {
    for (const Value &row : rows) {
        const DeletedItem::Ptr deletion = DeletedItem::lf_createWithJSONObject(row);
        // A removal that could not be made is asked for again; one that was is not, even in a run that brings
        // nothing else.
        if (deletion->deleteLocalItem())
            m_nextLastAggregateDownSyncDate = std::max(m_nextLastAggregateDownSyncDate, deletion->createdAt);
        else
            m_didLoseRows = true;
    }
}

// Without a date to move to, the stored basis stays as it was.
void KVQSyncDownUserAggregateOperation::saveLastAggregateDownSyncDate() const {
    if (m_nextLastAggregateDownSyncDate)
        KVQSettingsHelper::setValue(
            KVQDateHelper::dbDateWithMillisecondsFormatter().stringFromDate(*m_nextLastAggregateDownSyncDate),
            kLastUserAggregateDownSyncSetting, true, SettingsType::Event);
}

void KVQSyncDownUserAggregateOperation::postDidSyncNotification(const QString &name, const Value::Array &items) const {
    notifications().post(name, {{kSyncedItemsKey, items}}, this);
}

} // namespace qh
