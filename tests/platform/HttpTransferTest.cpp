/*
 * Sends real requests to servers on this machine and checks what the transfer makes of each reply:
 * whole replies, broken ones, encodings, repeats, redirects, downloads and cancelling.
 * `LoopbackServer` answers with the reply last set and remembers the requests it got, so tests
 * switch replies between fetches and then look at the last request. `RawServer` sends exact bytes,
 * for replies that break the rules of HTTP. Most tests go through `fetch`, which turns the
 * asynchronous call into a blocking one.
 */
#include "platform/http/HttpTransfer.h"

#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/RawServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <future>

namespace qh::test {
namespace {

// Blocks until the completion handler fulfils the promise, so a transfer that never completes
// hangs the test, and the handler must not need the calling thread. The promise is shared because
// a promise cannot be copied, while a stored handler may have to be.
HttpResult fetch(const HttpRequest &request, const QString &outputPath = {}) {
    const auto promise = std::make_shared<std::promise<HttpResult>>();
    HttpTransfer::start(request, {outputPath, {}, [promise](HttpResult result) { promise->set_value(result); }});
    return promise->get_future().get();
}

// A transfer that succeeds gives the code of a default `Error`, so an expected failure that does
// not happen shows as a mismatch instead of reading an empty optional.
int errorCodeOf(const HttpRequest &request) {
    return fetch(request).error.value_or(Error{}).code;
}

/// `bytes` deflated with that window: 31 for gzip, 15 for zlib's wrapping, -15 for none.
QByteArray deflated(const QByteArray &bytes, int window) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, window, 8, Z_DEFAULT_STRATEGY);
    // `deflateBound` gives the largest size the output can take, so a single call with `Z_FINISH`
    // completes the stream. The array is then cut to the bytes really written.
    QByteArray output(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return output;
}

} // namespace

TEST(HttpTransfer, EveryStatusIsAWholeReplyAndCookiesAreNotKept) {
    LoopbackServer server;
    // An error status is still a complete reply: `error` stays empty and the body is delivered.
    for (const int status : {200, 400, 401, 404, 500}) {
        server.answerWith({status, "answer", {{"Set-Cookie", "session=1"}, {"ETag", "v1"}}});
        const HttpResult result = fetch({"PUT", server.url("/a?b=%20c"), {{"Udid", "U"}}, "question"});
        ASSERT_EQ(result.error, std::nullopt) << status;
        EXPECT_EQ(result.response->statusCode, status);
        // The server sent "ETag", so looking up a header must ignore case.
        EXPECT_EQ(result.response->headers.value("etag"), "v1");
        EXPECT_EQ(result.body, "answer") << status;
    }
    // Four replies had set a cookie before this request was sent, so a kept one would show here.
    const HttpRequest last = server.requests().last();
    EXPECT_EQ(last.url, "/a?b=%20c");
    EXPECT_EQ(last.body, "question");
    EXPECT_EQ(last.headers.value("Udid"), "U");
    EXPECT_EQ(last.headers.value("Cookie"), std::nullopt);
}

TEST(HttpTransfer, FailuresMapToOurCodes) {
    // A cut reply closes the connection after four of ten bytes. A stalled one leaves it open, so
    // only the timeout of 200 ms can end that transfer.
    LoopbackServer server({.body = "0123456789", .cutAfter = 4});
    EXPECT_EQ(errorCodeOf({.url = server.url()}), kUrlErrorNetworkConnectionLost);
    server.answerWith({.body = "0123456789", .stallAfter = 4});
    EXPECT_EQ(errorCodeOf({.url = server.url(), .timeout = 200ms}), kUrlErrorTimedOut);
    // "/again" gets the same 302 as every other path, so following it never ends until the limit
    // on redirects is reached.
    server.answerWith({302, "", {{"Location", "/again"}}});
    EXPECT_EQ(errorCodeOf({.url = server.url()}), kUrlErrorTooManyRedirects);
    // The temporary server is gone at the end of this statement, which leaves an address where
    // nobody listens.
    const QString closedPort = LoopbackServer().url();
    EXPECT_EQ(errorCodeOf({.url = closedPort}), kUrlErrorCannotConnectToHost);
    EXPECT_EQ(errorCodeOf({.url = "file:///etc/hostname"}), kUrlErrorUnsupportedUrl);
    EXPECT_EQ(errorCodeOf({.url = ""}), kUrlErrorBadUrl);

    const NoticeRecorder recorder{kReachabilityStatusChanged};
    Reachability::setAirplaneMode(true);
    // The server is still listening, so the failure comes from the airplane mode alone.
    EXPECT_EQ(errorCodeOf({.url = server.url()}), kUrlErrorNotConnectedToInternet);
    ASSERT_TRUE(waitUntil([&] { return recorder.count() == 1; }));
    EXPECT_EQ(recorder.notices()[0].userInfo["isOnline"], Value(false));
}

