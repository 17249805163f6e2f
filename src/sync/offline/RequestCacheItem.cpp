#include "sync/offline/RequestCacheItem.h"

namespace qh {

const EntityClass &RequestCacheItem::entityClass() {
    using namespace mapping;
    static const auto description = describe<RequestCacheItem>(
        "request_cache_items",
        {
            plain("requestType", "request_type", &RequestCacheItem::requestType),
            plain("requestIdentifier", "request_identifier", &RequestCacheItem::requestIdentifier),
            number("failureCount", "failure_count", &RequestCacheItem::failureCount),
            databaseDate("firstFailure", "first_failure", &RequestCacheItem::firstFailure),
            databaseDate("lastRetry", "last_retry", &RequestCacheItem::lastRetry),
            json("requestHead", "request_head", &RequestCacheItem::m_requestHead),
            plain("requestBody", "request_body", &RequestCacheItem::m_requestBody),
        });
    return description;
}

ObjectStore &RequestCacheItem::store() {
    return *KVQCoreDataManager::storeForConfiguration(kKVQCoreDataConfigurationURLOfflineRequestCache);
}

RequestCacheItem::List RequestCacheItem::fetchItemsWithTag(KVQDatabase &db, const OfflineRequestTag &tag) {
    return findObjectsInDatabase(db, {{"requestType", tag.type}, {"requestIdentifier", tag.identifier}});
}

HttpRequest RequestCacheItem::request() const {
    HttpRequest request{.method = m_requestHead["method"].toText(),
                        .url = m_requestHead["url"].toText(),
                        .body = m_requestBody.value_or(QByteArray()),
                        .timeout = Seconds(m_requestHead["timeout"].toReal()),
                        .followsRedirects = m_requestHead["followsRedirects"].toBool()};
    const Value::Object headers = m_requestHead["headers"].toObject();
    for (const auto &[name, value] : headers.asKeyValueRange())
        request.headers.set(name, value.toText());
    return request;
}

void RequestCacheItem::setRequest(const HttpRequest &request) {
    Value::Object headers;
    for (const auto &[name, value] : request.headers)
        headers.insert(name, value);
    m_requestHead = Value::Object{{"method", request.method},
                                  {"url", request.url},
                                  {"headers", headers},
                                  {"timeout", request.timeout.count()},
                                  {"followsRedirects", request.followsRedirects}};
    m_requestBody = request.body;
}

} // namespace qh
