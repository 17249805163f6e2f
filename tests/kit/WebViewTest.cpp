/*
 * Loads pages from a local server into a web view and checks what comes back: script results,
 * links handed over as routes, and failures. The fixture's hooks sort outcomes into a route list,
 * a failure list and counts of finished and cancelled loads. Loading runs on its own time, so
 * tests start something, then wait for one of these to change.
 */
#include "kit/web/WebView.h"

#include "kit/Cover.h"
#include "platform/http/Reachability.h"
#include "platform/http/UrlError.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/LoopbackServer.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

LoopbackReply html(const QByteArray &body, int status = 200) {
    return {status, body, {{"Content-Type", "text/html"}}};
}

// Reads Linux's list of files mapped into this process, where a loaded library shows up by its
// path. If the list cannot be opened the answer is false.
bool isEngineInProcess() {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngine");
}

class WebViews : public ScreenTest {
protected:
    void SetUp() override {
        web = new WebView;
        // Returning false stops the load, so a `kv:` address is noted as a route and the page
        // stays where it was.
        web->shouldStartLoad = [this](const WebRequest &request) {
            if (request.url.startsWith("kv:"))
                routes << request.url;
            return !request.url.startsWith("kv:");
        };
        web->didFinishLoad.connect(web, [this] { ++finishCount; });
        web->didFailLoad.connect(web, [this](const Error &error) {
            if (error.code != kUrlErrorCancelled)
                failures << error;
            else
                ++cancelCount;
        });
        showView(web);
    }

    // Compares counts instead of testing a flag, so it works for later pages too. A load that
    // fails does not count, and the wait runs out with false.
    bool loads(const QString &url) {
        const int before = finishCount;
        web->load(url);
        return waitUntil([&] { return finishCount > before; });
    }

    Value evaluate(const QString &script) {
        std::optional<Value> result;
        web->evaluateScript(script, [&](const Value &value) { result = value; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(Value());
    }

    LoopbackServer server;
    WebView *web = nullptr;
    QStringList routes;
    QList<Error> failures;
    int finishCount = 0;
    int cancelCount = 0;
};

TEST_F(WebViews, LoadsTheEngineOnFirstUseAndShowsAScriptedPage) {
    server.answerWith(html("<body style='background:#00f'><script>document.title = 'Sum ' + (1 + 2)</script>"));
    // Making the view in `SetUp` must not load the engine. This can hold only before any page was
    // shown in this process.
    EXPECT_FALSE(isEngineInProcess());

    ASSERT_TRUE(loads(server.url("/page")));
    EXPECT_TRUE(isEngineInProcess());
    EXPECT_EQ(evaluate("({list: [document.title, true]})"),
              Value(Value::Object{{"list", Value::Array{"Sum 3", true}}}));
    EXPECT_TRUE(waitUntil([&] { return window().grab().toImage().pixelColor(100, 100) == Qt::blue; }));
}

TEST_F(WebViews, CatchesRoutesFromRedirectsScriptsAndLinks) {
    server.answerBy([](const HttpRequest &request) {
        if (request.url == "/redirect")
            return LoopbackReply{302, {}, {{"Location", "kv://auth?code=A%2Fb"}}};
        return html("<a href='kv://link' target='_blank' style='display:block;height:500px'>Link</a>");
    });
    ASSERT_TRUE(loads(server.url("/page")));

    // `loads` would wait in vain, as the refused redirect is cancelled and never finishes.
    web->load(server.url("/redirect"));
    ASSERT_TRUE(waitUntil([&] { return routes.size() == 1 && cancelCount == 1; }));
    evaluate("location = 'kv://script'");
    ASSERT_TRUE(waitUntil([&] { return routes.size() == 2; }));
    tapAt({100, 100});
    ASSERT_TRUE(waitUntil([&] { return routes.size() == 3; }));

    EXPECT_THAT(routes, testing::ElementsAre("kv://auth?code=A%2Fb", "kv://script", "kv://link"));
    EXPECT_EQ(evaluate("location.pathname"), Value("/page"));
    EXPECT_THAT(failures, testing::IsEmpty());
}

TEST_F(WebViews, ReportsFailuresButNotErrorPages) {
    server.answerWith(html("Gone", 404));
    EXPECT_TRUE(loads(server.url("/missing")));

    const auto expectFailure = [this](const QString &url, int code) {
        web->load(url);
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); })) << url.toStdString();
        // Taking the entry out empties the list, so the next call waits for its own failure.
        const Error error = failures.takeFirst();
        EXPECT_EQ(error.code, code) << url.toStdString();
        EXPECT_EQ(error.userInfo.value(kFailingUrlKey), Value(url));
    };
    // The temporary server is gone at the end of this line, which leaves an address that nothing
    // listens on.
    const QString closedPort = LoopbackServer().url("/");
    expectFailure("no address", kUrlErrorBadUrl);
    expectFailure(closedPort, kUrlErrorCannotConnectToHost);
    expectFailure("other://app", kUrlErrorUnsupportedUrl);
    Reachability::setAirplaneMode(true);
    expectFailure(server.url("/"), kUrlErrorNotConnectedToInternet);
}

TEST_F(WebViews, EscapeInAPresentedPageClosesIt) {
    server.answerWith(html("<input autofocus style='width:300px;height:300px'>"));
    auto browser = std::make_shared<ViewController>();
    const ViewControllerPtr root = window().rootViewController();
    root->present(browser);
    cover(browser->view(), web);
    ASSERT_TRUE(loads(server.url("/")));
    // Gives up the test's own reference, so that it cannot keep the page alive once the
    // presentation ends.
    browser.reset();

    tapAt({100, 100});
    goBack();
    EXPECT_TRUE(waitUntil([&] { return !root->presentedController(); }));
}

} // namespace
} // namespace qh::test
