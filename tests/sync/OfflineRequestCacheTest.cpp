/*
 * Sends requests that fail through the offline cache against a loopback server and checks which
 * are stored, when they are sent again and when they are dropped. A request goes out with a tag of
 * type and identifier; the controller decides whether its failure is kept and builds the retry,
 * and the rows in the store of RequestCacheItem show the outcome. The cache is a shared instance,
 * so SetUp registers the running test's controller with it before anything is sent.
 */
#include "sync/offline/OfflineRequests.h"

#include "platform/Files.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Wait.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct LikeController : KVQURLOfflineCacheController, std::enable_shared_from_this<LikeController> {
    HttpOperationPtr retryHTTPRequestOperation(const RequestCacheItem &item) override {
        // shared_from_this needs an object that a shared_ptr owns, so the controller has to come
        // from make_shared, as in the fixture.
        return OfflineRequests::retryOperation(client, item, shared_from_this(), {});
    }
    void enqueBatchOfRetryRequests(const std::vector<HttpOperationPtr> &operations, Job completion) override {
        client.enqueueBatch(operations, completion);
    }
    HttpOperationPtr activeOfflineRequest(const OfflineRequestTag &tag) override {
        return OfflineRequests::activeOfflineRequest(client, tag);
    }
    bool shouldCacheHTTPRequestOperation(const HttpReply &reply) override {
        // A 503 is kept in addition to what the base class keeps. It gives the tests a server that
        // answers and still leaves the request cached; a 500 is left to the base class, which does
        // not keep it.
        return reply.statusCode() == 503 || KVQURLOfflineCacheController::shouldCacheHTTPRequestOperation(reply);
    }
    std::optional<int> batchReportingSize() const override { return 2; }
    void batchCompleted() override { ++batches; }

    KVQBaseHttpClient client{QString()};
    int batches = 0;
};

struct AppManager : BackgroundManagers {
    std::shared_ptr<KVQBackgroundManager> appBackgroundManager() override { return manager; }
    std::shared_ptr<KVQBackgroundManager> manager = std::make_shared<KVQBackgroundManager>();
};

} // namespace

class OfflineRequestCache : public testing::Test {
protected:
    void SetUp() override {
        cache.registerCacheControllerClass({"like"}, [this] { return controller; });
    }

    // ASSERT_TRUE in a helper leaves the helper alone, not the test that called it.
    void like(const MaybeText &identifier, const QString &type = "like") {
        const auto request = controller->client.request("POST", server.url("/likes"), Value::Object{{"t", "TOKEN"}});
        const auto operation = OfflineRequests::send(controller->client, request, controller, {type, identifier}, {});
        ASSERT_TRUE(waitUntil([&] { return operation->isFinished(); }));
    }

    void retry() {
        bool hasEnded = false;
        cache.retryCachedRequests([&] { hasEnded = true; });
        ASSERT_TRUE(waitUntil([&] { return hasEnded; }));
    }

    static RequestCacheItem::List items() { return RequestCacheItem::store().fetchItems<RequestCacheItem>(); }

    LoopbackServer server;
    std::shared_ptr<LikeController> controller = std::make_shared<LikeController>();
    KVQURLOfflineRequestCache &cache = KVQURLOfflineRequestCache::sharedInstance();
};

TEST_F(OfflineRequestCache, WhatFailsOfflineIsStoredEncryptedAndSentOnComingOnline) {
    Reachability::setAirplaneMode(true);
    // Rows are told apart by tag: the second "a" takes the place of the first, while an empty
    // identifier and an absent one stay separate. That makes three rows of type "like", and the
    // type without a controller adds the fourth.
    for (const MaybeText &identifier : {MaybeText("a"), MaybeText("a"), MaybeText(""), MaybeText()})
        like(identifier);
    like("a", "without controller");
    retry();
    ASSERT_EQ(items().size(), 4);
    EXPECT_EQ(items()[0]->failureCount, 1);
    EXPECT_TRUE(items()[0]->lastRetry);
    // Three rows have a controller to retry them; in batches of two that is 2 + 1, so two calls.
    EXPECT_EQ(controller->batches, 2);

    RequestCacheItem::databaseQueue().close();
    const QByteArray file = *readFile(RequestCacheItem::databaseQueue().path());
    // A plain SQLite file begins with "SQLite format 3" and would show the token among its bytes.
    EXPECT_FALSE(file.contains("TOKEN") || file.startsWith("SQLite"));

    const auto manager = installPort<BackgroundManagers, AppManager>().manager;
    // Registered before the network returns, so that the change finds an operation to run.
    manager->addManualBackgroundProcessClass(KVQOfflineRequestCacheOperation::operations,
                                             kOfflineRequestCacheOperation);
    Reachability::setAirplaneMode(false);
    ASSERT_TRUE(waitUntil([&] {
        // The row count can be reached while the operation is still running, so its end is awaited
        // too. The row that stays is the one whose type has no controller.
        return items().size() == 1 && !manager->isBackgroundProcessWithIdentifierRunning(kOfflineRequestCacheOperation);
    }));
    ASSERT_EQ(server.requests().size(), 3);
    EXPECT_EQ(server.requests()[0].body, R"({"t":"TOKEN"})");
    EXPECT_TRUE(server.requests()[0].headers.value("Udid"));
}

TEST_F(OfflineRequestCache, ARefusalIsNotKeptAndOtherFailuresOnlyFifteenTimesMore) {
    server.answerWith({500});
    like("refused");
    EXPECT_TRUE(items().empty());

    server.answerWith({503});
    like("busy");
    for (int pass = 0; pass < 15; ++pass)
        retry();
    // The 503 that put the request in the cache counts as the first failure and the fifteen passes
    // add one each: 1 + 15 = 16.
    ASSERT_EQ(items().at(0)->failureCount, 16);
    retry();
    EXPECT_TRUE(items().empty());
    // One refused request, one busy one and fifteen retries make 17; the sixteenth pass dropped
    // the row without sending it.
    EXPECT_EQ(server.requests().size(), 2 + 15);
}

TEST_F(OfflineRequestCache, ARetryDoesNotSettleTheRequestThatReplacedIt) {
    cache.cacheHTTPRequest({"POST", server.url("/like")}, {"like", "a"});
    // While the POST is being answered, a DELETE takes its place under the same tag. The success
    // of the POST must then leave the row alone, or the DELETE would be lost unsent.
    server.answerBy([&](const HttpRequest &) {
        cache.cacheHTTPRequest({"DELETE", server.url("/like")}, {"like", "a"});
        return LoopbackReply{};
    });
    retry();
    ASSERT_EQ(items().size(), 1);
    EXPECT_EQ(items()[0]->request().method, "DELETE");
}

} // namespace qh::test
