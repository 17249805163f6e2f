#pragma once

#include "platform/Error.h"

#include <QDateTime>

namespace qh {

class EntityClass;
class KVQDatabaseQueue;

/// Rows are saved and deleted in transactions of this many, so that screens never wait long for the database.
inline constexpr qsizetype kSyncBatchSize = 10;

inline const QString kSyncControllerErrorDomain = u"com.lanternfield.synccontroller"_s;
/// A batch was not written, and the database did not say why.
inline constexpr int kSyncErrorBatchFailed = 1000;
/// The reply is not what the service promises, or is its refusal.
inline constexpr int kSyncErrorUnusableReply = 1001;

/// How far a table's changes have been applied.
struct SyncProgress {
    /// The time of the latest change, when there was one.
    std::optional<QDateTime> date;
    /// With an error, the batches before the failed one are written.
    MaybeError error;
};

/// One line of the service's summary: how many rows of a table have changed.
struct SyncRowCount {
    QString tableName;
    qint64 countOfNewRecords = 0;
    qint64 countOfUpdatedRecords = 0;
    qint64 countOfDeletedRecords = 0;
    /// A count that is missing or cannot be read says nothing of the table's changes, which are then asked for all
    /// the same: read as none, they would be passed over while the run's date moved past them.
    bool newOrUpdatedUnread = false;
    bool deletedUnread = false;

    /// Nothing unless the line is wrapped under "sync_row_count" and names its table.
    static std::optional<SyncRowCount> lf_createWithJSONObject(const Value &json);

    qint64 countNewAndUpdated() const { return countOfNewRecords + countOfUpdatedRecords; }
    qint64 totalSyncCount() const { return countNewAndUpdated() + countOfDeletedRecords; }
    bool asksNewAndUpdated() const { return newOrUpdatedUnread || countNewAndUpdated() > 0; }
    bool asksDeleted() const { return deletedUnread || countOfDeletedRecords > 0; }
    /// Takes in what another line of the same table asks.
    void include(const SyncRowCount &other);

    QString description() const;
};

/// The service's record of a deleted row.
struct KVQSyncAggregateDeletedItem {
    std::optional<QDateTime> deletedAt;
    MaybeText entityRecordOid;

    /// From the record, bare or wrapped under "deleted_item".
    static KVQSyncAggregateDeletedItem lf_createWithJSONObject(const Value &json);

    /// Deletes the rows from the class's table. Items without an oid are skipped, and so are those with an empty one,
    /// which still reach their date. The date is that of the last item reached.
    static SyncProgress deleteByOidItems(const QList<KVQSyncAggregateDeletedItem> &items, const EntityClass &type,
                                         const KVQDatabaseQueue &queue);
};

} // namespace qh
