/*
 * Shows pages in the web screens and checks which links, files and buttons they act on or turn
 * away. Pages and documents come from a loopback server, and recorders catch what would go to the
 * mail composer or another app. Tests that touch a page first wait through page(), which takes a
 * page as ready only when it has a title and has stopped loading, so each page waited for needs a
 * title.
 */
#include "navigation/web/KVQDocumentWebViewController.h"
#include "navigation/web/KVQEditProfileWebViewController.h"
#include "navigation/web/KVQWebController.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/LoopbackServer.h"
#include "support/sync/SampleEvent.h"

namespace qh::test {
namespace {

struct RecordingMail : MailLinkHandler {
    void composeMail(const Value::Object &parameters, ViewController *) override { draft = parameters; }
    Value::Object draft;
};

// Replaces only the handing over of the file; the rest is the real opener for the desktop.
// Returning true tells the caller that an app took the file.
struct RecordingDocuments : DesktopDocumentOpener {
    bool openFile(const QString &path) override {
        opened = path;
        return true;
    }
    QString opened;
};

class WebScreens : public NavigationTest {
protected:
    WebScreens() { routes().from("kv://document").toModalViewController<KVQDocumentWebViewController>(); }

    /// The web view in sight, once it has its page.
    WebView *page() {
        // value(0) gives null when there is no web view, which the next line checks before using
        // it.
        WebView *web = findAll<WebView>().value(0);
        EXPECT_TRUE(web && waitUntil([&] { return !web->title().isEmpty() && !web->isLoading(); }));
        return web;
    }

    // The asset is stored first, since the route names it only by its oid. That oid is fixed, so a
    // test can store one document. The file name, with its ending, goes into both the URL and the
    // path.
    void openDocument(const TestEvent &test, const LoopbackServer &server, const QString &file) {
        test.insert("assets", {{"oid", "d1"},
                               {"name", "Floor plan"},
                               {"asset_url", server.url("/" + file)},
                               {"asset_path", "assets/" + file}});
        open("kv://document/?assetOid=d1");
    }
};

TEST_F(WebScreens, TheBrowserHandsMailLinksOnAndClosesForTheStore) {
    const LoopbackServer server({200, "<title>Venue</title><h1>Venue</h1>", {{"Content-Type", "text/html"}}});
    const auto &mail = installPort<MailLinkHandler, RecordingMail>();
    // The blank and the line break around the address must be trimmed before it is opened.
    const ViewControllerPtr browser = open(" " + server.url("/") + "\n");
    WebView *web = page();
    browser->dismiss();
    web->evaluateScript("location = 'mailto:ada@example.com?subject=Hi'");
    ASSERT_TRUE(waitUntil([&] { return mail.draft.value("subject") == "Hi"; }));
    // The mail link was handed on, so the page must not be left waiting for a load that never
    // comes.
    EXPECT_TRUE(waitUntil([&] { return !web->isLoading(); }));
    saveScreenshot("browser");

    web->evaluateScript("location = 'itms-appss://store/app'");
    EXPECT_TRUE(sees("Home"));
}

TEST_F(WebScreens, ALinkToALocalFileIsExplainedAndNotLoaded) {
    // Presented directly, so the check of the URL has to be in the screen itself and not only in
    // the navigator.
    navigator().topViewController()->present(std::make_shared<KVQWebViewController>("file:///etc/passwd"));
    EXPECT_TRUE(sees("Invalid URL"));
    answer("OK");
    EXPECT_TRUE(sees("Home"));
    // The refusal comes so early that the web engine is not even started.
    EXPECT_FALSE(WebView::isEngineLoaded());
}

TEST_F(WebScreens, DoneSubmitsTheProfilePageWhichThenClosesItself) {
    const SampleEvent sample;
    navigator().topViewController()->present(KVQEditProfileWebViewController::profileScreen({}));
    ASSERT_TRUE(sees("Edit Profile"));
    // Called only to wait: the Done button submits the page, which must have loaded by then.
    page();
    saveScreenshot("edit_profile");
    tap("Done");
    EXPECT_TRUE(sees("Home"));
}

TEST_F(WebScreens, ADocumentIsDownloadedShownAndOfferedToOtherApps) {
    useTablet();
    const TestEvent test;
    const LoopbackServer server({200, "<title>Plan</title><h1>Plan</h1>", {{"Content-Type", "text/html"}}});
    const auto &documents = installPort<DocumentOpener, RecordingDocuments>();
    // There is no such asset yet, so the route opens nothing.
    EXPECT_FALSE(open("kv://document/?assetOid=d1"));

    openDocument(test, server, "plan.html");
    EXPECT_EQ(page()->title(), "Plan");
    tap("Export Button");
    saveScreenshot("document_tablet");
    answer("Open in Another App");
    // The ending has to survive the download, because another app is chosen by it.
    EXPECT_TRUE(waitUntil([&] { return documents.opened.endsWith(".html"); }));
}

TEST_F(WebScreens, ADocumentThatCouldBeRunIsNotOffered) {
    const TestEvent test;
    const LoopbackServer server({200, "[Desktop Entry]\nExec=sh\n", {}});
    // This recorder accepts whatever file it is given, so the message below can only come from a
    // check made before the handover.
    installPort<DocumentOpener, RecordingDocuments>();
    openDocument(test, server, "plan.desktop");
    ASSERT_TRUE(sees("Open in Another App"));
    saveScreenshot("document_placeholder");
    tap("Open in Another App");
    EXPECT_TRUE(seesTextContaining("could not recognize any app"));
}

} // namespace
} // namespace qh::test
