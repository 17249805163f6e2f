/*
 * Takes a user through signing in on a web page inside the app, against a local sample service
 * whose token answers can be replaced or held back. Each test starts the sign-in, acts on the page
 * or leaves it, and then checks the notice sent when the screen hides, the screen that is left and
 * whether anyone is signed in. The notice recorder keeps everything from the start of a test, so
 * tests that sign in more than once compare its count with an earlier one.
 */
#include "features/sign_in/KVQWebAuthController.h"
#include "foundation/Json.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "platform/http/Reachability.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/Recorders.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"

namespace qh::test {
namespace {

class SignIn : public NavigationTest {
protected:
    SignIn() {
        routes().from("kv://authenticate").toModalViewController<KVQWebAuthController>();
        // This route goes through a function that may hand back the screen already open, where the
        // one above names only the class.
        routes().from("kv://auth").toModalViewController(&KVQWebAuthController::newOrReloadedFor);
        routes().from(KVURLMySchedule).toViewController<ProbeScreen>();
        navigator();
    }

    // The tests run scripts that look up elements by id, so the page has to be loaded before it is
    // handed out. If no web view is found, the expectation fails and the result is null.
    WebView *page() {
        EXPECT_TRUE(sees("login_title"));
        WebView *web = findAll<WebView>().value(0);
        EXPECT_TRUE(web && waitUntil([&] { return !web->title().isEmpty() && !web->isLoading(); }));
        return web;
    }

    // Reads the last notice, and the wait ends at once if there is already one, so this suits a
    // test with a single sign-in. The empty value avoids calling last() on an empty list.
    Value outcome() {
        return waitUntil([&] { return hidden.count() > 0; }) ? hidden.notices().last().userInfo["success"] : Value();
    }

    SampleEvent sample{SampleEvent::Options{.ident = std::nullopt}};
    NoticeRecorder hidden{kLFWebAuthControllerDidHideNotification};
};

TEST_F(SignIn, ChoosingAnAccountSignsInAndReturnsToTheRoute) {
    lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(KVURLMySchedule));
    answer("Log In");
    WebView *web = page();
    saveScreenshot("sign_in");
    web->evaluateScript("document.getElementById('sign-in-maya').click()");

    EXPECT_EQ(outcome(), true);
    EXPECT_TRUE(sees("Probe"));
    EXPECT_EQ(User::currentUser()->ident(), sample::kAttendee);
}

TEST_F(SignIn, ASecondRouteReloadsTheScreenAndEscapeGivesUp) {
    KVQUserHttpClient::authenticateToLanternField();
    WebView *web = page();
    const QString first = web->url();
    EXPECT_FALSE(open("kv://auth?callbackUrl=kv%3A%2F%2Fnotes&sign_up=yes"));
    EXPECT_TRUE(waitUntil([&] { return web->url() != first; }));

    // One step back has to end at Home, which also shows that the second route stacked nothing.
    goBack();
    EXPECT_EQ(outcome(), false);
    EXPECT_TRUE(sees("Home"));
}

TEST_F(SignIn, WithoutANetworkItExplainsAndCloses) {
    Reachability::setAirplaneMode(true);
    KVQUserHttpClient::authenticateToLanternField();
    EXPECT_TRUE(sees("Action could not be completed"));
    answer("OK");
    // The notice is sent even though sign-in failed before any page was used, so whoever waits for
    // the outcome gets one.
    EXPECT_EQ(outcome(), false);
}

// The sign-in page has closed its part and handed the app a code; the service refuses it, or gives a token of another
// event, which the app does not take.
TEST_F(SignIn, ARefusedSignInIsExplainedAndSignsNobodyIn) {
    Value::Object otherEvent = sample.services.tokenInfo(sample::kEventOnly);
    // The rest of the token is as the service would give it and the status is 200, so only the
    // app's own comparison of events can turn it down.
    otherEvent["limited_to"] = sample::kPrivateEvent;
    const struct {
        const char *name;
        QByteArray answer;
        int status;
    } cases[] = {
        {"a refusal", R"({"error": "The account is limited to another event"})", 403},
        {"a token of another event", *dataWithJsonObject(otherEvent), 200},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // Notices of the previous case are still in the recorder, so only a count above this one
        // belongs to the present case.
        const qsizetype closes = hidden.count();
        sample.services.answer({.path = "access_token"}, test.answer, test.status);
        KVQUserHttpClient::authenticateToLanternField();
        page()->evaluateScript("document.getElementById('sign-in-tomas').click()");
        EXPECT_TRUE(sees("Action could not be completed"));
        // Both cases expect the same words, though in the second the service sends no error text.
        EXPECT_TRUE(sees("The account is limited to another event"));
        if (test.status == 403)
            saveScreenshot(u"sign_in_refused"_s);
        answer("OK");
        ASSERT_TRUE(waitUntil([&] { return hidden.count() > closes; }));
        EXPECT_EQ(hidden.notices().last().userInfo["success"], false);
        EXPECT_TRUE(sees("Home"));
        EXPECT_FALSE(User::currentUser()->isAuthenticated());
    }
}

// The refusal stays up through a turn and is answered once; the answer to a page that the user has left by then closes
// nothing more and tells nothing.
TEST_F(SignIn, ARefusalIsToldOnceThroughATurnAndALateAnswerToALeftPageTellsNothing) {
    for (const bool isLate : {false, true}) {
        SCOPED_TRACE(isLate ? "the answer after the page has gone" : "a turn under the refusal");
        const qsizetype closes = hidden.count();
        // The first round leaves a token request behind, which would at once satisfy the wait for
        // one in the second round.
        sample.services.clearRequests();
        // The held answer stays back until release(), so the page can be left while the request is
        // under way.
        if (isLate)
            sample.services.stall({.path = "access_token"});
        else
            sample.services.answer({.path = "access_token"}, R"({"error": "The account is limited to another event"})",
                                   403);
        KVQUserHttpClient::authenticateToLanternField();
        page()->evaluateScript("document.getElementById('sign-in-tomas').click()");
        if (isLate) {
            ASSERT_TRUE(waitUntil([&] { return !sample.services.requests("access_token").isEmpty(); }));
            goBack();
            ASSERT_TRUE(waitUntil([&] { return hidden.count() > closes; }));
            sample.services.release();
            // The code was spent on the way out, and its token is kept.
            EXPECT_TRUE(waitUntil([&] { return User::currentUser()->isAuthenticated(); }));
            // A prompt that must not appear cannot be waited for, so pending work is let run
            // before the check.
            settle();
            EXPECT_FALSE(isPromptShown());
        } else {
            ASSERT_TRUE(sees("The account is limited to another event"));
            // Swapping width and height turns the window; the same call after the answer turns it
            // back, and must not bring the answered prompt up again.
            window().resize(window().height(), window().width());
            settle();
            EXPECT_TRUE(sees("The account is limited to another event"));
            answer("OK");
            ASSERT_TRUE(waitUntil([&] { return hidden.count() > closes; }));
            window().resize(window().height(), window().width());
            settle();
            EXPECT_FALSE(isPromptShown());
        }
        // The waits above prove at least one more notice; this proves that there was exactly one.
        EXPECT_EQ(hidden.count(), closes + 1);
        EXPECT_TRUE(sees("Home"));
    }
}

} // namespace
} // namespace qh::test
