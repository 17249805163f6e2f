/*
 * Drives the launch manager through opening and closing an event, and checks the order of the
 * steps, the single use of a packaged theme, the minute-by-minute sync and the access checks. The
 * fixture's tests work on one shared manager instance, so an event left open by one would reach
 * the next. Waits of the launch and the sync pass by advancing a fake clock, while work that
 * finishes in its own time is polled for. The last test covers the navigation breadcrumb, whose
 * file is used up by reading it.
 */
#include "events/EventsSetup.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/launch/KVQNavigationBreadcrumb.h"
#include "events/launch/KVQUserAccessPolicyBackgroundOperation.h"
#include "foundation/tasks/KVQQueueManager.h"
#include "platform/Files.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/scheduler/ProcessIdentifiers.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct EventLaunchTest : testing::Test {
    // Writes applied JSON and reloads of the stored theme to one list, so a test sees which
    // happened and in what order.
    struct Theme : EventTheme {
        MaybeError adoptThemeJson(const QString &json) override {
            // Recorded before the error is returned, so a theme that fails to save still counts as
            // applied.
            applied.append(json);
            return saveError;
        }
        void reloadCurrentTheme() override { applied.append("stored"); }
        QStringList applied;
        MaybeError saveError;
    };

    EventLaunchTest() { installEventServices(); }
    // Runs before the members are destroyed, so the clock and the sample event still exist during
    // the cleanup. It also runs after tests that closed already, so a cleanup with nothing open
    // must still call back.
    ~EventLaunchTest() override { close(); }

    Job note(const QString &step) {
        return [this, step] { steps.append(step); };
    }

    // Announces the splash itself. The drain comes before the advance because the two seconds
    // count from that announcement, not from the setup call.
    void open() {
        launcher.setupEventContext(
            sample.event, [] { notifications().post(kEventSplashDidAppear); }, {}, 2s);
        drainMainQueue();
        clock.advance(2s);
    }

    void close() {
        bool isClosed = false;
        launcher.cleanupEventContext({}, [&] { isClosed = true; });
        EXPECT_TRUE(waitUntil([&] { return isClosed; }));
    }

    // Tells only that no down sync is running now, so it means something only after one has been
    // started.
    bool waitForDownSync() {
        return waitUntil([&] { return !sample.eventManager->isBackgroundProcessWithIdentifierRunning("downsync"); });
    }

    FakeClock clock;
    SampleEvent sample{{.sessions = 20}};
    KVQEventLaunchManager &launcher = KVQEventLaunchManager::sharedInstance();
    QStringList steps;
};

TEST_F(EventLaunchTest, ACloseWaitsForTheSplashAndLeavesNothingBehind) {
    launcher.setupEventContext(sample.event, note("theme"), note("open"), 2s);
    launcher.cleanupEventContext(
        [&] {
            // Queued rather than checked in place, so it looks at the state after the callback has
            // returned: the event is no longer open but still selected. Any other state records
            // "?" and fails the comparison below.
            mainQueue().async([&] { steps.append(KVQIsEventSelected() && !launcher.eventIsOpen() ? "closing" : "?"); });
        },
        note("cleared"));
    launcher.whenEventContextCleared(note("after"));
    drainMainQueue();
    // Ten seconds without a splash count for nothing. After the notification, 1.9 s still leaves
    // only "theme", and the last 0.1 s completes the two seconds.
    clock.advance(10s);
    notifications().post(kEventSplashDidAppear);
    clock.advance(1.9s);
    EXPECT_EQ(steps, QStringList{"theme"});
    EXPECT_TRUE(KVQEventContextStore::current()->eventUser()->isAuthenticated());

    clock.advance(0.1s);
    ASSERT_TRUE(waitUntil([&] { return !launcher.currentEventOid(); }));
    // The oid can be gone before the last callbacks have run, so another close is awaited before
    // the steps are compared.
    close();
    EXPECT_EQ(steps, (QStringList{"theme", "open", "closing", "cleared", "after"}));
    EXPECT_FALSE(KVQIsEventSelected() || KVQEventContextStore::current() || sample.event->user());
    EXPECT_EQ(sample.eventManager->processIdentifiers(), QStringList{});
}

