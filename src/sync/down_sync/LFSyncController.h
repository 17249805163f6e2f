#pragma once

#include "database/EntityClass.h"
#include "database/KVQDatabaseQueue.h"
#include "sync/down_sync/SyncRecords.h"
#include "sync/http/RFConnection.h"

namespace qh {

/// Makes the requests of one down-sync, and writes the rows that they bring. It blocks, so it belongs on a worker.
class LFSyncController {
public:
    struct Reply {
        Response response;
        /// Null when the body is no JSON array or object.
        Value json;
    };

    LFSyncController(KVQDatabaseQueue eventDatabaseQueue, bool shouldRetainSyncRecords);

    const KVQDatabaseQueue &eventDatabaseQueue() const { return m_eventDatabaseQueue; }
    /// The replies so far by URL, when they are retained.
    const Value::Object &syncRecords() const { return m_syncRecords; }

    Reply findRemoteSyncSummarySinceUTCDate(const QDateTime &date);
    Reply findRemoteNewAndUpdatedForClass(const EntityClass &type, const QDateTime &date);
    Reply findRemoteDeletedForClass(const EntityClass &type, const QDateTime &date);

    /// The newest date of the server's rows of the class that is no later than `noLaterThan`; absent for a class
    /// whose rows are not the server's.
    std::optional<QDateTime> maxUpdatedAtFromServerForClass(const EntityClass &type,
                                                            const QDateTime &noLaterThan) const;

    /// Elements that are no records are skipped.
    static DataObjects parseObjectsOfClass(const EntityClass &type, const Value::Array &records);
    /// Saves objects of a server-synced class as the server's rows.
    SyncProgress persistObjects(const DataObjects &objects) const;

private:
    Reply fetch(const MaybeText &url);

    KVQDatabaseQueue m_eventDatabaseQueue;
    bool m_shouldRetainSyncRecords;
    Value::Object m_syncRecords;
};

} // namespace qh
