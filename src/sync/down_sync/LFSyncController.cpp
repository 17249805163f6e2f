#include "sync/down_sync/LFSyncController.h"

#include "database/LFSyncAggregateDataObject.h"
#include "foundation/Json.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/UrlText.h"
#include "platform/DateFormatter.h"
#include "platform/Log.h"
#include "platform/http/UrlError.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {
namespace {

QString urlDate(const QDateTime &date) {
    return KVQDateHelper::dbDateFormatter().stringFromDate(date);
}

} // namespace

LFSyncController::LFSyncController(KVQDatabaseQueue eventDatabaseQueue, bool shouldRetainSyncRecords)
    : m_eventDatabaseQueue(std::move(eventDatabaseQueue)), m_shouldRetainSyncRecords(shouldRetainSyncRecords) {}

LFSyncController::Reply LFSyncController::findRemoteSyncSummarySinceUTCDate(const QDateTime &date) {
    return fetch(KVQWebServiceClientHelper::syncAggregateUrlForDateString(urlDate(date)));
}

LFSyncController::Reply LFSyncController::findRemoteNewAndUpdatedForClass(const EntityClass &type,
                                                                          const QDateTime &date) {
    return fetch(KVQWebServiceClientHelper::newAndUpdatedUrlForTableName(type.dbTableName(), urlDate(date)));
}

LFSyncController::Reply LFSyncController::findRemoteDeletedForClass(const EntityClass &type, const QDateTime &date) {
    return fetch(KVQWebServiceClientHelper::deletedUrlForTableName(type.dbTableName(), urlDate(date)));
}

std::optional<QDateTime> LFSyncController::maxUpdatedAtFromServerForClass(const EntityClass &type,
                                                                          const QDateTime &noLaterThan) const {
    if (!type.inherits(LFSyncAggregateDataObject::entityClass()))
        return std::nullopt;
    return type.maxUpdatedAtDate(m_eventDatabaseQueue, noLaterThan);
}

DataObjects LFSyncController::parseObjectsOfClass(const EntityClass &type, const Value::Array &records) {
    DataObjects objects;
    objects.reserve(records.size());
    for (const Value &record : records) {
        if (DataObjectPtr object = record.isObject() ? type.lf_createWithJSONObject(record) : nullptr)
            objects.append(std::move(object));
        else
            logError("jsonObject could not be converted to class object of type %@", type.name());
    }
    return objects;
}

SyncProgress LFSyncController::persistObjects(const DataObjects &objects) const {
    SyncProgress progress;
    const auto save = [&](KVQDatabase &db, bool &stop, const DataObjectPtr &object) {
        auto &row = static_cast<LFSyncAggregateDataObject &>(*object);
        progress.date = std::max(progress.date, row.updatedAt);
        // A row without an oid could never be matched again; the service has sent such rows, and they must not
        // hold up the rest.
        if (!lf_hasText(row.oid)) {
            logError("Skipped a row of %@ without an oid", row.objectClass().name());
            return;
        }
        row.updatedBy = kUpdatedByServer;
        MaybeError error;
        stop = !row.saveInDatabase(db, &error);
        if (stop) {
            progress.error = error;
            logError("Unable to save data Object: %@", row);
        }
    };
    if (!m_eventDatabaseQueue.batchItemsInTransaction(objects, kSyncBatchSize, save))
        return {.error = progress.error.value_or(Error{kSyncControllerErrorDomain, kSyncErrorBatchFailed})};
    return progress;
}

LFSyncController::Reply LFSyncController::fetch(const MaybeText &url) {
    if (!url)
        return {.response = {.error = urlError(kUrlErrorBadUrl)}};
    const QString escapedUrl = stringByAddingPercentEscapes(*url);
    logDebug("===== Fetching data %@", escapedUrl);

    // The data sync service is asked without basic authentication.
    Reply reply{RFConnection::get(escapedUrl, Credentials{})};
    if (!reply.response.body.isEmpty())
        reply.json = jsonObject(reply.response.body);
    // A reply that does not parse takes the place of an earlier one from the same address.
    if (m_shouldRetainSyncRecords && reply.json.isNull())
        m_syncRecords.remove(escapedUrl);
    else if (m_shouldRetainSyncRecords)
        m_syncRecords.insert(escapedUrl, reply.json);
    return reply;
}

} // namespace qh