TEST_F(EventLaunchTest, APackagesThemeServesOnce) {
    auto &theme = installPort<EventTheme, Theme>();
    writeFileAtomically(*sample.event->assetsPath() + "theme.json", "{}");
    open();
    close();
    open();
    // The first launch used the file up, so the second falls back to the stored theme.
    EXPECT_EQ(theme.applied, (QStringList{"{}", "stored"}));
}

TEST_F(EventLaunchTest, APackagesThemeThatCannotBeSavedIsLoggedAndServesOnceAllTheSame) {
    const LogRecorder log;
    auto &theme = installPort<EventTheme, Theme>();
    theme.saveError = Error{"db", 13, "database or disk is full"};
    writeFileAtomically(*sample.event->assetsPath() + "theme.json", "{}");
    open();
    EXPECT_TRUE(log.contains("Unable to save theme in event launch manager: database or disk is full"));
    EXPECT_FALSE(readFile(*sample.event->assetsPath() + "theme.json")) << "applied once all the same";
}

TEST_F(EventLaunchTest, SyncsEveryMinuteUntilTheClose) {
    const auto keynoteName = [&] { return sample.column("SELECT name FROM activities WHERE oid = 'keynote-2'"); };
    open();
    sample.eventManager->startProcessing();
    ASSERT_TRUE(waitForDownSync());
    // Attendees live in a database of their own, so their arrival is awaited separately from the
    // down sync.
    EXPECT_TRUE(waitUntil(
        [&] { return test::column(sample.attendees, "SELECT count(*) FROM attendees") != QStringList{"0"}; }));

    // Changes the service only. The local name follows at the next sync, which is not running at
    // 59 s and is due at 60 s.
    sample.services.putRow("activities", {{"oid", sample::kKeynote}, {"name", "Renamed"}});
    clock.advance(59s);
    EXPECT_FALSE(sample.eventManager->isBackgroundProcessWithIdentifierRunning("downsync"));
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return keynoteName() == QStringList{"Renamed"}; }));

    close();
    // A full interval after the close would start another sync if the timer had outlived the
    // event.
    clock.advance(60s);
    EXPECT_FALSE(sample.eventManager->isBackgroundProcessWithIdentifierRunning("downsync"));
}

TEST_F(EventLaunchTest, ChecksThePreviewRightOfAnUnpublishedEvent) {
    struct Check : EventAccessCheck {
        void recheckPreviewOfSelectedEvent() override { ++count; }
        int count = 0;
    };
    auto &check = installPort<EventAccessCheck, Check>();
    sample.event->published = false;
    open();
    EXPECT_TRUE(waitUntil([&] { return check.count > 0; }));
}

TEST_F(EventLaunchTest, AnAccessCheckThatWasCancelledChecksAllTheSame) {
    struct Check : EventAccessCheck {
        void recheckAccessToSelectedEvent() override { ++count; }
        int count = 0;
    };
    auto &check = installPort<EventAccessCheck, Check>();
    open();
    ASSERT_TRUE(waitUntil([&] { return check.count > 0; }));
    // Opening the event already checks access, so the count is taken here to credit exactly one
    // more check to the cancelled operation.
    const int before = check.count;

    const BackgroundOperations operations = KVQUserAccessPolicyBackgroundOperation::operations();
    operations.front()->cancel();
    // Atomic because the completion may run on another thread than the one polling it.
    std::atomic<bool> finished = false;
    KVQQueueManager::sharedInstance().enqueueBatchOfOperations({operations.begin(), operations.end()},
                                                               [&] { finished = true; });
    ASSERT_TRUE(waitUntil([&] { return finished.load(); }));
    EXPECT_EQ(check.count, before + 1);
}

TEST(BreadcrumbTest, ServesOnceEvenWhenItIsDamaged) {
    const TestEvent test;
    KVQNavigationBreadcrumb::setBreadcrumbToEvent(*test.event);
    EXPECT_EQ(KVQNavigationBreadcrumb::breadcrumbEventOid(), test.oid);
    EXPECT_FALSE(KVQNavigationBreadcrumb::breadcrumbEventOid());

    // Cut-off JSON gives no oid, and the file must go all the same, or each later read would meet
    // the same damage.
    writeFileAtomically(KVQNavigationBreadcrumb::breadcrumbFilePath(), "{");
    EXPECT_FALSE(KVQNavigationBreadcrumb::breadcrumbEventOid());
    EXPECT_FALSE(readFile(KVQNavigationBreadcrumb::breadcrumbFilePath()));
}

} // namespace
} // namespace qh::test