TEST(HttpTransfer, AsksForGzipOrDeflateAndReadsBoth) {
    const QByteArray text = QByteArray("The programme, the speakers and the map. ").repeated(500);
    const QByteArray gzip = deflated(text, 31);
    LoopbackServer server;
    // "deflate" is tried with zlib's wrapping and bare, and both must decode. The damaged gzip
    // swaps seven bytes for seven others, so its length stays right and only decoding can notice.
    // "br" was not asked for, and is a failure rather than a body handed on undecoded.
    const std::tuple<const char *, QByteArray, std::optional<QByteArray>> replies[] = {
        {"gzip", gzip, text},
        {"deflate", deflated(text, 15), text},
        {"deflate", deflated(text, -15), text},
        {"identity", text, text},
        {"gzip", gzip.left(200) + "damaged" + gzip.mid(207), std::nullopt},
        {"br", text, std::nullopt},
    };
    for (const auto &[encoding, body, decoded] : replies) {
        server.answerWith({200, body, {{"Content-Encoding", encoding}, {"Content-Type", "application/octet-stream"}}});
        const HttpResult result = fetch({.url = server.url()});
        EXPECT_EQ(server.requests().last().headers.value("Accept-Encoding"), "gzip, deflate");
        if (decoded) {
            EXPECT_EQ(result.error, std::nullopt) << encoding;
            EXPECT_EQ(result.body, *decoded) << encoding;
        } else {
            EXPECT_EQ(result.error.value_or(Error{}).code, kUrlErrorCannotDecodeContentData) << encoding;
        }
    }
    // A caller's own Accept-Encoding replaces the usual one.
    fetch({.url = server.url(), .headers = {{"Accept-Encoding", "identity"}}});
    EXPECT_EQ(server.requests().last().headers.value("Accept-Encoding"), "identity");
}

TEST(HttpTransfer, ABodyShorterThanItsHeadSaysIsAFailure) {
    const QString path = Home::temporaryFolder() + "/event/package.zip";
    // The last answer lacks the eight bytes of checksum and length that end a gzip stream. It has
    // no Content-Length, so the closing connection looks like a proper end and only the decoder
    // can tell that something is missing.
    const std::pair<QByteArray, int> answers[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123", kUrlErrorNetworkConnectionLost},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\n0123", kUrlErrorNetworkConnectionLost},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\n\r\n" + deflated(QByteArray(5000, 'x'), 31).chopped(8),
         kUrlErrorCannotDecodeContentData},
    };
    for (const auto &[answer, code] : answers) {
        const RawServer server(answer);
        EXPECT_EQ(errorCodeOf({.url = server.url()}), code) << answer.left(20).toStdString();
        // The same answer must also fail when the body goes to a file.
        EXPECT_EQ(fetch({.url = server.url()}, path).error.value_or(Error{}).code, code);
    }
    // When the connection closes a moment after the last bytes, Qt now and then takes that for the body's end.
    const RawServer pausing("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123", 5ms);
    // The mistake depends on timing, so one attempt proves little. The loop stops at the first
    // failure to keep the output short.
    for (int attempt = 0; attempt < 100 && !testing::Test::HasFailure(); ++attempt)
        EXPECT_EQ(errorCodeOf({.url = pausing.url()}), kUrlErrorNetworkConnectionLost) << "attempt " << attempt;

    const RawServer whole("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n0123");
    EXPECT_EQ(fetch({.url = whole.url()}).body, "0123");
    // A 204 never has a body, so the ten bytes its head announces are not missing.
    const RawServer empty("HTTP/1.1 204 No Content\r\nContent-Length: 10\r\n\r\n");
    EXPECT_EQ(fetch({.url = empty.url()}).error, std::nullopt);
}

