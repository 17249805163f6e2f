#include "sync/down_sync/KVQDownSyncOperation.h"

#include "database/DatabaseContexts.h"
#include "database/files/KVQFileManager.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"
#include "sync/ScreenPorts.h"
#include "sync/down_sync/KVQDownSyncHelper.h"
#include "sync/operations/KVQReminderSyncOperation.h"
#include "sync/scheduler/LFEventSyncLogger.h"
#include "telemetry/KVQBugReporterManager.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

void showNotice(const QString &title, const QString &message) {
    mainQueue().async([=] { port<AlertPresenter>().showAlert(title, message); });
}

} // namespace

KVQDownSyncOperation::KVQDownSyncOperation() : KVQBackgroundOperation(u"Down Sync Operation"_s) {}

BackgroundOperations KVQDownSyncOperation::operations() {
    return KVQReminderSyncOperation::following(std::make_shared<KVQDownSyncOperation>());
}

void KVQDownSyncOperation::execute() {
    logDebug("getChangesFromServer");
    if (const MaybeText eventOid = Event::selectedEventOid()) {
        m_eventOid = *eventOid;
        if (shouldDisplaySyncNotifications())
            showNotice(u"Sync started"_s, formatText("Start Time\n %@", LFEventSyncLogger::formatDate(Clock::now())));

        KVQDownSyncHelper helper({currentEventDatabaseQueue(), shouldLogSyncResponses()});
        sync(helper);
        m_syncError = helper.syncError ? helper.syncError : helper.refusal();
        totalRecordsProcessed = helper.recordCount();
        report(helper);
    }
    finishedExecuting();
}

void KVQDownSyncOperation::sync(KVQDownSyncHelper &helper) {
    helper.fetchDownSyncRowCounts();
    if (helper.syncError) {
        helper.logSyncError(SyncMode::Down);
    } else if (helper.hasChanges()) {
        applyChanges(helper);
    } else if (helper.databaseUrl()) {
        logDebug("Found Database Url insead of sync aggregate.");
        m_didBigSync = true;
        KVQDownSyncHelper::downloadDatabaseFromUrl(*helper.databaseUrl());
    } else if (!helper.refusal()) {
        logDebug("No rows to sync.");
        notifications().post(kKVQDownSyncSuceeded, {}, this);
    }
}

void KVQDownSyncOperation::applyChanges(KVQDownSyncHelper &helper) {
    const QString path = helper.syncController().eventDatabaseQueue().path();
    const MaybeText backupPath = KVQFileManager::backupDatabaseFileAtPath(path);

    std::optional<QDateTime> reached = KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting);
    KVQBugReporterManager &reporter = KVQBugReporterManager::sharedInstance();
    for (const SyncRowCount &rowCount : helper.syncRowCounts()) {
        const QString transaction = formatText("sync_aggregate_downsync_%@", rowCount.tableName);
        reporter.transactionStartedWithIdentifier(transaction);
        const KVQDownSyncHelper::TableSync table = helper.syncTable(rowCount);
        // What the services refused has not changed here.
        if (rowCount.asksDeleted() && !table.deletionsRefused)
            m_deletedTables.append(rowCount.tableName);
        if (rowCount.asksNewAndUpdated() && !table.updatesRefused)
            m_updatedAndNewTables.append(rowCount.tableName);
        reached = std::max(reached, std::optional(table.reached));
        if (helper.syncError) {
            reporter.transactionFailedWithIdentifier(transaction, helper.syncError->localizedDescription());
            break;
        }
        if (table.isRefused())
            reporter.transactionFailedWithIdentifier(transaction, helper.refusal()->localizedDescription());
        else
            reporter.transactionCompletedWithIdentifier(transaction);
    }

    if (helper.syncError) {
        logDebug("----- Sync failed! Restoring from backup -----");
        reporter.logErrorObject(helper.syncError, u"down_sync_error"_s);
        helper.logSyncError(SyncMode::Down);
        if (backupPath && KVQFileManager::restoreDatabaseFileAtPath(path, *backupPath))
            KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
        return;
    }

    if (const MaybeError &refusal = helper.refusal()) {
        // The other tables are kept, and the screens hear of them; but the run has failed, and the date of the whole
        // stays, so that the next summary still names what the refused tables lack.
        logDebug("----- Sync refused in part -----");
        reporter.logErrorObject(refusal, u"down_sync_error"_s);
        logError("Down sync refused in part: %@", refusal->localizedDescription());
    } else {
        logDebug("----- Sync success! -----");
        KVQSyncHelper::persistSyncEventSetting(kLastDownSyncSetting, *reached);
    }
    if (backupPath)
        removePath(*backupPath);
    publishChanges(helper.refusal().has_value());
}

