#include "features/sign_in/KVQWebAuthController.h"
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
        routes().from("kv://auth").toModalViewController(&KVQWebAuthController::newOrReloadedFor);
        routes().from(KVURLMySchedule).toViewController<ProbeScreen>();
        navigator();
    }

    WebView *page() {
        EXPECT_TRUE(sees("login_title"));
        WebView *web = findAll<WebView>().value(0);
        EXPECT_TRUE(web && waitUntil([&] { return !web->title().isEmpty() && !web->isLoading(); }));
        return web;
    }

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

    goBack();
    EXPECT_EQ(outcome(), false);
    EXPECT_TRUE(sees("Home"));
}

TEST_F(SignIn, WithoutANetworkItExplainsAndCloses) {
    Reachability::setAirplaneMode(true);
    KVQUserHttpClient::authenticateToLanternField();
    EXPECT_TRUE(sees("Action could not be completed"));
    answer("OK");
    EXPECT_EQ(outcome(), false);
}

} // namespace
} // namespace qh::test