TEST(HttpTransfer, ARequestThatMayNotBeRepeatedIsSentOnce) {
    // Qt sends a request again when its connection drops before the reply. It gives up on a server after a few such
    // drops, so each request has a server of its own.
    const std::pair<HttpRequest, bool> requests[] = {
        {{}, true},
        {{"PUT", {}, {}, "{}"}, true},
        {{.isRepeatable = false}, false},
        {{"POST", {}, {{"Content-Type", "application/json"}}, "{}"}, false},
        {{"PATCH", {}, {}, "{}"}, false},
        {{"PUT", {}, {}, "{}", 60s, true, false}, false},
    };
    LoopbackServer answering({201, "made"});
    // Each request is copied, because its address is filled in twice, first for the dropping
    // server and then for the answering one.
    for (auto [request, isResent] : requests) {
        SCOPED_TRACE(request.method.toStdString());
        const RawServer dropping;
        request.url = dropping.url();
        EXPECT_EQ(errorCodeOf(request), kUrlErrorNetworkConnectionLost);
        EXPECT_EQ(dropping.requests() > 1, isResent);

        // Otherwise they go as any other.
        request.url = answering.url("/once");
        EXPECT_EQ(fetch(request).body, "made");
        EXPECT_EQ(answering.requests().last().method, request.method);
        EXPECT_EQ(answering.requests().last().body, request.body);
    }
}

TEST(HttpTransfer, FollowsRedirectsUnlessToldNotTo) {
    LoopbackServer server;
    server.answerBy([](const HttpRequest &request) {
        return request.url == "/old" ? LoopbackReply{302, "moved", {{"Location", "/new"}}} : LoopbackReply{200, "new"};
    });
    const HttpResult followed = fetch({.url = server.url("/old")});
    EXPECT_EQ(followed.body, "new");
    EXPECT_EQ(followed.response->statusCode, 200);
    // With redirects off, the 302 itself is the reply and not an error.
    EXPECT_EQ(fetch({.url = server.url("/old"), .followsRedirects = false}).response->statusCode, 302);
}

// The steps build on one file. The cut reply leaves "0123" on disk, the 503 must not touch it, the
// 206 completes it, and the 200 replaces it, since a full reply to a conditional range means that
// the content has changed.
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
    // The count covers the whole file, including the four bytes already on disk. The range starts
    // at 4, the first byte missing.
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
    // Ten is more than the six connections that Qt's network manager opens to one host at a time.
    // All ten requests must still arrive while none of them can finish.
    for (int index = 0; index < 10; ++index)
        transfers.push_back(HttpTransfer::start({.url = server.url()}, {.completion = count}));
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 10; }));

    for (const HttpTransfer &transfer : transfers)
        transfer.cancel();
    // The handlers refer to locals of this test, so they have to run before it ends.
    EXPECT_TRUE(waitUntil([&] { return cancelled == 10; }));
}

TEST(HttpTransfer, OnlyHostsOfThisMachineAreLoopback) {
    const std::pair<const char *, bool> hosts[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"127.0.0.1", true},
        {"127.12.0.9", true},
        {"127.1", true},
        {"::1", true},
        {"0:0:0:0:0:0:0:1", true},
        {"::ffff:127.0.0.1", true},
        {"::1%lo", true},
        {"", false},
        {"128.0.0.1", false},
        {"10.0.0.127", false},
        {"::2", false},
        {"::ffff:10.0.0.1", false},
        {"localhost.example", false},
        {"127.0.0.1.example", false},
        {"127.0.0.1 ", false},
        {"example.com", false},
    };
    for (const auto &[host, isLoopback] : hosts)
        EXPECT_EQ(isLoopbackHost(QString::fromLatin1(host)), isLoopback) << host;
}

} // namespace qh::test
