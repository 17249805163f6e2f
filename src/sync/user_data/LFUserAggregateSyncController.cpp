/*
 * Sends the pending rows of one class to the service and settles the local rows by the answers.
 * The caller's thread reads the rows, sends a batch and blocks, while the replies are handled one
 * by one on a private serial queue. Since the user can edit, delete or sign out in the meantime,
 * an answer is applied only after comparing the stored row with what was sent. The outcome is
 * gathered as succeeded, failed and untried records with the first error, then announced to
 * observers.
 */
#include "sync/user_data/LFUserAggregateSyncController.h"

#include "database/DatabaseTimestamp.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "model/schedule/ScheduleItem.h"
#include "model/user_data/DeletedItem.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {
namespace {

constexpr int kNotFound = 404;

struct PendingRows {
    UserRecords inserts;
    UserRecords updates;
    UserRecords deletes;
};

// Deletions are rows of a class of their own. `DeletedItem` therefore yields only deletes, and any
// other class only inserts and updates.
PendingRows pendingRows(const EntityClass &entityClass, KVQDatabase &db) {
    if (entityClass.inherits(DeletedItem::entityClass())) {
        const DeletedItem::List tombstones = DeletedItem::deletedObjectsInDatabase(db);
        return {{}, {}, {tombstones.begin(), tombstones.end()}};
    }
    return {objectsAs<LFUserAggregateDataObject>(entityClass.insertedObjects(db)),
            objectsAs<LFUserAggregateDataObject>(entityClass.updatedObjects(db)),
            {}};
}

UpSyncResult announced(UpSyncResult result) {
    const auto boxed = [](const UserRecords &records) { return Value::Array(records.begin(), records.end()); };
    notifications().post(kKVQDownSyncFinished, {{kUpSyncSucceededObjectsKey, boxed(result.succeeded)},
                                                {kUpSyncFailedObjectsKey, boxed(result.failed)},
                                                {kUpSyncUntriedObjectsKey, boxed(result.untried)}});
    return result;
}

/// Runs a pass as a transaction of the crash reporter, which ends as the pass does.
UpSyncResult reported(const QString &transaction, const std::function<UpSyncResult()> &pass) {
    KVQBugReporterManager &reporter = KVQBugReporterManager::sharedInstance();
    reporter.transactionStartedWithIdentifier(transaction);
    UpSyncResult result = pass();
    if (result.error)
        reporter.transactionFailedWithIdentifier(transaction, result.error->localizedDescription());
    else
        reporter.transactionCompletedWithIdentifier(transaction);
    return result;
}

/// Whether the down-sync has put the service's own entry for the same session in this one's place.
bool wasReplacedByServer(const LFUserAggregateDataObject &record, KVQDatabase &db) {
    const auto *item = dynamic_cast<const ScheduleItem *>(&record);
    return item && lf_hasText(item->entityRecordOid) &&
           ScheduleItem::findFirstInDatabase(
               db, {{"entityRecordOid", item->entityRecordOid}, {"updatedBy", kUpdatedByServer}});
}

/// Turns a pending insert into a pending update, under the oid by which the service knows it.
void keepPending(const LFUserAggregateDataObject &edited, const LFUserAggregateDataObject &accepted, KVQDatabase &db) {
    // Puts the sync date before the edit, so the row still counts as changed. With a batch started
    // at 10:00:00.000, an edit at 10:00:02.000 gives 10:00:00.000, and one at 09:59:59.500 gives
    // 09:59:59.499.
    const QDateTime lastSync = std::min(*accepted.lastSync, edited.updatedAt.value_or(Clock::now()).addMSecs(-1));
    db.executeUpdate(u"UPDATE %1 SET oid = :oid, last_sync = :lastSync WHERE pk = :pk"_s.arg(edited.dbTableName()),
                     {{"oid", accepted.oid}, {"lastSync", databaseTimestamp(lastSync)}, {"pk", edited.pk}});
}

/// Stores what the service accepted, unless the user has edited or deleted the row since it was read as `sent`.
void storeAccepted(LFUserAggregateDataObject &accepted, const Value::Object &sent, KVQDatabase &db) {
    // Looks under the oid that was sent, because the answer may have given the record another one.
    const auto current =
        std::static_pointer_cast<LFUserAggregateDataObject>(accepted.objectClass().findByOid(db, sent["oid"].asText()));
    if (!current) {
        const bool isDeletable = lf_hasText(accepted.fakeShareClassName());
        // The row is gone locally but the service has just accepted it, so a tombstone is needed
        // to remove it there. The pass can still send it, as `deleted_items` is the last table.
        // None is made where one exists, or where the service's own entry took the row's place.
        if (isDeletable && !DeletedItem::existsForRecord(accepted, db) && !wasReplacedByServer(accepted, db))
            accepted.createDeletedItemForUpSyncInDatabase(db);
    } else if (current->fieldValues() == sent) {
        accepted.saveInDatabase(db);
    } else {
        keepPending(*current, accepted, db);
    }
}

} // namespace

