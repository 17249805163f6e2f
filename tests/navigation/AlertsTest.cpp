#include "navigation/alerts/KVQLoginAlertView.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

class Alerts : public NavigationTest {
protected:
    void SetUp() override { navigator(); }

    TestEvent test;
    FakeClock clock;
};

TEST_F(Alerts, ShowOneAtATimeWithAPause) {
    runOnWorker([] {
        KVQPopup("First", {});
        KVQPopup("Second", {});
    });
    EXPECT_TRUE(sees("First"));
    answer("OK");
    settle();
    clock.advance(Seconds(0.8));
    EXPECT_FALSE(isPromptShown());
    clock.advance(Seconds(0.2));
    EXPECT_TRUE(sees("Second"));
}

TEST_F(Alerts, TheBookmarkPromptComesOnceAndLogInDropsTheAction) {
    int bookmarks = 0;
    const auto bookmark = [&] {
        return KVQLoginAlertView::showBookmarkLoginPromptWithCallbackUrl("kv://notes", [&] { ++bookmarks; });
    };
    EXPECT_TRUE(bookmark());
    answer("Log In");
    EXPECT_EQ(lastRoute(), "kv://authenticate/?callbackUrl=kv%3A%2F%2Fnotes");
    EXPECT_EQ(bookmarks, 0);
    EXPECT_FALSE(bookmark());
    EXPECT_EQ(bookmarks, 1);
}

TEST_F(Alerts, ThePromptTaskFailsOnlyWhenTheUserGoesToLogIn) {
    const auto codeOf = [&](const QString &key, const QString &button = {}) {
        std::optional<int> code;
        const LFTaskPtr task = lf_onetimeLoginPromptTaskForKey(key);
        task->execute({}, [&](const Value &, const MaybeError &error) { code = error ? error->code : 0; });
        if (!button.isEmpty())
            answer(button);
        settle();
        clock.advance(Seconds(1));
        return code;
    };
    EXPECT_EQ(codeOf("a", "Continue"), 0);
    EXPECT_EQ(codeOf("b", "Log In"), kLoginPromptLoginSelectedCode);
    EXPECT_EQ(codeOf("b"), 0);
    test.signIn();
    EXPECT_EQ(codeOf("c"), 0);
}

} // namespace
} // namespace qh::test
