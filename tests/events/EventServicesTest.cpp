/*
 * Tests services that turn stored or served data into a decision: which banner shows, whether a
 * session may be added or removed, whether the app is locked down, and whether a user must log in
 * again or be shown an alert. Tests put rows into a test event or replies on a test server, ask
 * the service, and read the outcome from its answer or from recorders installed in place of
 * screens, alerts and routes. Rules behind a feature flag need it set before the service is asked,
 * and time limits are crossed by advancing a fake clock.
 */
#include "events/EventsSetup.h"
#include "events/launch/EventShell.h"
#include "events/services/KVQBannerManager.h"
#include "events/services/KVQConfirmedAttendeeHelper.h"
#include "events/services/LFEntityPolicyHelper.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "events/services/LFVersionCheckerHelper.h"
#include "model/content/Banner.h"
#include "model/schedule/Activity.h"
#include "model/users/EntityPolicy.h"
#include "platform/Bundle.h"
#include "platform/Port.h"
#include "support/foundation/FeatureFlags.h"
#include "support/platform/FakeClock.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/RecordingScreens.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/WebAuthFlow.h"
#include "sync/down_sync/DownSyncNotifications.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct BannerTest : testing::Test {
    BannerTest() {
        QBuffer picture;
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(&picture, "PNG");
        // The picture is captured by value because the buffer is gone once the constructor
        // returns. Any address containing "broken" gets a 404, so a banner's oid decides whether
        // its picture loads.
        server.answerBy([png = picture.data()](const HttpRequest &request) {
            return LoopbackReply{request.url.contains("broken") ? 404 : 200, png, {{"Content-Type", "image/png"}}};
        });
    }

    // The ":size" part is a placeholder that the service fills in, so "/:size/a.png" is announced
    // as "/ios-2x/a.png".
    void add(const QString &oid, int seconds = 10) {
        test.insert("banners", {{"oid", oid},
                                {"asset_url", server.url("/:size/" + oid + ".png")},
                                {"asset_path", "events/e/" + oid + ".png"},
                                {"banner_interval_seconds", seconds}});
    }

    /// Lets the time pass, and answers the banner that is tried next.
    QString nextAfter(Seconds span);

    FakeClock clock;
    LoopbackServer server;
    TestEvent test;
    NoticeRecorder notices{KVQNotificationRotateBanners, KVQNotificationNoBanners};
    // Declared last and so destroyed first, while the clock, server and event it works with still
    // exist.
    KVQBannerManager manager;
};

QString BannerTest::nextAfter(Seconds span) {
    // Taken before the clock moves, so that a change made during the advance is noticed too. If
    // the banner stays the same until the wait gives up, the answer is an empty string.
    const auto before = manager.currentBanner();
    clock.advance(span);
    return waitUntil([&] { return manager.currentBanner() != before; }) ? *manager.currentBanner()->oid : QString();
}

TEST_F(BannerTest, RotatesPastABrokenOneAndReloadsAtTheEndOfTheCycle) {
    add("a");
    add("broken");
    // An interval of 0 must not make the rotation race on: ten seconds after "c" the next banner
    // seen is "a".
    add("c", 0);
    manager.startBannerRotation();
    EXPECT_EQ(nextAfter(0s), "a");

    // Added in mid-cycle, "d" has to wait: "broken" and "c" still finish the old list, and "d"
    // first appears at the end of the next cycle.
    add("d");
    notifications().post(kKVQDownSyncSuceeded, {{kTablesAllSetKey, QStringList{"banners"}}});
    EXPECT_EQ(nextAfter(10s), "broken");
    EXPECT_EQ(nextAfter(10s), "c");
    // Three banners have had their turn but only "a" and "c" are announced, since the picture of
    // "broken" never loaded.
    EXPECT_EQ(notices.count(), 2);
    for (const char *expected : {"a", "broken", "c", "d"})
        EXPECT_EQ(nextAfter(10s), expected);
}

TEST_F(BannerTest, RestsWithFewerThanTwoUntilThereAreNewOnes) {
    manager.startBannerRotation();
    clock.advance(1min);
    // A whole minute without banners gives a single notice, not one per interval.
    EXPECT_EQ(notices.names(), QStringList{KVQNotificationNoBanners});

    add("a");
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_EQ(nextAfter(0s), "a");
    // A lone banner is shown, but there is nothing to rotate to.
    EXPECT_FALSE(manager.isRotating());
    EXPECT_EQ(notices.notices().last().userInfo[kBannerAssetUrlKey], server.url("/ios-2x/a.png"));
}

