/*
 * Drives the photo challenge from both of its ends, submitting photos through the submission
 * screen and reading the game's page in a web view, while one route at a time answers oddly. Each
 * entry of the route table pairs a request path with a read that triggers it, a change that makes
 * new data and a test of whether that data arrived. The fixture is the submission screen's
 * delegate, so callbacks fill the flags that `submit` waits on and the `arrived` tests look at
 * afterwards. For the page, `openGame` has to run before anything that evaluates a script, because
 * it sets `page`.
 */
#include "features/photos/camera/KVQCameraViewController.h"
#include "features/photos/pexlo/KVQPexloContainerViewController.h"
#include "kit/web/WebView.h"
#include "odd_answers/OddAnswers.h"
#include "support/kit/ScreenTest.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"

namespace qh::test {
namespace {

// The challenge that `submit` uses by default, and also the code that `pageChanges` writes into
// its altered links.
const QString kChallenge = u"keynote-selfie"_s;
const QString kGame = u"northlight-hunt"_s;
// Rounds pick from this list by `round % 4`, so round 5 sends and checks `coffee-art`. The 4 is
// written out in the route table and has to match the length of this list.
const QStringList kChallenges = {u"keynote-selfie"_s, u"coffee-art"_s, u"new-friend"_s, u"sunset"_s};

/// The sample event with Maya signed in, playing the photo challenge while its services answer oddly.
class PhotoHuntAnswers : public testing::TestWithParam<Part>,
                         public ScreenDriver,
                         public SampleEvent,
                         public KVQPhotoSubmissionViewControllerDelegate {
public:
    // The key is kept here because the finishing callback does not carry it, and `stateOf` needs
    // it to find the submission on the service.
    void submissionDidStartWithKey(const QString &key) override { startedKey = key; }
    void submissionDidFinish(const MaybeError &error) override {
        finished = true;
        succeeded = !error;
    }

    Value::Array submissions() const {
        return services.send(u"GET"_s, u"/control/photo-challenge/submissions"_s).json.toArray();
    }
    // Asks the service afresh on each call. An unknown key gives an empty string, which compares
    // unequal to `finished` and so counts as not arrived.
    QString stateOf(const QString &key) const {
        for (const Value &submission : submissions())
            if (submission["key"] == key)
                return submission["state"].toText();
        return {};
    }

    /// Sends a photo for the challenge, as the submission screen's button does, and waits for the end. A submission
    /// that the screen calls sent must have reached the service's last step, unless its answer stood in for that.
    void submit(const QString &challenge = kChallenge) {
        QImage photo(600, 800, QImage::Format_RGB32);
        photo.fill(QColor(0x0b, 0x4f, 0x8a));
        auto screen = std::make_shared<KVQPhotoSubmissionViewController>();
        screen->setPhoto(photo);
        screen->setSubmissionParameters(
            {{"challenge_code", challenge}, {"game_short_name", kGame}, {"access_token", *user()->accessToken()}});
        // The delegate is set before the button is pressed, so that the callback with the key
        // cannot be missed.
        screen->setDelegate(this);
        // Cleared before each press: a `finished` left true by the previous submission would end
        // the wait below at once, and its key would be checked in place of the new one.
        startedKey.clear();
        finished = succeeded = false;
        screen->submitButtonPressed();
        EXPECT_TRUE(waitUntil([&] { return finished; }, kReaderLimit)) << "the submission never ended";
        if (succeeded && checksService)
            EXPECT_EQ(stateOf(startedKey), u"finished"_s) << "a submission called sent that the service lacks";
    }

    /// Opens the game over an empty screen, as its route does, and waits for its page to load.
    void openGame() {
        // One presenter serves all rounds; only the game on top of it is replaced.
        if (!presenter) {
            presenter = std::make_shared<ViewController>();
            show(presenter);
        }
        // The previous game has to be gone before the next is presented from the same presenter,
        // so this waits for the dismissal even though it is not animated.
        if (container) {
            container->dismiss(false);
            EXPECT_TRUE(waitUntil([&] { return !presenter->presentedController(); }, kReaderLimit))
                << "the game never closed";
        }
        container = std::make_shared<KVQPexloContainerViewController>(
            services.origin() + u"/photo-hunt?access_token="_s + *user()->accessToken() + u"&app_view=true"_s);
        presenter->present(container, false);
        ASSERT_TRUE(waitUntil(
            [&] { return container->webViewController() && container->webViewController()->webView(); }, kReaderLimit))
            << "the game never opened";
        page = container->webViewController()->webView();
        // `loads` keeps counting across rounds, so the wait compares it with its value from before
        // this load. Failed loads count too, since a refused page must end the wait just as a good
        // one does.
        const int before = loads;
        page->didFinishLoad.connect(container.get(), [this] { ++loads; });
        page->didFailLoad.connect(container.get(), [this](const Error &) { ++loads; });
        EXPECT_TRUE(waitUntil([&] { return loads > before; }, kReaderLimit)) << "the page never loaded";
    }
    /// Runs a script in the page and waits for its value.
    Value evaluate(const QString &script) {
        // The optional tells "no answer yet" from an answer that is itself an empty value. After a
        // timeout the caller gets a default `Value`.
        std::optional<Value> result;
        page->evaluateScript(script, [&](const Value &value) { result = value; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }, kReaderLimit)) << "the page never answered";
        return result.value_or(Value());
    }
    /// Follows the page's link of the challenge, as a tap does: the camera opens, and is cancelled, or an alert says
    /// why not, and is answered.
    void followChallenge() {
        const bool hasLink = evaluate(u"(function() { var link = document.querySelector('li a'); "
                                      "if (!link) return false; link.click(); return true; })()"_s)
                                 .toBool();
        // An empty, refused or replaced page has no link to follow, which is an accepted outcome
        // here and not a failure.
        if (!hasLink)
            return;
        // Looked up again at each poll, because the current controller changes once the link is
        // handled. The cast gives null while the web view, or anything else that is not the
        // camera, is showing.
        const auto camera = [&] {
            return std::dynamic_pointer_cast<KVQCameraViewController>(container->currentViewController());
        };
        EXPECT_TRUE(waitUntil([&] { return camera() || isPromptShown(); }, kReaderLimit)) << "the link did nothing";
        if (const auto shown = camera()) {
            shown->cameraViewDidCancel();
            // Checked without waiting: cancelling must bring the web view back before
            // `cameraViewDidCancel` returns.
            EXPECT_EQ(container->currentViewController(), container->webViewController());
        } else if (isPromptShown()) {
            answer(promptTexts().last());
        }
    }
    // The challenge code doubles as the element's id in the page. When the page lacks that element
    // the script returns an empty string, so the comparison with `Sent` simply fails.
    QString shownState(const QString &challenge) {
        return evaluate(u"(function() { var state = document.querySelector('#%1 .state'); "
                        "return state ? state.textContent : ''; })()"_s.arg(challenge))
            .toText();
    }

