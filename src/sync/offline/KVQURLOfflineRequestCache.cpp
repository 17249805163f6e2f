/*
 * Keeps requests that could not be sent in a database and tries them again later. When the device
 * comes online, a background operation calls retryCachedRequests, which groups the stored items by
 * type and hands each group to that type's controller. The outcome of a retry comes back through
 * httpRetryCompleted, which deletes or updates the stored item. Controllers live only while a
 * batch needs them: they are made by registered factories and counted by reference under the
 * mutex. A factory must therefore be registered for a type before its items can be retried.
 */
#include "sync/offline/KVQURLOfflineRequestCache.h"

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

// Errors that tell of the connection rather than of the request. A retry that ends in one of them
// does not bring its item closer to being given up.
constexpr std::array kConnectivityErrors{kUrlErrorTimedOut,
                                         kUrlErrorCancelled,
                                         kUrlErrorCannotFindHost,
                                         kUrlErrorCannotConnectToHost,
                                         kUrlErrorTooManyRedirects,
                                         kUrlErrorNetworkConnectionLost,
                                         kUrlErrorNotConnectedToInternet,
                                         kUrlErrorSecureConnectionFailed};

/// Deletes the items that have failed too often, and answers the rest.
std::map<QString, RequestCacheItem::List> itemsToRetryByType() {
    std::map<QString, RequestCacheItem::List> itemsByType;
    for (const auto &item : RequestCacheItem::store().fetchItems<RequestCacheItem>()) {
        // An item that has reached its limit is removed at the start of the next run, not at the
        // moment of its last failure.
        if (KVQURLOfflineRequestCache::shouldStopRetryingCacheItem(*item))
            RequestCacheItem::store().remove(*item);
        else
            itemsByType[item->tag().type].append(item);
    }
    return itemsByType;
}

} // namespace

bool KVQURLOfflineCacheController::shouldCacheHTTPRequestOperation(const HttpReply &reply) {
    return KVQURLOfflineRequestCache::wasConnectivityIssue(reply);
}

KVQURLOfflineRequestCache::KVQURLOfflineRequestCache() {
    notifications().observe(kReachabilityStatusChanged, m_lifetime, [](const Notice &notice) {
        const auto manager = port<BackgroundManagers>().appBackgroundManager();
        // The notice is also posted when the connection is lost, and there may be no background
        // manager; in both cases nothing is started.
        if (manager && notice.userInfo.value(kReachabilityIsOnlineKey).toBool())
            manager->runBackgroundProcessWithIdentifier(kOfflineRequestCacheOperation);
    });
}

KVQURLOfflineRequestCache &KVQURLOfflineRequestCache::sharedInstance() {
    // Never destroyed, so the batch callbacks that hold this object stay valid however late they
    // run.
    static auto &instance = *new KVQURLOfflineRequestCache;
    return instance;
}

void KVQURLOfflineRequestCache::registerCacheControllerClass(const QStringList &requestTypes,
                                                             std::function<CacheControllerPtr()> make) {
    const std::scoped_lock lock(m_mutex);
    // Only the factory is kept here; the controller is made when a retry first needs it.
    // Registering a type again replaces its factory but leaves a controller that is already in
    // use.
    for (const QString &type : requestTypes)
        m_controllerClasses[type] = make;
}

bool KVQURLOfflineRequestCache::wasConnectivityIssue(const HttpReply &reply) {
    const Error error = reply.error.value_or(Error{});
    if (std::ranges::any_of(kConnectivityErrors, [&](int code) { return error.is(kUrlErrorDomain, code); }))
        return true;
    logError("WARNING: Not retrying request (%@) due to error (%@)", reply.request.url, error.localizedDescription());
    // Another error still counts as a connectivity issue while the device is offline, as the
    // request may fare better later.
    return !Reachability::isOnline();
}

bool KVQURLOfflineRequestCache::shouldStopRetryingCacheItem(const RequestCacheItem &item) {
    // An item starts with a count of 1 and is given up at 16, so after its first failure it has 15
    // more that count. An item without a count compares as less and is kept.
    return item.failureCount > kMostFailures;
}

void KVQURLOfflineRequestCache::cacheHTTPRequest(const HttpRequest &request, const OfflineRequestTag &tag) {
    RequestCacheItem item;
    item.requestType = tag.type;
    // A blank identifier is treated as none. Such a request replaces nothing, and several of its
    // type can be stored side by side.
    item.requestIdentifier = lf_hasText(tag.identifier) ? tag.identifier : std::nullopt;
    item.failureCount = 1;
    item.firstFailure = Clock::now();
    item.setRequest(request);
    // A replacement gets a new key, so that a retry of the earlier request that is under way cannot settle it.
    RequestCacheItem::databaseQueue().inTransaction([&](KVQDatabase &db, bool &rollback) {
        if (item.requestIdentifier) {
            for (const auto &earlier : RequestCacheItem::fetchItemsWithTag(db, tag))
                earlier->deleteInDatabase(db);
        }
        // Undoes the deletions above when the new item cannot be saved, so that the earlier
        // request is not lost along with it.
        rollback = !item.saveInDatabase(db);
    });
}

bool KVQURLOfflineRequestCache::hasCachedRequestOperation(const OfflineRequestTag &tag) const {
    return RequestCacheItem::databaseQueue().inDatabase(
        [&](KVQDatabase &db) { return !RequestCacheItem::fetchItemsWithTag(db, tag).empty(); });
}