TEST(SessionRulesTest, KeepsRequiredSessionsAndGroupsWithinTheirBounds) {
    using enum PolicyAction;
    using enum PolicyResult;
    setFeatureFlag("Session Rules", true);
    TestEvent test;
    // "must" will hold the keynote alone, while "group" will hold "a", "b" and "c" and wants one
    // or two of them in the schedule.
    test.insert(
        "entity_policies", {"oid", "policy_type", "parameters"},
        {{"must", kEntityPolicyRequired, "{}"}, {"group", kEntityPolicyAssociated, R"({"minimum":1,"maximum":2})"}});
    QMap<QString, Activity::Ptr> sessions;
    for (const QString oid : {"keynote", "a", "b", "c"}) {
        sessions[oid] = test.add<Activity>({{"oid", oid}, {"name", oid}});
        test.insert("entity_policy_memberships", {"oid", "entity_policy_oid", "entity_type", "entity_oid"},
                    {{oid, oid == "keynote" ? "must" : "group", "activities", oid}});
    }
    const auto ask = [&](PolicyAction action, const char *oid) {
        return LFEntityPolicyHelper::allowAction(action, oid, "activities", test.event);
    };

    EXPECT_EQ(ask(Add, "keynote"), Allowed);
    EXPECT_EQ(ask(Remove, "keynote"), Required);
    // With "a" alone, removing it would leave 0, below the minimum of 1, while adding "b" makes 2,
    // which the maximum still permits. With both, "c" would be a third, but "a" may now go because
    // one remains.
    sessions["a"]->addToScheduleInDatabaseQueue(test.database);
    EXPECT_EQ(ask(Remove, "a"), BelowMinimum);
    EXPECT_EQ(ask(Add, "b"), Allowed);
    sessions["b"]->addToScheduleInDatabaseQueue(test.database);
    EXPECT_EQ(ask(Add, "c"), AboveMaximum);
    EXPECT_EQ(ask(Remove, "a"), Allowed);

    // Without the flag no rule applies, so even the required keynote may be removed.
    setFeatureFlag("Session Rules", false);
    EXPECT_EQ(ask(Remove, "keynote"), Allowed);
}

// A bound past what an `int` holds is a far one, never a wrapped one that refuses the first session.
TEST(SessionRulesTest, AFarBoundRefusesNothing) {
    using enum PolicyAction;
    using enum PolicyResult;
    setFeatureFlag("Session Rules", true);
    TestEvent test;
    // Cut to 32 bits, 4294967295 would become -1 and 2147483648 would become -2147483648, and one
    // session exceeds either. 1e300 fits no integer type, and the last entry gives its maximum as
    // a string.
    const QStringList bounds = {R"({"maximum":4294967295})", R"({"maximum":2147483648})", R"({"maximum":1e300})",
                                R"({"maximum":"4294967295","minimum":-4294967297})"};
    for (qsizetype at = 0; at < bounds.size(); ++at) {
        // Each bound gets a policy, session and membership of its own, named by its index, so that
        // the cases sharing this event do not affect each other.
        const QString oid = QString::number(at);
        test.insert("entity_policies", {"oid", "policy_type", "parameters"},
                    {{oid, kEntityPolicyAssociated, bounds[at]}});
        test.add<Activity>({{"oid", oid}, {"name", oid}});
        test.insert("entity_policy_memberships", {"oid", "entity_policy_oid", "entity_type", "entity_oid"},
                    {{oid, oid, "activities", oid}});
        EXPECT_EQ(LFEntityPolicyHelper::allowAction(Add, oid, "activities", test.event), Allowed)
            << bounds[at].toStdString();
    }
}

