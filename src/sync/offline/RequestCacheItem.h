#pragma once

#include "database/stores/ObjectStore.h"
#include "platform/http/HttpMessage.h"

namespace qh {

/// Says who can retry a request, and which of that controller's requests it is.
struct OfflineRequestTag {
    QString type;
    /// Of requests with the same type and identifier, only the latest is kept. Without one, each is.
    MaybeText identifier{};
};

/// A stored request that waits to be retried.
class RequestCacheItem : public Entity<RequestCacheItem, StoredObject> {
public:
    static const EntityClass &entityClass();
    static ObjectStore &store();
    static KVQDatabaseQueue databaseQueue() { return store().queueFor(entityClass()); }
    static List fetchItemsWithTag(KVQDatabase &db, const OfflineRequestTag &tag);

    OfflineRequestTag tag() const { return {requestType.value_or(QString()), requestIdentifier}; }
    HttpRequest request() const;
    void setRequest(const HttpRequest &request);

    MaybeText requestType;
    MaybeText requestIdentifier;
    std::optional<int> failureCount;
    std::optional<QDateTime> firstFailure;
    std::optional<QDateTime> lastRetry;

private:
    Value m_requestHead;
    std::optional<QByteArray> m_requestBody;
};

} // namespace qh