std::optional<HttpRequest> KVQURLOfflineRequestCache::cachedRequest(const OfflineRequestTag &tag) const {
    return RequestCacheItem::databaseQueue().inDatabase([&](KVQDatabase &db) -> std::optional<HttpRequest> {
        const auto items = RequestCacheItem::fetchItemsWithTag(db, tag);
        if (items.empty())
            return std::nullopt;
        return items.front()->request();
    });
}

void KVQURLOfflineRequestCache::removeCachedRequestOperation(const OfflineRequestTag &tag) {
    RequestCacheItem::databaseQueue().inDatabase([&](KVQDatabase &db) {
        // Only the first match goes. Requests without an identifier are not replaced by later
        // ones, so others of the same tag may remain.
        if (const auto items = RequestCacheItem::fetchItemsWithTag(db, tag); !items.empty())
            items.front()->deleteInDatabase(db);
    });
}

void KVQURLOfflineRequestCache::retryCachedRequests(Job completion) {
    const DispatchGroup batches;
    for (const auto &[type, items] : itemsToRetryByType()) {
        const CacheControllerPtr controller = retainCacheController(type);
        // The items of a type without a controller stay stored for a later run. The group is not
        // entered for them, so they do not hold up the completion.
        if (!controller)
            continue;
        std::vector<HttpOperationPtr> retries;
        for (const auto &item : items) {
            // A request for this tag is already under way, and a second one would send it twice.
            if (controller->activeOfflineRequest(item->tag()))
                continue;
            if (auto retry = controller->retryHTTPRequestOperation(*item))
                retries.push_back(std::move(retry));
        }
        // Entered before the batch is handed over, since the batch may finish at once and leaving
        // must not come before entering.
        batches.enter();
        // Called even when there is nothing to retry, because its callback gives back the
        // controller and leaves the group. A controller must run that callback exactly once:
        // without it the completion never comes. The type is copied, as the map it belongs to is
        // gone after the loop.
        controller->enqueBatchOfRetryRequests(retries, [this, batches, requestType = type] {
            releaseCacheController(requestType);
            batches.leave();
        });
    }
    batches.notify(mainQueue(), std::move(completion));
}

void KVQURLOfflineRequestCache::httpRetryCompleted(const RequestCacheItem &item, const HttpReply &reply, bool isDone) {
    // A count of 3 becomes 4 when a server turns the request down while the device is online, but
    // stays 3 after a timeout.
    const bool countsAsFailure = !isDone && !wasConnectivityIssue(reply);
    RequestCacheItem::databaseQueue().inDatabase([&](KVQDatabase &db) {
        // Looked up by key and not by tag, so a newer request stored under the same tag is left
        // alone when an older retry ends.
        const auto stored = RequestCacheItem::findFirstInDatabase(db, {{"pk", item.pk}});
        if (!stored) {
            logError("Retry completed on unknown cache item with URI: '%@' and url: '%@'", item.pk, reply.request.url);
        } else if (isDone) {
            stored->deleteInDatabase(db);
        } else {
            stored->failureCount = stored->failureCount.value_or(0) + (countsAsFailure ? 1 : 0);
            stored->lastRetry = Clock::now();
            stored->setRequest(reply.request);
            stored->saveInDatabase(db);
        }
    });
    // Comes after the database work, so that a controller told of a completed batch finds this
    // outcome stored.
    reportProgress(item.tag().type);
}

CacheControllerPtr KVQURLOfflineRequestCache::retainCacheController(const QString &requestType) {
    const std::scoped_lock lock(m_mutex);
    if (!m_controllers.contains(requestType)) {
        // Testing first keeps the lookup from adding an empty factory, whose call would throw. The
        // factory runs while the lock is held, so two threads cannot each make a controller for
        // the same type.
        auto controller = m_controllerClasses.contains(requestType) ? m_controllerClasses[requestType]() : nullptr;
        if (!controller)
            return nullptr;
        m_controllers[requestType].controller = std::move(controller);
    }
    ControllerRecord &record = m_controllers[requestType];
    // Each controller handed out must be given back through releaseCacheController. When there is
    // none, nothing is counted and nothing may be released.
    ++record.referenceCount;
    return record.controller;
}

void KVQURLOfflineRequestCache::releaseCacheController(const QString &requestType) {
    std::unique_lock lock(m_mutex);
    if (--m_controllers.at(requestType).referenceCount > 0)
        return;
    // Taken out of the map while still locked, so a later retain makes a new controller with a new
    // count. The lock is then let go before the controller is called, so that its work does not
    // block the cache.
    const ControllerRecord record = m_controllers.extract(requestType).mapped();
    lock.unlock();

    // Reports the remainder that reportProgress has not covered. With a size of 10 and 23
    // completions, reports went out at 10 and 20, and the last three are reported here; after
    // exactly 20 nothing is left to report. The size is a divisor, so it must not be zero.
    if (const auto size = record.controller->batchReportingSize(); size && record.completionCount % *size != 0)
        record.controller->batchCompleted();
}

void KVQURLOfflineRequestCache::reportProgress(const QString &requestType) {
    std::unique_lock lock(m_mutex);
    const auto entry = m_controllers.find(requestType);
    if (entry == m_controllers.end())
        return;
    ++entry->second.completionCount;
    // The copy keeps the controller alive once the lock is gone, and holds the count this very
    // call has reached. Two retries that end together thus cannot both report the same multiple.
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
    // The finisher serves as the completion, so the operation lasts until the batches it started
    // are done.
    KVQURLOfflineRequestCache::sharedInstance().retryCachedRequests(finisher());
}

} // namespace qh
