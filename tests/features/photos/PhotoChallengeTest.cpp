/*
 * Checks the photo submission screen and the web game that leads to it, from a tapped link through
 * the camera to a stored photo. The fixture's helpers build a ready submission screen, open the
 * game page and run scripts in it, while one recorder notes what the screen tells its delegate.
 * Results are read from three sides: the recorder, the submissions held by the test services, and
 * the page's own log of calls. Requests and finished submissions add up within a test, so later
 * expectations count the earlier attempts too.
 */
#include "features/photos/camera/KVQCameraPreviewView.h"
#include "features/photos/pexlo/KVQPexloContainerViewController.h"
#include "support/kit/ScreenTest.h"
#include "support/sync/SampleEvent.h"

#include "kit/controls/ActivityIndicator.h"
#include "kit/web/WebView.h"

#include <QPainter>

namespace qh::test {
namespace {

// Keeps the delegate calls in order as short texts, so that a test can compare the whole sequence
// at once.
struct RecordingSubmission : KVQPhotoSubmissionViewControllerDelegate {
    void submissionWillStart() override { calls.append(u"will start"_s); }
    void submissionDidStartWithKey(const QString &key) override { calls.append(u"started "_s + key); }
    void submissionDidFinish(const MaybeError &error) override {
        calls.append(error ? u"failed"_s : u"finished"_s);
        // Counts failures as well as successes. Clearing calls leaves this number alone, so a test
        // with several submissions waits for a running total.
        ++finished;
    }
    void submissionDidCancel() override { calls.append(u"cancelled"_s); }
    QStringList calls;
    int finished = 0;
};

QImage snapshot(QSize size) {
    QImage photo(size, QImage::Format_RGB32);
    photo.fill(QColor(0x0b, 0x4f, 0x8a));
    // The stripe covers the left third, for example 1000 of 3000 pixels. The painter is a
    // temporary, so it has let go of the image before the image is returned.
    QPainter(&photo).fillRect(0, 0, size.width() / 3, size.height(), QColor(0xf2, 0xa9, 0x00));
    return photo;
}

class PhotoChallenge : public ScreenTest, public SampleEvent {
protected:
    // Builds a screen that is ready to submit but not yet shown. The default photo is upright and
    // larger than the upload size, so submitting it has to scale it down.
    std::shared_ptr<KVQPhotoSubmissionViewController> submission(const QImage &photo = snapshot({3000, 4000})) {
        auto screen = std::make_shared<KVQPhotoSubmissionViewController>();
        screen->setPhoto(photo);
        screen->setLeftLabelText(u"A selfie with the keynote stage"_s);
        screen->setRightLabelText(u"+25"_s);
        // The token is dereferenced unchecked, so the user must be signed in when this is called.
        screen->setSubmissionParameters({{"challenge_code", "keynote-selfie"},
                                         {"game_short_name", "northlight-hunt"},
                                         {"access_token", *user()->accessToken()}});
        // The screen gets the address of the fixture's recorder, so several screens made in one
        // test report to the same one.
        screen->setDelegate(&recorded);
        return screen;
    }
    // Asks the services what they stored, which tells a finished upload apart from a screen that
    // merely says so.
    Value::Array submissions() const {
        return services.send(u"GET"_s, u"/control/photo-challenge/submissions"_s).json.toArray();
    }
    /// Runs a script in the page and waits for its value.
    Value evaluate(WebView *page, const QString &script) {
        std::optional<Value> result;
        page->evaluateScript(script, [&](const Value &value) { result = value; });
        // A script that does not answer in time marks the test as failed but does not stop it; the
        // caller then gets an empty value.
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(Value());
    }

    /// Presents the game over an empty screen and waits for its page; null if it did not come.
    std::shared_ptr<KVQPexloContainerViewController> openGame(WebView *&page) {
        const auto presenter = std::make_shared<ViewController>();
        show(presenter);
        const QString url =
            services.origin() + u"/photo-hunt?access_token="_s + *user()->accessToken() + u"&app_view=true"_s;
        auto container = std::make_shared<KVQPexloContainerViewController>(url);
        presenter->present(container, false);
        // The view is fetched anew on each poll because it may still be null. A view that has not
        // begun to load is not loading either, so the title is what proves that the game arrived.
        if (!waitUntil([&] {
                page = container->webViewController()->webView();
                return page && !page->isLoading() && page->title() == "Photo Hunt";
            }))
            return nullptr;
        return container;
    }