void KVQDownSyncOperation::publishChanges(bool refusedInPart) {
    QStringList tables = m_updatedAndNewTables + m_deletedTables;
    tables.removeDuplicates();

    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    if (refusedInPart && tables.isEmpty())
        return;
    if (tables.contains(u"activities"))
        ScheduleItem::syncScheduleItemsWithActivities();
    notifications().post(kKVQDownSyncSuceeded,
                         {{kTablesUpdatedAndNewKey, m_updatedAndNewTables},
                          {kTablesDeletedKey, m_deletedTables},
                          {kTablesAllSetKey, tables}},
                         this);
}

bool KVQDownSyncOperation::shouldDisplaySyncNotifications() const {
    return userDefaults().boolean(LFEventSyncLogger::createNotificationsKey(m_eventOid));
}

bool KVQDownSyncOperation::shouldLogSyncResponses() const {
    return userDefaults().boolean(LFEventSyncLogger::createLoggingKey(m_eventOid));
}

void KVQDownSyncOperation::report(const KVQDownSyncHelper &helper) const {
    const QDateTime end = Clock::now();
    const qint64 milliseconds = executionStartTime().msecsTo(end);

    if (shouldDisplaySyncNotifications()) {
        showNotice(u"Sync ended"_s, formatText("End Time\n %@\n Duration: %f", LFEventSyncLogger::formatDate(end),
                                               double(milliseconds)));
    }
    if (shouldLogSyncResponses()) {
        Value::Object log = helper.syncController().syncRecords();
        log.insert({{LFEventSyncLogger::kStartDateKey, executionStartTime()},
                    {LFEventSyncLogger::kEndDateKey, end},
                    {LFEventSyncLogger::kDurationKey, double(milliseconds)}});
        if (m_syncError) {
            log.insert(LFEventSyncLogger::kSyncErrorKey,
                       formatText("*********\n%@\n*********\n", m_syncError->localizedDescription()));
        }
        LFEventSyncLogger::writeSyncResponsesToFile(m_eventOid, log, executionStartTime());
    }
    countInSessionMetrics(milliseconds);
    if (!didFail()) {
        KVQSyncHelper::updateLastSuccessfulSyncTimestampForSync(
            m_didBigSync ? kSyncAggregateBigTimestamp : kSyncAggregateIncrementalTimestamp, m_eventOid);
    }
}

void KVQDownSyncOperation::countInSessionMetrics(qint64 milliseconds) const {
    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
    const auto counter = [&](const QString &name) {
        return metrics.valueOfProperty(kMetricEventSession, name).toInteger();
    };
    const auto add = [&](const QString &name, qint64 amount) {
        metrics.setValue(counter(name) + amount, kMetricEventSession, name);
    };

    add(u"sync_total_records"_s, totalRecordsProcessed);
    add(u"sync_total_time"_s, milliseconds);
    add(u"sync_count"_s, 1);
    if (const qint64 shortest = counter(u"sync_min_time"_s); shortest == 0 || shortest > milliseconds)
        metrics.setValue(milliseconds, kMetricEventSession, u"sync_min_time"_s);
    if (counter(u"sync_max_time"_s) < milliseconds)
        metrics.setValue(milliseconds, kMetricEventSession, u"sync_max_time"_s);
    if (didFail())
        add(u"sync_total_failures"_s, 1);
    if (m_didBigSync)
        add(u"sync_total_big_syncs"_s, 1);
}

} // namespace qh
