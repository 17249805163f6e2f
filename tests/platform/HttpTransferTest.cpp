#include "platform/http/HttpTransfer.h"

#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <future>

namespace qh::test {
namespace {

HttpResult fetch(const HttpRequest &request, const QString &outputPath = {}) {
    const auto promise = std::make_shared<std::promise<HttpResult>>();
    HttpTransfer::start(request, {outputPath, {}, [promise](HttpResult result) { promise->set_value(result); }});
    return promise->get_future().get();
}

int errorCodeOf(const HttpRequest &request) {
    return fetch(request).error.value_or(Error{}).code;
}

} // namespace

TEST(HttpTransfer, EveryStatusIsAWholeReplyAndCookiesAreNotKept) {
    LoopbackServer server;
    for (const int status : {200, 400, 401, 404, 500}) {
        server.answerWith({status, "answer", {{"Set-Cookie", "session=1"}, {"ETag", "v1"}}});
        const HttpResult result = fetch({"PUT", server.url("/a?b=%20c"), {{"Udid", "U"}}, "question"});
        ASSERT_EQ(result.error, std::nullopt) << status;
        EXPECT_EQ(result.response->statusCode, status);
        EXPECT_EQ(result.response->headers.value("etag"), "v1");
        EXPECT_EQ(result.body, "answer") << status;
    }
    const HttpRequest last = server.requests().last();
    EXPECT_EQ(last.url, "/a?b=%20c");
    EXPECT_EQ(last.body, "question");
    EXPECT_EQ(last.headers.value("Udid"), "U");
    EXPECT_EQ(last.headers.value("Cookie"), std::nullopt);
}

TEST(HttpTransfer, FailuresMapToOurCodes) {
    LoopbackServer server({.body = "0123456789", .cutAfter = 4});
    EXPECT_EQ(errorCodeOf({.url = server.url()}), kUrlErrorNetworkConnectionLost);
    server.answerWith({.body = "0123456789", .stallAfter = 4});
    EXPECT_EQ(errorCodeOf({.url = server.url(), .timeout = 200ms}), kUrlErrorTimedOut);
    server.answerWith({302, "", {{"Location", "/again"}}});
    EXPECT_EQ(errorCodeOf({.url = server.url()}), kUrlErrorTooManyRedirects);
    const QString closedPort = LoopbackServer().url();
    EXPECT_EQ(errorCodeOf({.url = closedPort}), kUrlErrorCannotConnectToHost);
    EXPECT_EQ(errorCodeOf({.url = "file:///etc/hostname"}), kUrlErrorUnsupportedUrl);
    EXPECT_EQ(errorCodeOf({.url = ""}), kUrlErrorBadUrl);

    const NoticeRecorder recorder{kReachabilityStatusChanged};
    Reachability::setAirplaneMode(true);
    EXPECT_EQ(errorCodeOf({.url = server.url()}), kUrlErrorNotConnectedToInternet);
    ASSERT_TRUE(waitUntil([&] { return recorder.count() == 1; }));
    EXPECT_EQ(recorder.notices()[0].userInfo["isOnline"], Value(false));
}

TEST(HttpTransfer, FollowsRedirectsUnlessToldNotTo) {
    LoopbackServer server;
    server.answerBy([](const HttpRequest &request) {
        return request.url == "/old" ? LoopbackReply{302, "moved", {{"Location", "/new"}}} : LoopbackReply{200, "new"};
    });
    const HttpResult followed = fetch({.url = server.url("/old")});
    EXPECT_EQ(followed.body, "new");
    EXPECT_EQ(followed.response->statusCode, 200);
    EXPECT_EQ(fetch({.url = server.url("/old"), .followsRedirects = false}).response->statusCode, 302);
}

TEST(HttpTransfer, ADownloadContinuesOnlyOnPartialContent) {
    const QString path = Home::temporaryFolder() + "/event/package.zip";
    LoopbackServer server({.body = "0123456789", .cutAfter = 4});
    const HttpRequest request{.url = server.url()};
    EXPECT_TRUE(fetch(request, path).error);
    ASSERT_EQ(readFile(path), "0123");

    server.answerWith({503, "busy"});
    fetch(continuationOf(request, path, "v1"), path);
    EXPECT_EQ(readFile(path), "0123");

    server.answerWith({206, "0123456789"});
    EXPECT_EQ(fetch(continuationOf(request, path, "v1"), path).bytesRead, 10);
    EXPECT_EQ(server.requests().last().headers.value("Range"), "bytes=4-");
    EXPECT_EQ(server.requests().last().headers.value("If-Range"), "v1");
    EXPECT_EQ(readFile(path), "0123456789");

    server.answerWith({200, "changed"});
    fetch(continuationOf(request, path, "v1"), path);
    EXPECT_EQ(readFile(path), "changed");
}

TEST(HttpTransfer, StalledTransfersHoldUpNoOthersAndCanBeCancelled) {
    LoopbackServer server({.body = "0123456789", .stallAfter = 1});
    std::atomic<int> cancelled = 0;
    std::vector<HttpTransfer> transfers;
    const auto count = [&](const HttpResult &result) { cancelled += result.error == urlError(kUrlErrorCancelled); };
    for (int index = 0; index < 10; ++index)
        transfers.push_back(HttpTransfer::start({.url = server.url()}, {.completion = count}));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 10; }));

    for (const HttpTransfer &transfer : transfers)
        transfer.cancel();
    EXPECT_TRUE(waitUntil([&] { return cancelled == 10; }));
}

} // namespace qh::test
