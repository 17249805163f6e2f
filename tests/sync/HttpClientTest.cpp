/*
 * Runs the HTTP clients against a server on the loopback interface, which records each request and
 * gives the reply a test has set. Callbacks collect replies in the fixture, and tests wait for an
 * operation to finish before they take its reply. Covered are the form of requests, the choice
 * between success and error, the end of the activity indicator, cancelling, and resuming a
 * download. The last test turns to the blocking connection layer, whose calls run on a worker and
 * return their response directly.
 */
#include "sync/http/LFJSONAPIHttpClient.h"

#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/http/UrlError.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Wait.h"
#include "sync/http/NetworkActivityIndicator.h"
#include "sync/http/RFConnection.h"
#include "sync/http/ServiceSettings.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>

namespace qh::test {

class HttpClient : public testing::Test {
protected:
    // The completion writes to the fixture, so an operation must not deliver its reply after the
    // test has ended.
    HttpCompletion keepReply() {
        return [this](const HttpReply &reply) { replies.append(reply); };
    }

    // Takes the newest reply, not necessarily the one of the given operation, so with several
    // operations ending together it tells them apart only by order. Without any reply it returns
    // an empty one.
    HttpReply replyOf(const HttpOperationPtr &operation) {
        EXPECT_TRUE(waitUntil([&] { return operation->isFinished(); }));
        return replies.isEmpty() ? HttpReply() : replies.takeLast();
    }