void UpSyncResult::append(const UpSyncResult &later) {
    succeeded += later.succeeded;
    failed += later.failed;
    untried += later.untried;
    if (!error)
        error = later.error;
}

// Replies need a queue of their own because `upsyncBatch` blocks the calling thread until they are
// handled. Being serial, it also lets them add to one result without a lock.
LFUserAggregateSyncController::LFUserAggregateSyncController(KVQDatabaseQueue queue, const Event &event)
    : m_databaseQueue(std::move(queue)), m_user(event.user()),
      m_accessToken(m_user ? m_user->accessToken() : std::nullopt),
      m_replyQueue(std::make_shared<SerialQueue>(u"upsync networking"_s)),
      m_client(formatText("%@/client/v3/user/events/%@/", KVQWebServiceClientHelper::plinthworksUrl(), event.oid)) {
    m_client.setCompletionQueue(m_replyQueue);
}

UpSyncResult LFUserAggregateSyncController::upsyncEntity(const EntityClass &entityClass) {
    // After a sign-out this yields no rows, so nothing is sent or announced.
    const PendingRows pending = m_databaseQueue.inDatabase(
        [&](KVQDatabase &db) { return isStillSignedIn() ? pendingRows(entityClass, db) : PendingRows(); });

    const QString className = entityClass.name().isEmpty() ? u"unknown"_s : entityClass.name().toLower();
    UpSyncResult result;
    if (!pending.inserts.isEmpty() || !pending.updates.isEmpty()) {
        result.append(announced(reported(formatText("user_aggregate_upsync_inserts_updates_%@", className),
                                         [&] { return upsyncEntityInserts(pending.inserts, pending.updates); })));
    }
    if (!pending.deletes.isEmpty()) {
        result.append(announced(reported(formatText("user_aggregate_upsync_deletes_%@", className),
                                         [&] { return upsyncBatch(pending.deletes, Change::Delete); })));
    }
    return result;
}

UpSyncResult LFUserAggregateSyncController::upsyncEntityInserts(const UserRecords &inserts,
                                                                const UserRecords &updates) {
    // One failed update is enough to hold back the inserts, though the other updates of the batch
    // have been sent by then.
    UpSyncResult result = upsyncBatch(updates, Change::Update);
    // The inserts wait for the next pass, which sends the updates first again.
    if (result.error) {
        result.untried = inserts;
        return result;
    }
    result.append(upsyncBatch(inserts, Change::Insert));
    return result;
}

