#include "sync/offline/OfflineRequests.h"

namespace qh {
namespace {

const QString kRequestTypeKey = u"kKVQCacheRequestTypeKey"_s;
const QString kRequestIdentifierKey = u"kKVQCacheRequestIdentifierKey"_s;

HttpOperationPtr tagged(HttpOperationPtr operation, const OfflineRequestTag &tag) {
    operation->userInfo.insert(kRequestTypeKey, tag.type);
    operation->userInfo.insert(kRequestIdentifierKey, tag.identifier);
    return operation;
}

bool isWorthRetrying(const HttpReply &reply, const CacheControllerPtr &controller) {
    if (!reply.error)
        return false;
    return controller ? controller->shouldCacheHTTPRequestOperation(reply)
                      : KVQURLOfflineRequestCache::wasConnectivityIssue(reply);
}

} // namespace

HttpOperationPtr OfflineRequests::send(KVQBaseHttpClient &client, HttpRequest request, CacheControllerPtr controller,
                                       const OfflineRequestTag &tag, HttpCompletion completion) {
    return client.enqueue(operation(client, std::move(request), std::move(controller), tag, std::move(completion)));
}

HttpOperationPtr OfflineRequests::operation(const KVQBaseHttpClient &client, HttpRequest request,
                                            CacheControllerPtr controller, const OfflineRequestTag &tag,
                                            HttpCompletion completion) {
    const auto storeOnFailure = [=](const HttpReply &reply) {
        if (isWorthRetrying(reply, controller))
            KVQURLOfflineRequestCache::sharedInstance().cacheHTTPRequest(reply.request, tag);
        if (completion)
            completion(reply);
    };
    return tagged(client.operationWithRequest(std::move(request), storeOnFailure), tag);
}

HttpOperationPtr OfflineRequests::retryOperation(const KVQBaseHttpClient &client, const RequestCacheItem &item,
                                                 CacheControllerPtr controller, HttpCompletion completion) {
    // A success is handled before its item goes, so that ending in between repeats the request instead of losing it.
    const auto recordOutcome = [=](const HttpReply &reply) {
        if (completion && !reply.error)
            completion(reply);
        KVQURLOfflineRequestCache::sharedInstance().httpRetryCompleted(item, reply,
                                                                       !isWorthRetrying(reply, controller));
        if (completion && reply.error)
            completion(reply);
    };
    return tagged(client.operationWithRequest(item.request(), recordOutcome), item.tag());
}

HttpOperationPtr OfflineRequests::activeOfflineRequest(const KVQBaseHttpClient &client, const OfflineRequestTag &tag) {
    if (!tag.identifier)
        return nullptr;
    for (const HttpOperationPtr &operation : client.requestOperations()) {
        if (operation->userInfo.value(kRequestTypeKey).asText() == tag.type &&
            operation->userInfo.value(kRequestIdentifierKey).asText() == tag.identifier)
            return operation;
    }
    return nullptr;
}

} // namespace qh
