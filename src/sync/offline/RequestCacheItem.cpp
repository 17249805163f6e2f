#include "sync/offline/RequestCacheItem.h"

#include "database/KVQDatabaseQueue.h"
#include "foundation/Json.h"
#include "platform/Home.h"

namespace qh {
namespace {

const QString kSchema = uR"(
    CREATE TABLE IF NOT EXISTS request_cache_items (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        request_type TEXT NOT NULL,
        request_identifier TEXT,
        failure_count INTEGER NOT NULL,
        first_failure INTEGER NOT NULL,
        last_retry INTEGER,
        method TEXT NOT NULL,
        url TEXT NOT NULL,
        headers TEXT NOT NULL,
        body BLOB,
        timeout REAL NOT NULL))"_s;

Value millisecondsOf(const std::optional<QDateTime> &date) {
    return date ? Value(date->toMSecsSinceEpoch()) : Value();
}

QDateTime dateOf(const Value &milliseconds) {
    return QDateTime::fromMSecsSinceEpoch(milliseconds.toInteger(), Qt::UTC);
}

MaybeText jsonOf(const HttpHeaders &headers) {
    Value::Object fields;
    for (const auto &[name, value] : headers)
        fields.insert(name, value);
    return stringWithJsonObject(fields);
}

HttpHeaders headersOf(const QString &json) {
    HttpHeaders headers;
    const Value::Object fields = objectFromJSONString(json).toObject();
    for (const auto &[name, value] : fields.asKeyValueRange())
        headers.set(name, value.toText());
    return headers;
}

RequestCacheItem itemOf(const Value &row) {
    return {.id = row["id"].asInteger(),
            .tag = {row["request_type"].toText(), row["request_identifier"].asText()},
            .request = {.method = row["method"].toText(),
                        .url = row["url"].toText(),
                        .headers = headersOf(row["headers"].toText()),
                        .body = row["body"].asBytes().value_or(QByteArray()),
                        .timeout = Seconds(row["timeout"].toReal())},
            .failureCount = int(row["failure_count"].toInteger()),
            .firstFailure = dateOf(row["first_failure"]),
            .lastRetry = row["last_retry"].isNull() ? std::nullopt : std::optional(dateOf(row["last_retry"]))};
}

std::vector<RequestCacheItem> itemsWhere(KVQDatabase &db, const QString &condition, const Value::Object &parameters) {
    std::vector<RequestCacheItem> items;
    const QString sql = u"SELECT * FROM request_cache_items WHERE %1 ORDER BY id"_s.arg(condition);
    for (auto rows = db.executeQuery(sql, parameters); rows.next();)
        items.push_back(itemOf(rows.row()));
    return items;
}

} // namespace

KVQDatabaseQueue RequestCacheItem::store() {
    static const auto &queue = *new KVQDatabaseQueue([] {
        const QString path = Home::documentsFolder() + u"/OfflineURLRequestCache.sqlite"_s;
        if (!QFile::exists(path))
            KVQDatabase::encryptedDatabaseWithPath(path, databasePassphrase());
        const auto opened = KVQDatabaseQueue::databaseQueueWithPath(path);
        opened.inDatabase([](KVQDatabase &db) { db.executeStatements(kSchema); });
        return opened;
    }());
    return queue;
}

std::vector<RequestCacheItem> RequestCacheItem::fetchItems(KVQDatabase &db) {
    return itemsWhere(db, u"1"_s, {});
}

std::vector<RequestCacheItem> RequestCacheItem::fetchItemsWithTag(KVQDatabase &db, const OfflineRequestTag &tag) {
    return itemsWhere(db, u"request_type = :type AND request_identifier IS :identifier"_s,
                      {{"type", tag.type}, {"identifier", tag.identifier}});
}

std::optional<RequestCacheItem> RequestCacheItem::fetchItemWithId(KVQDatabase &db, Id id) {
    const auto items = itemsWhere(db, u"id = :id"_s, {{"id", id}});
    return items.empty() ? std::nullopt : std::optional(items.front());
}

bool RequestCacheItem::save(KVQDatabase &db) {
    const Value::Object row{{"id", id},
                            {"request_type", tag.type},
                            {"request_identifier", tag.identifier},
                            {"failure_count", failureCount},
                            {"first_failure", millisecondsOf(firstFailure)},
                            {"last_retry", millisecondsOf(lastRetry)},
                            {"method", request.method},
                            {"url", request.url},
                            {"headers", jsonOf(request.headers)},
                            {"body", request.body},
                            {"timeout", request.timeout.count()}};
    const QString sql = u"INSERT OR REPLACE INTO request_cache_items (%1) VALUES (%2)"_s.arg(
        row.keys().join(u','), lf_parameterVariables(row));
    if (!db.executeUpdate(sql, row))
        return false;
    id = db.lastInsertRowId();
    return true;
}

bool RequestCacheItem::remove(KVQDatabase &db) const {
    return db.executeUpdate(u"DELETE FROM request_cache_items WHERE id = :id"_s, {{"id", id}});
}

} // namespace qh
