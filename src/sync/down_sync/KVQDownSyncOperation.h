#pragma once

#include "platform/Error.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

class KVQDownSyncHelper;

/// Brings the open event's content up to date. A run that fails leaves the content and the sync dates as they were,
/// and keeps what the user has written meanwhile. A table that the services refuse, or whose answer cannot be read as
/// its rows, fails the run too, but alone: the other tables' changes are kept and announced, and the passed-over one is
/// asked for again by the next run. It does not heed a cancel.
class KVQDownSyncOperation : public KVQBackgroundOperation {
public:
    KVQDownSyncOperation();
    /// The down-sync, and after it the rescheduling of the reminders.
    static BackgroundOperations operations();

    // Valid once the operation has finished.
    bool didFail() const { return m_syncError.has_value(); }
    const MaybeError &syncError() const { return m_syncError; }
    /// Whether the run began replacing the whole database, which goes on by itself.
    bool didBigSync() const { return m_didBigSync; }

private:
    void execute() override;
    void sync(KVQDownSyncHelper &helper);
    void applyChanges(KVQDownSyncHelper &helper);
    /// Tells the screens which tables changed; nothing when the services refused every one that had changes.
    void publishChanges(bool refusedInPart);

    bool shouldDisplaySyncNotifications() const;
    bool shouldLogSyncResponses() const;
    void report(const KVQDownSyncHelper &helper) const;
    void countInSessionMetrics(qint64 milliseconds) const;

    QString m_eventOid;
    QStringList m_updatedAndNewTables;
    QStringList m_deletedTables;
    MaybeError m_syncError;
    bool m_didBigSync = false;
};

} // namespace qh
