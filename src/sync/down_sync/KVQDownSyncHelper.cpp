#include "sync/down_sync/KVQDownSyncHelper.h"

#include "database/KVQEntityMetadata.h"
#include "database/LFSyncAggregateDataObject.h"
#include "foundation/strings/Strings.h"
#include "model/event/Event.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Port.h"
#include "platform/http/HttpMessage.h"
#include "platform/http/UrlError.h"
#include "sync/down_sync/KVQDatabaseDownloadHelper.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {
namespace {

const QString kBigSyncTransaction = u"sync_aggregate_downsync_bigsync"_s;

} // namespace

void KVQDownSyncHelper::fetchDownSyncRowCounts() {
    m_lastDownSync = fetchSyncEventSetting(kLastDownSyncSetting).value_or(distantPast());
    const LFSyncController::Reply reply = m_controller.findRemoteSyncSummarySinceUTCDate(m_lastDownSync);
    m_summaryHeaders = reply.response.headers;
    if (reply.response.isSuccess() && !parseDateFromHTTPResponse(reply.response)) {
        logWarn("!!! PROBLEM: Couldn't get date from response header; network may be disconnected.");
        return rejectReply(u"The summary has no date."_s);
    }
    if (const MaybeText url = reply.json["full_database"].asText(); reply.response.isSuccess() && lf_hasText(url)) {
        m_databaseUrl = url;
        return;
    }
    if (!accept(reply, u"SyncRowCount"_s))
        return;
    // Read as no rows, an answer of another shape would pass for a sync that found nothing to do.
    if (!reply.json.isArray())
        return rejectReply(u"The summary is no list."_s);

    // A line that names no table holds back none of the others; but it stood for some table's changes, which the run's
    // date must not pass, so that the next summary lists them again.
    // A table named on several lines is synced once, for all that they ask: each line would ask the services for the
    // whole table again.
    QList<SyncRowCount> rowCounts;
    QHash<QString, qsizetype> lineOfTable;
    for (const Value &line : reply.json.toArray()) {
        if (const auto rowCount = SyncRowCount::lf_createWithJSONObject(line)) {
            if (const auto known = lineOfTable.constFind(rowCount->tableName); known != lineOfTable.cend()) {
                rowCounts[*known].include(*rowCount);
            } else {
                lineOfTable.insert(rowCount->tableName, rowCounts.size());
                rowCounts.append(*rowCount);
            }
            continue;
        }
        logError("Passed over a line of the summary that names no table: %@", line);
        if (!m_refusal)
            m_refusal =
                Error{kSyncControllerErrorDomain, kSyncErrorUnusableReply, u"A line of the summary names no table."_s};
    }
    m_syncRowCounts = std::move(rowCounts);
}

qint64 KVQDownSyncHelper::totalSyncRowCount() const {
    qint64 total = 0;
    for (const SyncRowCount &rowCount : m_syncRowCounts)
        total += rowCount.totalSyncCount();
    return total;
}

bool KVQDownSyncHelper::hasChanges() const {
    return std::ranges::any_of(m_syncRowCounts, [](const SyncRowCount &rowCount) {
        return rowCount.asksNewAndUpdated() || rowCount.asksDeleted();
    });
}

KVQDownSyncHelper::TableSync KVQDownSyncHelper::syncTable(const SyncRowCount &rowCount) {
    const QDateTime since = syncSinceDateForTable(rowCount.tableName);
    TableSync table{.reached = since};
    const EntityClass *type = KVQEntityMetadata::modelClassForTableName(rowCount.tableName);
    if (!type)
        return table;

    QDateTime basis = since;
    const auto advance = [&](const SyncProgress &progress) {
        basis = std::max(basis, progress.date.value_or(basis));
        if (progress.error)
            syncError = progress.error;
    };
    if (rowCount.asksDeleted())
        advance(applyDeletions(*type, table.deletionsRefused));
    // A failed deletion does not hold back the table's new rows; the run fails all the same.
    if (rowCount.asksNewAndUpdated())
        advance(applyUpdates(*type, since, table.updatesRefused));

    // A refused table, or one whose answer could not be read, keeps its date, so that what it lacks is asked for again
    // once the services answer it well.
    if (table.isRefused()) {
        logError("Passed over the table %@, which the services refused or answered in another shape.",
                 rowCount.tableName);
        return table;
    }
    if (since < basis && !syncError) {
        logDebug("Saving lastSyncSettingForTable");
        persistSyncEventSetting(lastSyncSettingNameForTableName(rowCount.tableName), basis);
    }
    table.reached = basis;
    return table;
}