// A count of sessions is whole, so a bound with a fraction is its whole part: a maximum of 1.6 is one session, and a
// minimum of 0.6 none.
TEST(SessionRulesTest, ABoundWithAFractionIsItsWholePart) {
    using enum PolicyAction;
    using enum PolicyResult;
    setFeatureFlag("Session Rules", true);
    TestEvent test;
    // With "a" scheduled, adding "b" makes 2, which is over 1; rounding 1.6 up to 2 would let it
    // in. Removing "a" leaves 0, which meets a minimum of 0 but would fall short of an unrounded
    // 0.6.
    test.insert("entity_policies", {"oid", "policy_type", "parameters"},
                {{"group", kEntityPolicyAssociated, R"({"minimum":0.6,"maximum":1.6})"}});
    for (const QString oid : {"a", "b"}) {
        test.add<Activity>({{"oid", oid}, {"name", oid}});
        test.insert("entity_policy_memberships", {"oid", "entity_policy_oid", "entity_type", "entity_oid"},
                    {{oid, "group", "activities", oid}});
    }
    Activity::findInDatabaseQueue(test.database, u"a"_s)->addToScheduleInDatabaseQueue(test.database);
    EXPECT_EQ(LFEntityPolicyHelper::allowAction(Add, u"b"_s, u"activities"_s, test.event), AboveMaximum);
    EXPECT_EQ(LFEntityPolicyHelper::allowAction(Remove, u"a"_s, u"activities"_s, test.event), Allowed);
}

struct VersionCheckTest : testing::Test, ConnectedServices {
    struct Shell : EventShell {
        void lockdownApplication() override { ++lockdowns; }
        int lockdowns = 0;
    };

    VersionCheckTest() {
        setFeatureFlag("Version Checker", true);
        installEventServices();
    }

    /// The buttons of the alert that a check shows, if any.
    QStringList check() {
        runOperations(LFVersionSupportCheckOperation::operations());
        QStringList buttons;
        // Takes the alerts out of the recorder, so each check reports only its own. An empty list
        // means that no alert asked for anything.
        for (const auto &alert : std::exchange(alerts.presented, {})) {
            for (const auto &button : alert.buttons)
                buttons.append(button.title);
        }
        return buttons;
    }

    void declare(const Value &status) {
        services.setVersionSupport({{"status", status}, {"title", "Old"}, {"message", "Please update."}});
    }

    RecordingAlertPresenter &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    Shell &shell = installPort<EventShell, Shell>();
};

TEST_F(VersionCheckTest, ALockDownHoldsOfflineUntilTheVersionChanges) {
    declare("unsupported");
    // A lock down offers no "Cancel", unlike the notice in the next test.
    EXPECT_EQ(check(), QStringList{"Update"});
    services.stop();
    // With the service stopped, the earlier verdict still holds, and the application is locked
    // down again on this second check.
    EXPECT_EQ(check(), QStringList{"Update"});
    EXPECT_EQ(shell.lockdowns, 2);

    // The verdict belongs to the version it was given for. A new version lifts it even though the
    // service is still out of reach.
    Bundle::setInfoValue("CFBundleVersion", "99");
    EXPECT_EQ(check(), QStringList{});
    EXPECT_TRUE(LFVersionCheckerHelper::isSupported());
}

TEST_F(VersionCheckTest, ANoticeShowsOnceAndBadRepliesNeverLock) {
    declare("notice");
    EXPECT_EQ(check(), (QStringList{"Cancel", "Update"}));
    // The service still declares the notice, but it has been shown once and stays quiet.
    EXPECT_EQ(check(), QStringList{});

    // The body alone would lock the app, so it is the 500 status that rules it out. The next reply
    // has a number for its title and is dropped whole, although its status reads "unsupported".
    services.answer({}, R"({"status": "unsupported", "title": "Old", "message": "Go"})", 500);
    EXPECT_EQ(check(), QStringList{});
    services.answer({}, R"({"status": "unsupported", "title": 7, "message": "Go"})");
    EXPECT_EQ(check(), QStringList{});
    EXPECT_TRUE(LFVersionCheckerHelper::isSupported());
}

TEST_F(VersionCheckTest, ACheckWithoutAnAnswerToGoToAsksNothingAndSaysWhy) {
    declare("unsupported");
    const LogRecorder log;
    LFVersionCheckerHelper::loadVersionSupportInfo({});
    drainMainQueue();
    EXPECT_TRUE(log.contains("the callback block passed into checkIfAppIsSupported: should not be nil"));
    // The declared "unsupported" has not been taken over, because a check without a callback ends
    // before it changes anything.
    EXPECT_TRUE(LFVersionCheckerHelper::isSupported());
}