// Sends the whole batch without waiting between requests, then blocks until the last reply is
// handled. `start` is taken before the first request, so an edit made while they are under way is
// later than the sync date the rows get.
UpSyncResult LFUserAggregateSyncController::upsyncBatch(const UserRecords &records, Change change) {
    const QDateTime start = Clock::now();
    const DispatchGroup requests;
    UpSyncResult result;
    for (const UserRecordPtr &record : records) {
        // Entered before sending, or `wait` could return while a request is still open.
        requests.enter();
        // The locals can be captured by reference because `wait` keeps this frame alive. The group
        // itself is copied: the last `leave` may let the function return while the callback is
        // still inside that call.
        send(*record, change, [&, record, requests](const HttpReply &reply) {
            const MaybeError error = change == Change::Delete ? handleDeleteReply(*record, reply, start)
                                                              : handleSaveReply(*record, reply, start);
            result.append(error ? UpSyncResult{.failed = {record}, .error = error}
                                : UpSyncResult{.succeeded = {record}});
            // Comes after the result is complete, since the waiting thread reads it as soon as the
            // group is empty.
            requests.leave();
        });
    }
    requests.wait();
    return result;
}

// `completion` has to run for a record without a path too, or the batch would wait forever.
void LFUserAggregateSyncController::send(const LFUserAggregateDataObject &record, Change change,
                                         const HttpCompletion &completion) {
    const MaybeText path = change == Change::Insert   ? record.upsyncInsertPath()
                           : change == Change::Update ? record.upsyncUpdatePath()
                                                      : record.upsyncDeletePath();
    if (!lf_hasText(path)) {
        HttpReply refusal;
        refusal.error = Error{kUpSyncDeletesErrorDomain, kUpSyncErrorNoPath, {}, {}};
        // Queued instead of called directly, so that the refusal is added to the result in turn
        // with the real replies.
        return m_replyQueue->async([completion, refusal] { completion(refusal); });
    }

    const auto withToken = [this](const Value &json) {
        Value::Object parameters = json.toObject();
        if (m_accessToken)
            parameters.insert(kUserAccessTokenKey, m_accessToken);
        return parameters;
    };
    if (change == Change::Insert)
        m_client.post(*path, withToken(record.lf_insertJSONObject()), completion);
    else if (change == Change::Update)
        m_client.put(*path, withToken(record.lf_updateJSONObject()), completion);
    else
        m_client.deleteResource(*path, withToken({}), completion);
}

MaybeError LFUserAggregateSyncController::handleSaveReply(LFUserAggregateDataObject &record, const HttpReply &reply,
                                                          const QDateTime &start) {
    if (reply.error) {
        logError("Could not upload %@: %@ %@", record.description(), reply.error, QString::fromUtf8(reply.body));
        return reply.error;
    }
    // Taken before the answer overwrites the record; `storeAccepted` compares the stored row with
    // these values to notice an edit made during the upload.
    const Value::Object sent = record.fieldValues();
    const MaybeText ownOid = record.oid;
    record.lf_updateWithJSONObject(reply.object);
    // An answer that gives the row no oid leaves it its own: under "" it could never be matched again.
    if (!outside::id(Value(record.oid))) {
        logError("The answer for %@ gave it no oid; it keeps its own", record.objectClass().name());
        record.oid = ownOid;
    }
    // Both marks must be set before storing, as `keepPending` reads `lastSync`.
    record.lastSync = start;
    record.updatedBy = kUpdatedByServer;
    m_databaseQueue.inDatabase([&](KVQDatabase &db) {
        // A sign-out wipes the rows too, and that must not reach the service as deletions.
        if (isStillSignedIn())
            storeAccepted(record, sent, db);
    });
    return std::nullopt;
}

// A 404 means the record is already gone from the service, so the tombstone has done its work and
// is removed as after a success. With another error it stays and goes out again in a later pass.
MaybeError LFUserAggregateSyncController::handleDeleteReply(LFUserAggregateDataObject &tombstone,
                                                            const HttpReply &reply, const QDateTime &start) {
    if (reply.statusCode() == kNotFound)
        logInfo("Assuming a successfull deletion even though we received a file not found error.");
    else if (reply.error)
        return reply.error;
    tombstone.lastSync = start;
    tombstone.deleteInDatabaseQueue(m_databaseQueue);
    return std::nullopt;
}

} // namespace qh
