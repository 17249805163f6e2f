#pragma once

#include "sync/http/KVQBaseHttpClient.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"

namespace qh {

/// Requests of any client that must not be lost for lack of a connection. The controller decides which failures are
/// kept; when it is null, those of the connection are.
struct OfflineRequests {
    /// Sends the request, and stores it when it fails, before `completion` hears of that.
    static HttpOperationPtr send(KVQBaseHttpClient &client, HttpRequest request, CacheControllerPtr controller,
                                 const OfflineRequestTag &tag, HttpCompletion completion);
    /// The same, not yet queued.
    static HttpOperationPtr operation(const KVQBaseHttpClient &client, HttpRequest request,
                                      CacheControllerPtr controller, const OfflineRequestTag &tag,
                                      HttpCompletion completion);

    /// An operation, not yet queued, that sends a stored request again and records the outcome.
    static HttpOperationPtr retryOperation(const KVQBaseHttpClient &client, const RequestCacheItem &item,
                                           CacheControllerPtr controller, HttpCompletion completion);

    /// The client's queued or running operation with that tag. A tag without an identifier matches none.
    static HttpOperationPtr activeOfflineRequest(const KVQBaseHttpClient &client, const OfflineRequestTag &tag);
};

} // namespace qh