    // Must stay declared before the client, whose initialiser asks the server for its address.
    LoopbackServer server;
    KVQBaseHttpClient client{server.url("/v3")};
    QList<HttpReply> replies;
};

TEST_F(HttpClient, RequestsCarryTheAppsIdentityAndTheirParameters) {
    // The fixture's client already exists at this point, so a second one is made after the name is
    // set.
    Bundle::setInfoValue("CFBundleDisplayName", "Big Show");
    KVQBaseHttpClient named(server.url("/v3"));
    const Value::Object parameters{{"q", "a&b ü"}, {"ids", Value::Array{1, 2}}};
    replyOf(named.deleteResource("items", parameters, keepReply()));
    replyOf(named.post("/items", parameters, keepReply()));

    const auto requests = server.requests();
    // A DELETE carries its parameters in the query: a list repeats its key with encoded brackets,
    // and "ü" becomes the two UTF-8 bytes C3 BC. The path without a leading slash is added to
    // "/v3".
    EXPECT_EQ(requests[0].url, "/v3/items?ids%5B%5D=1&ids%5B%5D=2&q=a%26b%20%C3%BC");
    // A leading slash starts again at the root of the server, so "/v3" is gone.
    EXPECT_EQ(requests[1].url, "/items");
    EXPECT_EQ(requests[1].body, R"({"ids":[1,2],"q":"a&b ü"})");
    EXPECT_EQ(requests[1].headers.value("Content-Type"), "application/json");
    for (const HttpRequest &request : requests) {
        EXPECT_TRUE(request.headers.value("User-Agent")->startsWith("LanternField/Big-Show/1.0.0 Apple/Phone/"));
        EXPECT_EQ(request.headers.value("Udid"), Device::vendorId());
        EXPECT_EQ(request.headers.value("LanternField-Release"), "3.0");
        EXPECT_EQ(request.headers.value("Accept"), "application/json");
    }

    EXPECT_EQ(client.request("GET", "").timeout, 8s);
    ServiceSettings::setScreenShotMode(true);
    // The longer timeout is checked on a client made after the mode was switched on.
    EXPECT_EQ(KVQBaseHttpClient(server.url()).request("GET", "").timeout, 60s);
}

TEST_F(HttpClient, AFormCarriesFieldsAndFiles) {
    const HttpRequest form = client.requestSerializer.multipartRequest(server.url("/photos"), {{"caption", "Hi"}},
                                                                       {{"photo", "a.png", "image/png", "PIXELS"}});
    replyOf(client.enqueue(client.operationWithRequest(form, keepReply())));
    // The server notes each part as name, file name and content; the plain field has no file name,
    // hence the two bars in a row.
    EXPECT_EQ(server.requests().last().body, "caption||Hi\nphoto|a.png|PIXELS\n");
}

TEST_F(HttpClient, OnlyAWholeReadableReplyOfAGoodStatusSucceeds) {
    // An empty body succeeds whatever its type, but a body labelled as HTML fails even when it is
    // valid JSON. A refused request still hands over its parsed object. The last reply breaks off
    // after "{}", which would parse, and must fail all the same.
    const struct {
        LoopbackReply served;
        int errorCode;
        Value object;
    } cases[] = {
        {{201, R"({"a":1})"}, 0, Value::Object{{"a", 1}}},
        {{200, "", {{"Content-Type", "text/html"}}}, 0, {}},
        {{403, R"({"a":1})"}, kUrlErrorBadServerResponse, Value::Object{{"a", 1}}},
        {{200, "{broken"}, kUrlErrorCannotDecodeContentData, {}},
        {{200, "{}", {{"Content-Type", "text/html"}}}, kUrlErrorCannotDecodeContentData, {}},
        {{.body = "{}    ", .cutAfter = 2}, kUrlErrorNetworkConnectionLost, {}},
    };
    for (const auto &[served, errorCode, object] : cases) {
        server.answerWith(served);
        const HttpReply reply = replyOf(client.get("a", {}, keepReply()));
        // Code 0 stands for a reply without an error.
        EXPECT_EQ(reply.error.value_or(Error{}).code, errorCode) << served.body.constData();
        EXPECT_EQ(reply.object, object);
    }

    // The JSON:API client takes its own media type, with parameters after it, and a bare number as
    // the whole document.
    server.answerWith({200, "42", {{"Content-Type", "application/vnd.api+json; charset=utf-8"}}});
    EXPECT_EQ(replyOf(LFJSONAPIHttpClient(server.url()).get("a", {}, keepReply())).object, Value(42));
}

TEST_F(HttpClient, ActivityEndsOnlyOnceTheAnswerIsOnItsWayToTheCaller) {
    // A caller that sees the activity end, then lets the workers and the main queue run, has its answer.
    for (int request = 0; request < 50; ++request) {
        replies.clear();
        const qsizetype asked = server.requests().size();
        client.get("a", {}, keepReply());
        // The request must have reached the server first; otherwise the loop below could find the
        // indicator not yet active and prove nothing.
        ASSERT_TRUE(waitUntil([&] { return server.requests().size() > asked; }));
        const QDeadlineTimer deadline(10s);
        // The empty loop keeps this thread from handling queued work while it watches the
        // indicator.
        while (NetworkActivityIndicator::isActive() && !deadline.hasExpired()) {
        }
        // Workers come first, since they are what puts the answer on the main queue that is
        // drained next.
        ASSERT_TRUE(waitForWorkers(10s));
        drainMainQueue();
        ASSERT_EQ(replies.size(), 1) << "request " << request;
    }
}

TEST_F(HttpClient, CancellingEndsJustTheMatchingRequestsWhereverTheyStand) {
    // Replies stop after one byte, so both started requests stay open, and with a limit of two the
    // third has to wait.
    server.answerWith({.body = "{}", .stallAfter = 1});
    client.operationQueue().setMaxConcurrentOperationCount(2);
    const auto post = client.post("a", Value::Object{}, keepReply());
    const auto running = client.get("a", {}, keepReply());
    const auto waiting = client.get("a", {}, keepReply());
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 2; }));

    client.cancelAllHTTPOperationsWithMethod("GET", "a");
    // Both cancelled requests carry the same error, so it does not matter which reply is taken
    // first.
    EXPECT_EQ(replyOf(waiting).error, urlError(kUrlErrorCancelled));
    EXPECT_EQ(replyOf(running).error, urlError(kUrlErrorCancelled));
    // The POST to the same path survives, which shows that the method is matched as well.
    EXPECT_EQ(client.requestOperations(), std::vector{post});

    post->pause();
    post->cancel();
    EXPECT_EQ(replyOf(post).error, urlError(kUrlErrorCancelled));
    // Still two: the waiting GET was never sent, even though a place became free.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(HttpClient, APausedDownloadResumesWhereItStopped) {
    const QByteArray archive = QByteArray(1000, 'a') + QByteArray(500, 'b');
    const QString path = Home::temporaryFolder() + "/package.zip";
    server.answerWith({.body = archive, .headers = {{"ETag", "\"v1\""}}, .stallAfter = 1000});
    const auto download = client.operationWithRequest(client.request("GET", "package"), keepReply());
    std::pair<qint64, qint64> progress;
    download->setOutputPath(path);
    download->setDownloadProgress([&](qint64 read, auto expected) { progress = {read, expected.value_or(-1)}; });
    bool hasBatchEnded = false;
    client.enqueueBatch({download}, [&] { hasBatchEnded = replies.size() == 1; });
    // Pausing earlier would make the resumed range begin somewhere other than at byte 1000.
    ASSERT_TRUE(waitUntil([&] { return progress.first == 1000; }));

    download->pause();
    server.answerWith({206, archive});
    download->resume();
    ASSERT_TRUE(waitUntil([&] { return hasBatchEnded; }));
    EXPECT_EQ(replies[0].error, std::nullopt);
    EXPECT_EQ(server.requests().last().headers.value("Range"), "bytes=1000-");
    // With If-Range, a server sends the rest only if the file still has this tag, so parts of two
    // versions are not joined.
    EXPECT_EQ(server.requests().last().headers.value("If-Range"), "\"v1\"");
    EXPECT_EQ(readFile(path), archive);
    // The 500 resumed bytes are counted on top of the first 1000.
    EXPECT_EQ(progress, (std::pair<qint64, qint64>(1500, 1500)));
}