    FakeClock clock;
    QString startedKey;
    bool finished = false;
    bool succeeded = false;
    // Turned off by the finish route's `setUp`. There `submit` may see success without the service
    // having recorded it, while `arrived` still demands the `finished` state.
    bool checksService = true;
    ViewControllerPtr presenter;
    std::shared_ptr<KVQPexloContainerViewController> container;
    WebView *page = nullptr;
    int loads = 0;
};

using Route = Reader<PhotoHuntAnswers>;

/// The page with its first challenge's link changed.
QByteArray withLink(const QByteArray &page, const QByteArray &link) {
    QByteArray changed = page;
    const qsizetype start = changed.indexOf("kv://camera?");
    const qsizetype end = changed.indexOf('"', start);
    EXPECT_GE(start, 0) << "the page has no challenge";
    return start < 0 ? changed : changed.replace(start, end - start, link);
}

/// Each way that the page can come wrong: empty, no page at all, refused, without its script, and its first
/// challenge's link with a parameter missing, empty or odd.
QList<Change> pageChanges(const QByteArray &page) {
    const QByteArray code = "challenge_code=" + kChallenge.toUtf8(), game = "&game_short_name=" + kGame.toUtf8(),
                     name = "&challenge_name=A%20selfie", points = "&challenge_points=25";
    // Each entry spoils one parameter and keeps the others good, so a failure points at that
    // parameter. `1e300` still parses as a double but is far beyond every integer type, and the
    // last entry gives two different values for `challenge_code`.
    const std::pair<QString, QByteArray> links[] = {
        {u"challenge_code: missing"_s, game + name + points},
        {u"challenge_code: \"\""_s, "challenge_code=" + game + name + points},
        {u"challenge_code: a script"_s,
         "challenge_code=%27%29%3Balert%281%29%3B%3C%2Fscript%3E" + game + name + points},
        {u"game_short_name: missing"_s, code + name + points},
        {u"game_short_name: \"\""_s, code + "&game_short_name=" + name + points},
        {u"challenge_name: missing"_s, code + game + points},
        {u"challenge_name: long"_s, code + game + "&challenge_name=" + QByteArray(5000, 'n') + points},
        {u"challenge_points: missing"_s, code + game + name},
        {u"challenge_points: another type"_s, code + game + name + "&challenge_points=seven"},
        {u"challenge_points: huge"_s, code + game + name + "&challenge_points=1e300"},
        {u"challenge_points: negative"_s, code + game + name + "&challenge_points=-1"},
        {u"link: repeated parameters"_s, code + game + name + points + "&challenge_code=sunset"},
    };
    QList<Change> changes;
    for (const auto &[kind, link] : links)
        changes.append({u"first challenge's link"_s, kind, withLink(page, "kv://camera?" + link)});
    // Cuts the page at its first `<script>`, so the markup after it is lost as well, closing tags
    // included.
    QByteArray scriptless = page;
    scriptless.truncate(scriptless.indexOf("<script>"));
    changes.append({kWholeAnswer, u"empty"_s, QByteArray()});
    changes.append({kWholeAnswer, u"no page"_s, QByteArray("{}")});
    changes.append({kWholeAnswer, u"without its script"_s, scriptless});
    // The refusals carry a small HTML body of their own, so the web view still has something to
    // show but no challenge link.
    for (const int status : {404, 403})
        changes.append({kWholeAnswer, QString::number(status), QByteArray("<html><body>No</body></html>"), status});
    return changes;
}

// Both submission routes have an empty `change`, because each read already sends a new photo under
// a new key. The page route differs: its `change` submits a photo, and `arrived` looks for the
// mark on the page that the read has opened.
const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            .name = u"photo_hunt_reservation"_s,
            .path = u"/submissions/reserve"_s,
            .read = [](PhotoHuntAnswers &test) { test.submit(); },
            .change = [](PhotoHuntAnswers &, int) {},
            .arrived = [](PhotoHuntAnswers &test,
                          int) { return test.succeeded && test.stateOf(test.startedKey) == u"finished"_s; },
        },
        {
            // Only whether it succeeded counts.
            .name = u"photo_hunt_finish"_s,
            .path = u"/submissions/"_s,
            .method = u"PUT"_s,
            .setUp = [](PhotoHuntAnswers &test) { test.checksService = false; },
            .read = [](PhotoHuntAnswers &test) { test.submit(); },
            .change = [](PhotoHuntAnswers &, int) {},
            .arrived = [](PhotoHuntAnswers &test,
                          int) { return test.succeeded && test.stateOf(test.startedKey) == u"finished"_s; },
        },
        {
            .name = u"photo_hunt_page"_s,
            .path = u"/photo-hunt"_s,
            .changes =
                [](PhotoHuntAnswers &test) {
                    // The altered pages are made from the real page, fetched with the user's
                    // token, so everything but the spoiled part stays as the service sends it.
                    return pageChanges(
                        test.services.send(u"GET"_s, u"/photo-hunt?access_token="_s + *test.user()->accessToken())
                            .body);
                },
            .contentType = u"text/html; charset=utf-8"_s,
            .read =
                [](PhotoHuntAnswers &test) {
                    // Opening comes first, as it loads a new page and sets the `page` and
                    // `container` that following the link uses.
                    test.openGame();
                    test.followChallenge();
                },
            // A photo sent, as from another device, is marked on the page as sent; there are four challenges to send.
            .change = [](PhotoHuntAnswers &test, int round) { test.submit(kChallenges[round % 4]); },
            .arrived = [](PhotoHuntAnswers &test,
                          int round) { return test.shownState(kChallenges[round % 4]) == u"Sent"_s; },
            .parts = 2,
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(PhotoHuntAnswers, routes);

} // namespace
} // namespace qh::test