QString KVQDownSyncHelper::lastSyncSettingNameForTableName(const QString &table) {
    return table + u"LastDownSyncDateForTableUTC"_s;
}

QDateTime KVQDownSyncHelper::syncSinceDateForTable(const QString &table) const {
    const QDateTime stored = fetchSyncEventSetting(lastSyncSettingNameForTableName(table)).value_or(m_lastDownSync);
    // The device writes settings too, so their dates say nothing about the server.
    const EntityClass *type =
        isEqualIgnoreCase(table, u"event_settings"_s) ? nullptr : KVQEntityMetadata::modelClassForTableName(table);
    // A stored row dated ahead of the services' clock takes no part: counted, it would make every later basis the
    // summary's own date, and so skip whatever changed between two syncs.
    const QDateTime answered = trustedAnswerDate(m_summaryHeaders);
    const auto newest = type ? m_controller.maxUpdatedAtFromServerForClass(*type, answered) : std::nullopt;
    if (newest && newest->addSecs(-1) > stored) {
        logDebug("+++++ Using maxUpdatedAtFromServerForTable %@: %@", table, newest->addSecs(-1));
        return newest->addSecs(-1);
    }
    logDebug("+++++ Using lastDownSyncDateForTable %@: %@", table, stored);
    return stored;
}

void KVQDownSyncHelper::downloadDatabaseFromUrl(const QString &url) {
    logWarn("Downloading a fresh database from server.");
    const MaybeText eventOid = Event::selectedEventOid();
    if (url.isEmpty() || !eventOid)
        return;

    const auto manager = port<BackgroundManagers>().eventBackgroundManager();
    const auto resumeProcesses = [manager, eventOid](const MaybeError &error) {
        if (error)
            KVQBugReporterManager::sharedInstance().transactionFailedWithIdentifier(kBigSyncTransaction, u"unknown"_s);
        else
            KVQBugReporterManager::sharedInstance().transactionCompletedWithIdentifier(kBigSyncTransaction);
        if (!manager)
            return;
        // An event that was closed meanwhile stays stopped.
        if (KVQWebServiceClientHelper::eventOid() == eventOid &&
            manager == port<BackgroundManagers>().eventBackgroundManager())
            manager->startProcessing();
        manager->releaseRuns();
    };
    const auto download = [=] {
        mainQueue().async([=] {
            KVQBugReporterManager::sharedInstance().transactionStartedWithIdentifier(kBigSyncTransaction);
            std::make_shared<KVQDatabaseDownloadHelper>(*eventOid, resumeProcesses)->downloadAsyncFromUrl(url);
        });
    };
    if (!manager)
        return download();
    manager->holdRuns();
    manager->stopProcessing(download);
}

SyncProgress KVQDownSyncHelper::applyDeletions(const EntityClass &type, bool &refused) {
    const LFSyncController::Reply reply = m_controller.findRemoteDeletedForClass(type, m_lastDownSync);
    if ((refused = isRefusedTable(reply)) || !accept(reply, u"KVQSyncAggregateDeletedItem"_s))
        return {};
    if ((refused = !isListOfRecords(reply.json)))
        return passOver(type, u"deletions"_s);
    QList<KVQSyncAggregateDeletedItem> items;
    for (const Value &record : reply.json.toArray())
        items.append(KVQSyncAggregateDeletedItem::lf_createWithJSONObject(record));
    m_recordCount += items.size();
    // Deletions that the summary counted, of which none names a row, stand for rows that would then stay for good. An
    // empty oid still counts, as one the services have sent alone.
    const bool namesARow =
        std::ranges::any_of(items, [](const auto &item) { return item.entityRecordOid.has_value(); });
    if ((refused = !items.isEmpty() && !namesARow))
        return passOver(type, u"deletions"_s);
    SyncProgress progress =
        KVQSyncAggregateDeletedItem::deleteByOidItems(items, type, m_controller.eventDatabaseQueue());
    progress.date = basisNoLaterThanAnswer(progress.date, reply.response.headers);
    return progress;
}

