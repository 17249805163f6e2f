#include "sync/down_sync/SyncRecords.h"

#include "database/EntityClass.h"
#include "database/KVQDatabaseQueue.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "platform/Format.h"
#include "platform/Log.h"

#include <QRegularExpression>

namespace qh {

namespace {

/// No event has so many rows; counts up to it add up without overflow.
constexpr qint64 kLargestCount = 1'000'000'000;

/// A count, which the services may write as a number or as a text of digits; one below zero counts as none. Nothing
/// for a value that is no count, a text without digits among them.
std::optional<qint64> count(const Value &value) {
    if (value.isText()) {
        static const QRegularExpression digits(uR"(^\s*[+-]?\d)"_s);
        return digits.match(value.toText()).hasMatch()
                   ? outside::clamped<qint64>(Value(value.toInteger()), 0, kLargestCount)
                   : std::nullopt;
    }
    return outside::clamped<qint64>(value, 0, kLargestCount);
}

} // namespace

void SyncRowCount::include(const SyncRowCount &other) {
    countOfNewRecords += other.countOfNewRecords;
    countOfUpdatedRecords += other.countOfUpdatedRecords;
    countOfDeletedRecords += other.countOfDeletedRecords;
    newOrUpdatedUnread = newOrUpdatedUnread || other.newOrUpdatedUnread;
    deletedUnread = deletedUnread || other.deletedUnread;
}

std::optional<SyncRowCount> SyncRowCount::lf_createWithJSONObject(const Value &json) {
    const Value line = json["sync_row_count"];
    const MaybeText table = outside::id(line["table_name"]);
    if (!line.isObject() || !table)
        return std::nullopt;
    const auto added = count(line["new_count"]), updated = count(line["updated_count"]),
               deleted = count(line["deleted_count"]);
    return SyncRowCount{.tableName = *table,
                        .countOfNewRecords = added.value_or(0),
                        .countOfUpdatedRecords = updated.value_or(0),
                        .countOfDeletedRecords = deleted.value_or(0),
                        .newOrUpdatedUnread = !added || !updated,
                        .deletedUnread = !deleted};
}

QString SyncRowCount::description() const {
    return formatText(R"(%@ table="%@", updates=%@, inserts=%@, deletes=%@)", u"<SyncRowCount>"_s, tableName,
                      countOfUpdatedRecords, countOfNewRecords, countOfDeletedRecords);
}

KVQSyncAggregateDeletedItem KVQSyncAggregateDeletedItem::lf_createWithJSONObject(const Value &json) {
    const Value record = json.contains(u"deleted_item"_s) ? json["deleted_item"] : json;
    return {outside::date(KVQDateHelper::dateFromDbString(record["deleted_at"])),
            LFStringFromObject(record["entity_record_oid"])};
}

SyncProgress KVQSyncAggregateDeletedItem::deleteByOidItems(const QList<KVQSyncAggregateDeletedItem> &items,
                                                           const EntityClass &type, const KVQDatabaseQueue &queue) {
    SyncProgress progress;
    const auto remove = [&](KVQDatabase &db, bool &stop, const KVQSyncAggregateDeletedItem &item) {
        if (!item.entityRecordOid)
            return;
        progress.date = item.deletedAt;
        // The service has listed deletions with an empty oid, which name no row and must not hold up the others.
        if (item.entityRecordOid->isEmpty())
            return;
        stop = !type.deleteByOid(db, item.entityRecordOid);
        if (stop) {
            progress.error = db.lastError();
            logError("error deleting object: %@", progress.error);
        }
    };
    if (!queue.batchItemsInTransaction(items, kSyncBatchSize, remove))
        return {.error = progress.error.value_or(Error{kSyncControllerErrorDomain, kSyncErrorBatchFailed})};
    return progress;
}

} // namespace qh
