#pragma once

#include "sync/http/HttpRequestOperation.h"
#include "sync/offline/RequestCacheItem.h"
#include "sync/scheduler/KVQBackgroundOperation.h"

#include <map>

namespace qh {

/// Retries the stored requests of its types. `OfflineRequests` has the parts to build one from.
class KVQURLOfflineCacheController {
public:
    virtual ~KVQURLOfflineCacheController() = default;

    /// A new operation for the item, not yet queued, made with `OfflineRequests::retryOperation`.
    virtual HttpOperationPtr retryHTTPRequestOperation(const RequestCacheItem &item) = 0;
    /// Queues the operations and calls `completion` once, when all have finished.
    virtual void enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations, Job completion) = 0;
    /// The queued or running operation with that tag, if any.
    virtual HttpOperationPtr activeOfflineRequest(const OfflineRequestTag &tag) = 0;

    /// Whether a failed request is worth another try. By default, when the connection was at fault.
    virtual bool shouldCacheHTTPRequestOperation(const HttpReply &reply);

    /// With a size, `batchCompleted` is called each time that many retries have ended, and after the last.
    virtual std::optional<int> batchReportingSize() const { return {}; }
    virtual void batchCompleted() {}
};

using CacheControllerPtr = std::shared_ptr<KVQURLOfflineCacheController>;

/// Keeps requests that failed for lack of a connection in an encrypted store, and has their controllers retry them.
/// It asks for a retry pass whenever the device comes online. Thread-safe.
class KVQURLOfflineRequestCache {
public:
    KVQURLOfflineRequestCache();
    static KVQURLOfflineRequestCache &sharedInstance();

    /// A controller is made when a pass needs it, and dropped when its retries have ended.
    void registerCacheControllerClass(const QStringList &requestTypes, std::function<CacheControllerPtr()> make);

    /// Whether the connection was at fault. While the device is offline, it always was.
    static bool wasConnectivityIssue(const HttpReply &reply);
    static bool shouldStopRetryingCacheItem(const RequestCacheItem &item);

    void cacheHTTPRequest(const HttpRequest &request, const OfflineRequestTag &tag);
    bool hasCachedRequestOperation(const OfflineRequestTag &tag) const;
    /// The request that waits under the tag, when one does.
    std::optional<HttpRequest> cachedRequest(const OfflineRequestTag &tag) const;
    void removeCachedRequestOperation(const OfflineRequestTag &tag);

    /// One pass over the store. `completion` runs on the main queue when every retry has ended.
    void retryCachedRequests(Job completion);
    /// Records how a retry ended. An item that is done with is deleted.
    void httpRetryCompleted(const RequestCacheItem &item, const HttpReply &reply, bool isDone);

private:
    struct ControllerRecord {
        CacheControllerPtr controller;
        int referenceCount = 0;
        int completionCount = 0;
    };

    CacheControllerPtr retainCacheController(const QString &requestType);
    void releaseCacheController(const QString &requestType);
    void reportProgress(const QString &requestType);

    std::recursive_mutex m_mutex;
    std::map<QString, std::function<CacheControllerPtr()>> m_controllerClasses;
    std::map<QString, ControllerRecord> m_controllers;
    Lifetime m_lifetime;
};

/// The background process that makes a retry pass.
class KVQOfflineRequestCacheOperation : public KVQBackgroundOperation {
public:
    KVQOfflineRequestCacheOperation();
    static BackgroundOperations operations();

private:
    void execute() override;
};

} // namespace qh