    RecordingSubmission recorded;
};

// The default photo of 3000 by 4000 shrinks by 1024 / 4000 = 0.256, which gives 768 by 1024.
TEST_F(PhotoChallenge, ASubmissionReservesUploadsAndFinishesWithThePhotoAtItsLongerSideOf1024) {
    const auto screen = submission();
    show(screen);
    ASSERT_TRUE(sees(u"+25"_s));
    saveScreenshot(u"pexlo-submission"_s);
    tap(u"pexlo_submit"_s);
    ASSERT_TRUE(waitUntil([&] { return recorded.finished == 1; }));
    const Value::Array stored = submissions();
    ASSERT_EQ(stored.size(), 1);
    // The key told to the delegate has to be the one the services stored, and it has to come
    // between the start and the end.
    EXPECT_EQ(recorded.calls, (QStringList{"will start", "started " + stored[0]["key"].toText(), "finished"}));
    EXPECT_EQ(stored[0]["state"].toText(), "finished");
    EXPECT_EQ(stored[0]["width"].toInteger(), 768);
    EXPECT_EQ(stored[0]["height"].toInteger(), 1024);
    EXPECT_TRUE(services.requests(u"/submissions/reserve"_s).value(0).headers["user-agent"].toText().isEmpty() ||
                !services.requests(u"/submissions/reserve"_s).value(0).headers.toObject().contains(u"udid"_s));
    // A smaller photo is enlarged to the same longer side: 600 by 400 becomes 1024 by 682.67,
    // rounded to 683.
    EXPECT_EQ(KVQPhotoSubmissionViewController::uploadImage(snapshot({600, 400})).size(), QSize(1024, 683));
}

TEST_F(PhotoChallenge, AReservationThatIsNoObjectARefusedUploadOrAnUnencodablePhotoEndsTheSubmissionWithAnError) {
    // Nor one that says not where the photo goes: the page hears of no photo on its way.
    const QByteArray reservations[] = {"[\"busy\"]", "{}", R"({"_upload_form": {"target": ""}, "_finish_form": {}})"};
    // Three replies that parse as JSON but cannot be used: an array, an object without forms, and
    // a form with an empty target. Each must fail before the delegate hears of a key.
    for (const QByteArray &reservation : reservations) {
        recorded.calls.clear();
        services.answer({.path = "/submissions/reserve"}, reservation);
        const auto first = submission();
        first->submitButtonPressed();
        ASSERT_TRUE(waitUntil([&] { return recorded.calls.contains("failed"); })) << reservation.toStdString();
        EXPECT_EQ(recorded.calls, (QStringList{"will start", "failed"})) << reservation.toStdString();
    }

    recorded.calls.clear();
    services.fail({.path = "/storage/challenge-uploads"}, 403);
    const auto second = submission();
    second->submitButtonPressed();
    // Three failed reservations came before, so this attempt is the fourth to end.
    ASSERT_TRUE(waitUntil([&] { return recorded.finished == 4; }));
    EXPECT_EQ(recorded.calls.last(), "failed");
    // The reservation works this time, so the start with its key is reported between "will start"
    // and "failed".
    EXPECT_EQ(recorded.calls.size(), 3);
    EXPECT_TRUE(services.requests(u"/submissions/"_s).size() == 4) << "no finish after a refused upload";

    recorded.calls.clear();
    // A null image passes through the reservation and fails only when it is to be encoded, so the
    // request count rises to five while the uploads stay at one.
    const auto third = submission(QImage());
    third->submitButtonPressed();
    ASSERT_TRUE(waitUntil([&] { return recorded.finished == 5; }));
    EXPECT_EQ(recorded.calls.last(), "failed") << "a photo that cannot be encoded";
    EXPECT_EQ(services.requests(u"/storage/challenge-uploads"_s).size(), 1);
    EXPECT_EQ(services.requests(u"/submissions/"_s).size(), 5) << "a reservation, and no finish";
}

TEST_F(PhotoChallenge, ThePageOpensTheCameraForAChallengeSubmitsIsToldAndClosesByItsLink) {
    // Borrowed from the source that the preview owns. It stays null until the camera asks the
    // factory for a source, which is also how the test notices that the camera opened.
    FedFrameSource *fed = nullptr;
    KVQCameraPreviewView::setFrameSourceFactory([&fed]() -> std::unique_ptr<FrameSource> {
        auto source = FedFrameSource::create();
        fed = source.get();
        return source;
    });
    WebView *page = nullptr;
    const auto container = openGame(page);
    ASSERT_TRUE(container);
    const ViewControllerPtr presenter = window().rootViewController();
    EXPECT_TRUE(waitUntil([&] { return container->webViewController()->isToolbarHidden(); }));
    saveScreenshot(u"pexlo-page"_s);

    // The closing true gives the script a plain value to return, whatever the click does.
    evaluate(page, u"document.querySelector('#keynote-selfie a').click(); true"_s);
    ASSERT_TRUE(waitUntil([&] { return fed && find(u"camera_shutter"_s) != nullptr; }));
    EXPECT_EQ(container->challengeParameters().value(u"challenge_points"_s).toText(), "25");
    // The preview must be running before a frame is pushed, and the frame must be there before the
    // shutter is tapped, or there would be no picture to take.
    ASSERT_TRUE(waitUntil([&] { return find<KVQCameraPreviewView>(u"camera_preview"_s)->isRunning(); }));
    fed->push(snapshot({1280, 720}));
    settle();
    tap(u"camera_shutter"_s);
    ASSERT_TRUE(sees(u"+25"_s));
    EXPECT_TRUE(sees(u"A selfie with the keynote stage"_s));
    tap(u"pexlo_submit"_s);

    // Back on the same page, which hears of the submission.
    ASSERT_TRUE(waitUntil([&] { return submissions().value(0)["state"].toText() == "finished"; }));
    EXPECT_EQ(container->currentViewController(), container->webViewController());
    const QString calls = evaluate(page, u"JSON.stringify(Client.calls)"_s).toText();
    const QString key = submissions().value(0)["key"].toText();
    // Comparing the log as one JSON text checks the order and the arguments together: "pending"
    // comes first, then "sent" with the stored key.
    EXPECT_EQ(calls, u"[[\"pending\",\"keynote-selfie\"],[\"sent\",\"%1\",\"keynote-selfie\"]]"_s.arg(key));

    evaluate(page, u"document.getElementById('close').click(); true"_s);
    EXPECT_TRUE(waitUntil([&] { return presenter->presentedController() == nullptr; }));
    // The factory is set on the class and refers to a local variable, so it has to be removed
    // before that variable goes away.
    KVQCameraPreviewView::setFrameSourceFactory({});
}

// The page is asked whether it has its own way out as each link starts to load, not only once it has loaded; and the
// spinner stays in the middle of the page.
TEST_F(PhotoChallenge, ALinkThatStartsAsksThePageForItsWayOutAndTheSpinnerKeepsToTheMiddle) {
    WebView *page = nullptr;
    const auto container = openGame(page);
    ASSERT_TRUE(container);
    const auto game = container->webViewController();
    ASSERT_TRUE(waitUntil([&] { return game->isToolbarHidden(); }));
    // The page now denies having its own way out, so the toolbar has to return once the next link
    // makes the screen ask again.
    evaluate(page, u"Client.browserExitNavigationPresent = function() { return false; }; true"_s);
    EXPECT_TRUE(game->shouldStartLoad(u"https://hunt.example/rules"_s));
    EXPECT_TRUE(waitUntil([&] { return !game->isToolbarHidden(); }));

    // The spinner keeps to the middle of the page as the page changes its size.
    ActivityIndicator *spinner = nullptr;
    for (QObject *child : game->view()->children())
        spinner = spinner ? spinner : dynamic_cast<ActivityIndicator *>(child);
    ASSERT_TRUE(spinner);
    const QSize before = game->view()->size();
    window().resize(window().size() + QSize(120, 80));
    EXPECT_TRUE(waitUntil([&] {
        // The size must have changed as well, since the old layout already had the spinner in the
        // middle and would pass at once.
        return game->view()->size() != before && spinner->geometry().center() == game->view()->rect().center();
    }));
}

TEST_F(PhotoChallenge, ACameraLinkWithoutTheGameIsRefusedWithAnAlert) {
    show(std::make_shared<ViewController>());
    // Declared before the page that uses it as a delegate, so it is destroyed after it.
    KVQPexloContainerViewController container(u"about:blank"_s);
    // Both the challenge and the game are needed, and an empty text counts as missing.
    EXPECT_FALSE(container.areParametersCorrect({{"challenge_code", "sunset"}}));
    EXPECT_FALSE(container.areParametersCorrect({{"challenge_code", ""}, {"game_short_name", "northlight-hunt"}}));
    EXPECT_FALSE(container.areParametersCorrect({{"challenge_code", "sunset"}, {"game_short_name", ""}}));
    EXPECT_TRUE(container.areParametersCorrect({{"challenge_code", "sunset"}, {"game_short_name", "northlight-hunt"}}));
    KVQPexloWebViewController page;
    page.setDelegate(&container);
    // The link names a challenge but no game, so it raises the alert instead of opening the
    // camera.
    EXPECT_FALSE(page.shouldStartLoad(u"kv://camera?challenge_code=sunset"_s));
    EXPECT_EQ(promptTexts(), (QStringList{"Error", "Unable to connect to camera. Please try again later.", "OK"}));
    answer(u"OK"_s);
    // The path merely begins like a close link. It must not act as one, yet its scheme still keeps
    // it from loading as a page.
    EXPECT_FALSE(page.shouldStartLoad(u"kv://close/browserX"_s)) << "nor loaded, nor closing";
    EXPECT_TRUE(page.shouldStartLoad(u"https://hunt.example/rules"_s));
    user()->logout();
    // The same parameters passed a moment ago; without a signed-in user they are refused, and the
    // token is left out rather than sent empty.
    EXPECT_FALSE(
        container.areParametersCorrect({{"challenge_code", "sunset"}, {"game_short_name", "northlight-hunt"}}));
    EXPECT_FALSE(container.submissionParameters().contains(u"access_token"_s));
}

TEST(PhotoChallengeScripts, ValuesReachThePageAsTheyAre) {
    EXPECT_EQ(KVQPexloContainerViewController::scriptLiteral(u"it's \\ \"x\"\n</script>"_s),
              u"'it\\'s \\\\ \\\"x\\\"\\n\\u003c/script>'"_s);
}

} // namespace
} // namespace qh::test
