#include "sync/offline/KVQURLOfflineRequestCache.h"

#include "database/KVQDatabaseQueue.h"
#include "foundation/strings/Strings.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <array>

namespace qh {
namespace {

constexpr int kMostFailures = 15;

constexpr std::array kConnectivityErrors{kUrlErrorTimedOut,
                                         kUrlErrorCancelled,
                                         kUrlErrorCannotFindHost,
                                         kUrlErrorCannotConnectToHost,
                                         kUrlErrorTooManyRedirects,
                                         kUrlErrorNetworkConnectionLost,
                                         kUrlErrorNotConnectedToInternet,
                                         kUrlErrorSecureConnectionFailed};

/// Deletes the items that have failed too often, and answers the rest.
std::vector<RequestCacheItem> takeItemsToRetry(KVQDatabase &db) {
    std::vector<RequestCacheItem> items;
    for (RequestCacheItem &item : RequestCacheItem::fetchItems(db)) {
        if (KVQURLOfflineRequestCache::shouldStopRetryingCacheItem(item))
            item.remove(db);
        else
            items.push_back(std::move(item));
    }
    return items;
}

} // namespace

bool KVQURLOfflineCacheController::shouldCacheHTTPRequestOperation(const HttpReply &reply) {
    return KVQURLOfflineRequestCache::wasConnectivityIssue(reply);
}

KVQURLOfflineRequestCache::KVQURLOfflineRequestCache() {
    notifications().observe(kReachabilityStatusChanged, m_lifetime, [](const Notice &notice) {
        const auto manager = port<BackgroundManagers>().appBackgroundManager();
        if (manager && notice.userInfo.value(kReachabilityIsOnlineKey).toBool())
            manager->runBackgroundProcessWithIdentifier(kOfflineRequestCacheOperation);
    });
}

KVQURLOfflineRequestCache &KVQURLOfflineRequestCache::sharedInstance() {
    static auto &instance = *new KVQURLOfflineRequestCache;
    return instance;
}

void KVQURLOfflineRequestCache::registerCacheControllerClass(const QStringList &requestTypes,
                                                             std::function<CacheControllerPtr()> make) {
    const std::scoped_lock lock(m_mutex);
    for (const QString &type : requestTypes)
        m_controllerClasses[type] = make;
}

bool KVQURLOfflineRequestCache::wasConnectivityIssue(const HttpReply &reply) {
    const Error error = reply.error.value_or(Error{});
    if (std::ranges::any_of(kConnectivityErrors, [&](int code) { return error.is(kUrlErrorDomain, code); }))
        return true;
    logError("WARNING: Not retrying request (%@) due to error (%@)", reply.request.url, error.localizedDescription());
    return !Reachability::isOnline();
}

bool KVQURLOfflineRequestCache::shouldStopRetryingCacheItem(const RequestCacheItem &item) {
    return item.failureCount > kMostFailures;
}

void KVQURLOfflineRequestCache::cacheHTTPRequest(const HttpRequest &request, const OfflineRequestTag &tag) {
    RequestCacheItem item{.tag = {tag.type, lf_hasText(tag.identifier) ? tag.identifier : std::nullopt},
                          .request = request,
                          .firstFailure = Clock::now()};
    // The replacement gets a new id, so that a retry of the earlier request that is under way cannot settle it.
    RequestCacheItem::store().inTransaction([&](KVQDatabase &db, bool &rollback) {
        if (item.tag.identifier) {
            for (const RequestCacheItem &earlier : RequestCacheItem::fetchItemsWithTag(db, item.tag))
                earlier.remove(db);
        }
        rollback = !item.save(db);
    });
}

bool KVQURLOfflineRequestCache::hasCachedRequestOperation(const OfflineRequestTag &tag) const {
    return RequestCacheItem::store().inDatabase(
        [&](KVQDatabase &db) { return !RequestCacheItem::fetchItemsWithTag(db, tag).empty(); });
}

void KVQURLOfflineRequestCache::removeCachedRequestOperation(const OfflineRequestTag &tag) {
    RequestCacheItem::store().inDatabase([&](KVQDatabase &db) {
        if (const auto items = RequestCacheItem::fetchItemsWithTag(db, tag); !items.empty())
            items.front().remove(db);
    });
}

void KVQURLOfflineRequestCache::retryCachedRequests(Job completion) {
    std::map<QString, std::vector<RequestCacheItem>> itemsByType;
    for (RequestCacheItem &item : RequestCacheItem::store().inDatabase(takeItemsToRetry))
        itemsByType[item.tag.type].push_back(std::move(item));

    const DispatchGroup batches;
    for (const auto &[type, items] : itemsByType) {
        const CacheControllerPtr controller = retainCacheController(type);
        if (!controller)
            continue;
        std::vector<HttpOperationPtr> retries;
        for (const RequestCacheItem &item : items) {
            if (controller->activeOfflineRequest(item.tag))
                continue;
            if (auto retry = controller->retryHTTPRequestOperation(item))
                retries.push_back(std::move(retry));
        }
        batches.enter();
        controller->enqueBatchOfRetryRequests(retries, [this, batches, requestType = type] {
            releaseCacheController(requestType);
            batches.leave();
        });
    }
    batches.notify(mainQueue(), std::move(completion));
}

void KVQURLOfflineRequestCache::httpRetryCompleted(const RequestCacheItem &item, const HttpReply &reply, bool isDone) {
    const bool countsAsFailure = !isDone && !wasConnectivityIssue(reply);
    RequestCacheItem::store().inDatabase([&](KVQDatabase &db) {
        auto stored = item.id ? RequestCacheItem::fetchItemWithId(db, *item.id) : std::nullopt;
        if (!stored) {
            logError("Retry completed on unknown cache item with URI: '%@' and url: '%@'", item.id, reply.request.url);
        } else if (isDone) {
            stored->remove(db);
        } else {
            stored->failureCount += countsAsFailure ? 1 : 0;
            stored->lastRetry = Clock::now();
            stored->request = reply.request;
            stored->save(db);
        }
    });
    reportProgress(item.tag.type);
}

CacheControllerPtr KVQURLOfflineRequestCache::retainCacheController(const QString &requestType) {
    const std::scoped_lock lock(m_mutex);
    if (!m_controllers.contains(requestType)) {
        auto controller = m_controllerClasses.contains(requestType) ? m_controllerClasses[requestType]() : nullptr;
        if (!controller)
            return nullptr;
        m_controllers[requestType].controller = std::move(controller);
    }
    ControllerRecord &record = m_controllers[requestType];
    ++record.referenceCount;
    return record.controller;
}

void KVQURLOfflineRequestCache::releaseCacheController(const QString &requestType) {
    std::unique_lock lock(m_mutex);
    if (--m_controllers.at(requestType).referenceCount > 0)
        return;
    const ControllerRecord record = m_controllers.extract(requestType).mapped();
    lock.unlock();

    if (const auto size = record.controller->batchReportingSize(); size && record.completionCount % *size != 0)
        record.controller->batchCompleted();
}

void KVQURLOfflineRequestCache::reportProgress(const QString &requestType) {
    std::unique_lock lock(m_mutex);
    const auto entry = m_controllers.find(requestType);
    if (entry == m_controllers.end())
        return;
    ++entry->second.completionCount;
    const ControllerRecord record = entry->second;
    lock.unlock();

    if (const auto size = record.controller->batchReportingSize(); size && record.completionCount % *size == 0)
        record.controller->batchCompleted();
}

KVQOfflineRequestCacheOperation::KVQOfflineRequestCacheOperation()
    : KVQBackgroundOperation(u"Offline Request Cache Operation"_s) {}

BackgroundOperations KVQOfflineRequestCacheOperation::operations() {
    return {std::make_shared<KVQOfflineRequestCacheOperation>()};
}

void KVQOfflineRequestCacheOperation::execute() {
    KVQURLOfflineRequestCache::sharedInstance().retryCachedRequests(finisher());
}

} // namespace qh
