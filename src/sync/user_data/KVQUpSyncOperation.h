#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"
#include "sync/scheduler/KVQSyncHelper.h"

namespace qh {

class Event;
class LFUserAggregateSyncController;

/// The event setting that holds the start of the last pass without errors.
inline const QString kLastUpSyncDateSetting = u"lastUpSyncDateUTC"_s;

/// Knows which tables go up, in an order that puts every row after those that it refers to.
struct KVQUpSyncHelper : KVQSyncHelper {
    static QStringList upsyncAuthenticatedTables();
    /// A user who is blocked from the event sends nothing that others would see as an invitation or a rating.
    static QStringList upsyncBlockedTables();
};

/// Sends the user's pending changes of the open event, one table after another. What fails waits for the next pass.
class KVQUpSyncOperation : public KVQBackgroundOperation {
public:
    KVQUpSyncOperation();
    static BackgroundOperations operations();

    /// The first error of the pass, once it has finished.
    const MaybeError &syncError() const { return m_upSyncHelper.syncError; }

private:
    void execute() override;
    void sendChangesToServer(const Event &event);
    MaybeError upsyncTable(const QString &table, LFUserAggregateSyncController &controller);

    KVQUpSyncHelper m_upSyncHelper;
};

} // namespace qh
