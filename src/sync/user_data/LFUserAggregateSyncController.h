#pragma once

#include "database/LFUserAggregateDataObject.h"
#include "model/users/User.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

using UserRecordPtr = std::shared_ptr<LFUserAggregateDataObject>;
using UserRecords = QList<UserRecordPtr>;

/// Despite its name, it is the up-sync that posts this: on a worker, for each table that had something to send.
inline const QString kKVQDownSyncFinished = u"KVQDownSyncFinished"_s;
// Each an array of boxed `UserRecordPtr`.
inline const QString kUpSyncSucceededObjectsKey = u"upsync_successfully_synced_objects"_s;
inline const QString kUpSyncFailedObjectsKey = u"upsync_failed_synced_objects"_s;
/// The rows that were not sent, since the table's updates failed before them.
inline const QString kUpSyncUntriedObjectsKey = u"upsync_untried_synced_objects"_s;

inline const QString kUpSyncDeletesErrorDomain = u"com.lanternfield.upsync_deletes"_s;
/// The row has no address on the service.
inline constexpr int kUpSyncErrorNoPath = 100;

struct UpSyncResult {
    UserRecords succeeded;
    UserRecords failed;
    /// Held back by an earlier failure in the same pass.
    UserRecords untried;
    /// The first one met.
    MaybeError error;

    void append(const UpSyncResult &later);
};

/// Uploads the pending rows of one user-owned class, as the user who is signed in to the event when it is made.
class LFUserAggregateSyncController {
public:
    LFUserAggregateSyncController(KVQDatabaseQueue queue, const Event &event);

    /// Blocks until every row has been answered, so it is not for the main thread.
    UpSyncResult upsyncEntity(const EntityClass &entityClass);

private:
    enum class Change { Insert, Update, Delete };

    UpSyncResult upsyncEntityInserts(const UserRecords &inserts, const UserRecords &updates);
    UpSyncResult upsyncBatch(const UserRecords &records, Change change);
    /// Completes on the reply queue, also for a record that cannot be sent.
    void send(const LFUserAggregateDataObject &record, Change change, const HttpCompletion &completion);
    MaybeError handleSaveReply(LFUserAggregateDataObject &record, const HttpReply &reply, const QDateTime &start);
    MaybeError handleDeleteReply(LFUserAggregateDataObject &tombstone, const HttpReply &reply, const QDateTime &start);
    bool isStillSignedIn() const { return m_user && m_user->accessToken() == m_accessToken; }

    KVQDatabaseQueue m_databaseQueue;
    UserPtr m_user;
    MaybeText m_accessToken;
    std::shared_ptr<SerialQueue> m_replyQueue;
    KVQBaseHttpClient m_client;
};

} // namespace qh
