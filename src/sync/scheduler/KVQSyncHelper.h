#pragma once

#include "platform/DateFormatter.h"
#include "sync/http/RFConnection.h"

namespace qh {

// The syncs whose last success is stamped for each event.
inline const QString kSyncAggregateIncrementalTimestamp = u"timestamp_sync_aggregate_incremental"_s;
inline const QString kSyncAggregateBigTimestamp = u"timestamp_sync_aggregate_big"_s;
inline const QString kSyncUserAggregateTimestamp = u"timestamp_sync_user_aggregate"_s;
inline const QString kSyncAttendeeTimestamp = u"timestamp_sync_attendee"_s;

enum class SyncMode { Up, Down };

/// What the up-sync and the down-sync share: the error of the run, sync dates, and the stamps of the last successes.
class KVQSyncHelper {
public:
    virtual ~KVQSyncHelper() = default;

    MaybeError syncError;

    QString createSyncErrorMessage(SyncMode mode) const;
    void logSyncError(SyncMode mode) const;

    // Sync dates are settings of the open event, so they are replaced and restored along with its rows.
    static void persistSyncEventSetting(const QString &name, const QDateTime &date);
    static std::optional<QDateTime> fetchSyncEventSetting(const QString &name);
    /// The date of a sync that has never run.
    static QDateTime distantPast() { return {QDate(1, 1, 1), QTime(0, 0), Qt::UTC}; }

    /// The server's time, from the "Date" header.
    static std::optional<QDateTime> parseDateFromHTTPResponse(const Response &response);

    // Stamps are user defaults, kept for diagnostics.
    static void updateLastSuccessfulSyncTimestampForSync(const QString &syncName, const QString &eventOid);
    static MaybeText getLastSuccessfulSyncTimestampForSync(const QString &syncName, const QString &eventOid);
    /// Every stamp of the event, empty for a sync that never succeeded, and the current time.
    static Value::Object getLastSyncTimesDataForEvent(const QString &eventOid);
    static QString getLastSyncTimesJSONDataForEvent(const QString &eventOid);
};

} // namespace qh