SyncProgress KVQDownSyncHelper::applyUpdates(const EntityClass &type, const QDateTime &since, bool &refused) {
    if (!type.inherits(LFSyncAggregateDataObject::entityClass()))
        return {};
    const LFSyncController::Reply reply = m_controller.findRemoteNewAndUpdatedForClass(type, since);
    if ((refused = isRefusedTable(reply)) || !accept(reply, type.name()))
        return {};
    if ((refused = !isListOfRecords(reply.json)))
        return passOver(type, u"rows"_s);
    const Value::Array records = reply.json.toArray();
    const DataObjects objects = LFSyncController::parseObjectsOfClass(type, records);
    m_recordCount += objects.size();
    // Rows that the summary counted, of which none can be read, stand for changes that the table's date would pass. A
    // row with no oid but a date is read, as it moves the date; one with neither is no record of the table.
    const bool readsARow = std::ranges::any_of(objects, [](const DataObjectPtr &object) {
        const auto &row = static_cast<const LFSyncAggregateDataObject &>(*object);
        return row.oid.has_value() || row.updatedAt.has_value();
    });
    if ((refused = !records.isEmpty() && !readsARow))
        return passOver(type, u"rows"_s);
    SyncProgress progress = m_controller.persistObjects(objects);
    progress.date = basisNoLaterThanAnswer(progress.date, reply.response.headers);
    return progress;
}

bool KVQDownSyncHelper::accept(const LFSyncController::Reply &reply, const QString &className) {
    if (reply.response.isError()) {
        syncError = reply.response.error.value_or(urlError(kUrlErrorCancelled));
    } else if (reply.json.isNull()) {
        rejectReply(u"The reply cannot be read."_s);
        KVQBugReporterManager::sharedInstance().logErrorObject(syncError, u"restore_user_data_error"_s);
        logError("Unable to restore user data object for class: %@ and data: %@", className,
                 QString::fromUtf8(reply.response.body));
    } else if (reply.json.contains(u"error"_s)) {
        logError("!!! PROBLEM:  Error code was encountered (%@).  Bailing from sync.", reply.json["error"]);
        rejectReply(u"The service refused the request."_s);
    } else {
        return true;
    }
    return false;
}

bool KVQDownSyncHelper::isListOfRecords(const Value &json) {
    return json.isArray() &&
           std::ranges::none_of(json.toArray(), [](const Value &element) { return element.isArray(); });
}

SyncProgress KVQDownSyncHelper::passOver(const EntityClass &type, const QString &what) {
    logError("Passed over the table %@, whose %@ came in a shape that cannot be read.", type.dbTableName(), what);
    if (!m_refusal)
        m_refusal = Error{kSyncControllerErrorDomain, kSyncErrorUnusableReply,
                          formatText("The %@ of %@ cannot be read.", what, type.dbTableName())};
    return {};
}

bool KVQDownSyncHelper::isRefusedTable(const LFSyncController::Reply &reply) {
    constexpr int kUnauthorized = 401, kForbidden = 403;
    const int status = reply.response.statusCode;
    if (!isRefusalStatus(status) || status == kUnauthorized || status == kForbidden)
        return false;
    if (!m_refusal)
        m_refusal = reply.response.error.value_or(
            Error{kSyncControllerErrorDomain, kSyncErrorUnusableReply, u"The service refused the request."_s});
    return true;
}

void KVQDownSyncHelper::rejectReply(const QString &reason) {
    syncError = Error{kSyncControllerErrorDomain, kSyncErrorUnusableReply, reason};
}

} // namespace qh