struct LoginTimeoutTest : testing::Test {
    struct Screens : LoginTimeoutScreens {
        void restartGuide() override { ++restarts; }
        int restarts = 0;
    };

    // The recorders are members and so already installed when this body runs. Leaving at once
    // gives every test a first timestamp to measure idle time from.
    LoginTimeoutTest() {
        setFeatureFlag("Login Inactivity Timeout", true);
        test.signIn();
        leave();
    }

    void leave() { LFLoginTimeoutHelper::setLastUserInteractionTimeStampForEvent(test.event); }
    bool isTimedOut() { return LFLoginTimeoutHelper::isUserTimedOutForEvent(test.event); }
    // Idle time counts from the last leave(), not from the last return. The drain lets a log-in
    // route opened through the main queue reach the recorder.
    void returnAfter(Seconds idle) {
        clock.advance(idle);
        helper.reLogInIfNeededForEvent(test.event);
        drainMainQueue();
    }
    // Posts what the log-in screen announces when it closes; success is false when the user
    // cancelled.
    static void closeLogIn(bool success) {
        notifications().post(kLFWebAuthControllerDidHideNotification, {{"success", success}});
    }

    FakeClock clock{instant("2016-05-01T15:00:00Z")};
    TestEvent test{{{"inactive_limit_seconds", 600}}};
    LFLoginTimeoutHelper &helper = LFLoginTimeoutHelper::sharedInstance();
    RecordingRouteOpener &routes = installPort<RouteOpener, RecordingRouteOpener>();
    Screens &screens = installPort<LoginTimeoutScreens, Screens>();
};

TEST_F(LoginTimeoutTest, OnlyLoggingInAgainEndsATimeOut) {
    clock.advance(1h); // Time spent in the app is not idle time.
    // Stamps anew after the hour, or the return below would count 4199 s and time out.
    leave();
    returnAfter(599s);
    EXPECT_TRUE(routes.opened.isEmpty());
    // The return at 599 s did not restart the count, so two more seconds make 601, just past the
    // limit of 600.
    returnAfter(2s);
    ASSERT_EQ(routes.opened.size(), 1);
    EXPECT_TRUE(routes.opened.first().contains("logout=inactivity")) << routes.opened.first().toStdString();

    // A fresh timestamp would make the user look active again, so a time-out already noticed has
    // to outlast it until a log-in succeeds.
    leave();
    EXPECT_TRUE(isTimedOut());
    closeLogIn(true);
    EXPECT_FALSE(isTimedOut());
    EXPECT_EQ(screens.restarts, 0);
}

TEST_F(LoginTimeoutTest, LeavingDuringTheSplashDoesNotEndIt) {
    clock.advance(601s);
    // The time-out is noticed while the event opens. Leaving before the log-in appears must not
    // wipe it out with a new timestamp.
    helper.eventDidOpen(test.event);
    leave();
    EXPECT_TRUE(isTimedOut());
}

TEST_F(LoginTimeoutTest, AnotherUserOrACancelRestartsTheGuide) {
    returnAfter(601s);
    // The profile changes before the log-in closes, so the success that follows belongs to a
    // different user than the one who timed out.
    test.event->user()->changeProfile([](UserProfile &profile) { profile.ident = "grace"; });
    closeLogIn(true);
    EXPECT_EQ(screens.restarts, 1);

    returnAfter(601s);
    closeLogIn(false);
    EXPECT_EQ(screens.restarts, 2);
    // A cancelled log-in also signs the user out, so the old session cannot be resumed without
    // logging in.
    EXPECT_FALSE(test.event->user()->isAuthenticated());
}

TEST(ConfirmedAttendeeTest, ExplainsOnceToEachUser) {
    TestEvent test;
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    KVQConfirmedAttendeeHelper::displayUnconfirmedAttendeeAlert();
    test.signIn();
    KVQConfirmedAttendeeHelper::displayUnconfirmedAttendeeAlert();
    KVQConfirmedAttendeeHelper::displayUnconfirmedAttendeeAlert();
    // One alert for the signed-out user and one after signing in; the repeated call for the same
    // user adds none.
    EXPECT_EQ(alerts.titles.size(), 2);
}

} // namespace
} // namespace qh::test
