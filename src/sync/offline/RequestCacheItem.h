#pragma once

#include "platform/Value.h"
#include "platform/http/HttpMessage.h"

namespace qh {

class KVQDatabase;
class KVQDatabaseQueue;

/// Says who can retry a request, and which of that controller's requests it is.
struct OfflineRequestTag {
    QString type;
    /// Of requests with the same type and identifier, only the latest is kept. Without one, each is.
    MaybeText identifier{};
};

/// A stored request that waits to be retried.
struct RequestCacheItem {
    using Id = qint64;

    /// Absent until the item is saved. Ids are never reused.
    std::optional<Id> id;
    OfflineRequestTag tag;
    HttpRequest request;
    int failureCount = 1;
    QDateTime firstFailure;
    std::optional<QDateTime> lastRetry;

    /// Encrypted, since requests carry access tokens.
    static KVQDatabaseQueue store();

    /// Oldest first.
    static std::vector<RequestCacheItem> fetchItems(KVQDatabase &db);
    static std::vector<RequestCacheItem> fetchItemsWithTag(KVQDatabase &db, const OfflineRequestTag &tag);
    static std::optional<RequestCacheItem> fetchItemWithId(KVQDatabase &db, Id id);

    bool save(KVQDatabase &db);
    bool remove(KVQDatabase &db) const;
};

} // namespace qh