TEST_F(HttpClient, ABlockingRequestHasAStatusOnlyWhenItsReplyIsWhole) {
    // Leaving credentials out here passes empty ones, which is not the same as calling the layer
    // without that argument, as is done further down.
    const auto get = [&](const LoopbackReply &served, const Credentials &credentials = {}) {
        server.answerWith(served);
        Response response;
        runOnWorker([&] { response = RFConnection::get(server.url(), credentials); });
        return response;
    };
    EXPECT_TRUE(get({304, ""}, {"me", "p@ss"}).isSuccess());
    EXPECT_EQ(server.requests().last().headers.value("Authorization"), "Basic bWU6cEBzcw==");

    // A user without a password sends no Authorization header at all.
    const Response missing = get({404, "gone"}, {"me"});
    EXPECT_EQ(server.requests().last().headers.value("Authorization"), std::nullopt);
    EXPECT_TRUE(missing.error->is(kRFConnectionErrorDomain, 404));
    EXPECT_EQ(missing.error->userInfo[kRFErrorStringKey], Value("gone"));
    EXPECT_EQ(get({401, "", {{"WWW-Authenticate", "Basic realm=\"x\""}}}).statusCode, 401);
    EXPECT_EQ(server.requests().last().headers.value("Authorization"), std::nullopt);

    // Without credentials of their own, a GET and a POST go with the layer's placeholders.
    const QByteArray placeholders = (ServiceSettings::connectionPlaceholderUser().value_or("") + ':' +
                                     ServiceSettings::connectionPlaceholderPassword().value_or(""))
                                        .toUtf8();
    // The colon alone would be one character, so this makes sure that the settings are not both
    // missing and the header check below means something.
    ASSERT_EQ(placeholders.size(), 3);
    for (const auto &send : std::initializer_list<std::function<Response()>>{
             [&] { return RFConnection::get(server.url()); }, [&] { return RFConnection::post("{}", server.url()); }}) {
        server.answerWith({200, "[]"});
        runOnWorker([&] { EXPECT_TRUE(send().isSuccess()); });
        EXPECT_EQ(server.requests().last().headers.value("Authorization"), "Basic " + placeholders.toBase64());
    }

    const Response cut = get({.body = "[]    ", .cutAfter = 2});
    // The server did answer with a good status, but a body that breaks off leaves the response
    // with none.
    EXPECT_EQ(cut.statusCode, 0);
    EXPECT_EQ(cut.error, urlError(kUrlErrorNetworkConnectionLost));

    // Cancelling from within the server's handler guarantees that the request is under way; the
    // stalled reply then cannot end it first.
    server.answerBy([](const HttpRequest &) {
        RFConnection::cancelAllActiveConnections();
        return LoopbackReply{.body = "[]", .stallAfter = 1};
    });
    runOnWorker([&] {
        const Response cancelled = RFConnection::get(server.url());
        EXPECT_TRUE(cancelled.isError());
        // A cancelled call is an error without an error object, which sets it apart from a lost
        // connection.
        EXPECT_EQ(cancelled.error, std::nullopt);
    });
}

} // namespace qh::test
