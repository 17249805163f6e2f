/*
 * Uploads the pending rows of the selected event table by table, through one controller that
 * serves the whole pass. The work is synchronous: a table's requests are answered before the next
 * table starts, and the operation finishes after the last. An error does not stop the pass, but it
 * keeps the date of the last clean pass from moving.
 */
#include "sync/user_data/KVQUpSyncOperation.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "model/event/Event.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "sync/user_data/LFUserAggregateSyncController.h"

namespace qh {

QStringList KVQUpSyncHelper::upsyncAuthenticatedTables() {
    return {"bookmarks", "schedule_items", "schedule_item_invitees", "tessel_items", "ratings", "deleted_items"};
}

QStringList KVQUpSyncHelper::upsyncBlockedTables() {
    return {"bookmarks", "schedule_items", "tessel_items", "deleted_items"};
}

KVQUpSyncOperation::KVQUpSyncOperation() : KVQBackgroundOperation(u"Up Sync Operation"_s) {}

BackgroundOperations KVQUpSyncOperation::operations() {
    return {std::make_shared<KVQUpSyncOperation>()};
}

// Without an event or an authenticated user the operation finishes at once, with no error and no
// new date.
void KVQUpSyncOperation::execute() {
    logVerbose("sendChangesToServer");
    const Event::Ptr event = Event::selectedEvent();
    if (const UserPtr user = event ? event->user() : nullptr; user && user->isAuthenticated())
        sendChangesToServer(*event);
    finishedExecuting();
}

void KVQUpSyncOperation::sendChangesToServer(const Event &event) {
    LFUserAggregateSyncController controller(currentEventDatabaseQueue(), event);
    const QStringList tables =
        KVQIsBlockedUser() ? KVQUpSyncHelper::upsyncBlockedTables() : KVQUpSyncHelper::upsyncAuthenticatedTables();
    for (const QString &table : tables) {
        const QDateTime start = Clock::now();
        logVerbose("Beginning upsync for %@ table (%@)", table, start);
        const MaybeError error = upsyncTable(table, controller);
        // Keeps the first error; later tables still get their turn.
        if (!m_upSyncHelper.syncError)
            m_upSyncHelper.syncError = error;
        const QDateTime end = Clock::now();
        logVerbose("Finished upsync for %@ table (%@, %02.4g secs)", table, end, double(start.msecsTo(end)) / 1000);
    }

    if (m_upSyncHelper.syncError)
        m_upSyncHelper.logSyncError(SyncMode::Up);
    else
        KVQSyncHelper::persistSyncEventSetting(kLastUpSyncDateSetting, executionStartTime());
}

// A table with no known class, or whose class is not user aggregate data, is skipped without an
// error.
MaybeError KVQUpSyncOperation::upsyncTable(const QString &table, LFUserAggregateSyncController &controller) {
    const EntityClass *entityClass = KVQEntityMetadata::modelClassForTableName(table);
    if (!entityClass || !entityClass->inherits(LFUserAggregateDataObject::entityClass()))
        return std::nullopt;
    const UpSyncResult result = controller.upsyncEntity(*entityClass);
    totalRecordsProcessed += result.succeeded.size();
    return result.error;
}

} // namespace qh
