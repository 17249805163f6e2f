/*
 * Feeds a NotificationHandler with pushes, due reminders and a beacon message, and checks what it
 * asks and what it opens. The fixture is the handler's delegate: it records each dispatch as the
 * event's oid, a space and the URL, and keeps a postponed block in pending until the test runs it.
 * Time comes from a fake clock, so reminders fire when a test advances it.
 */
#include "app/notifications/NotificationHandler.h"

#include "events/services/KVQReminderManager.h"
#include "model/schedule/Activity.h"
#include "platform/ApplicationState.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"

namespace qh::test {
namespace {

struct NotificationHandlerTest : NavigationTest, NotificationHandlerDelegate {
    NotificationHandlerTest() {
        navigator();
        localNotifications().startDelivering();
    }

    bool isReady() const override { return ready; }
    // Only the latest block is kept. A test sets ready and then calls it by hand, which stands for
    // the end of start-up.
    void setPauseLaunchBlock(Job block) override { pending = block; }
    void dispatchToEvent(const Event::Ptr &event, const MaybeText &url) override {
        dispatched.append((event ? *event->oid : "none") + " " + url.value_or(""));
    }

    static Value push(const Value::Object &custom) {
        return Value::Object{{"aps", Value::Object{{"alert", "Doors open"}}}, {"lf", custom}};
    }

    /// It fires a quarter of an hour into the test.
    Reminder::Ptr remind(const QString &oid) {
        // The activity starts at 15:30Z, which is 08:30 seven hours behind UTC. With 900 seconds
        // of notice the reminder is due at 15:15Z, 15 minutes after the clock's start.
        const auto session = test.add<Activity>({{"oid", oid}, {"start_datetime", dateAt("2016-05-01 08:30")}});
        const auto reminder = reminders.createOrUpdateReminder(nullptr, *session, 900);
        reminders.persistReminderAndScheduleNotification(reminder, test.database);
        return reminder;
    }

    // Members are made in this order, so the clock is in place before the event, the reminders and
    // the handler.
    FakeClock clock{instant("2016-05-01T15:00:00Z")};
    TestEvent test{{{"oid", "first"}}};
    KVQReminderManager reminders;
    NotificationHandler handler{*this};
    bool ready = true;
    Job pending;
    QStringList dispatched;
};

TEST_F(NotificationHandlerTest, APushAsksWhileActiveAndOpensWhenItWasTapped) {
    auto &telemetry = TelemetryRecorder::start();
    const TestEvent second({{"oid", "second"}});
    handler.didReceiveRemoteNotification(push({{"event_oid", "first"}}));
    answer("View Event");
    ASSERT_TRUE(waitUntil([&] { return !dispatched.isEmpty(); }));

    setApplicationState(ApplicationState::Background);
    handler.didReceiveRemoteNotification(push({{"event_oid", "first"}, {"kv", "kv://untapped"}}));
    setApplicationState(ApplicationState::Inactive);
    handler.didReceiveRemoteNotification(push({{"event_oid", "second"}, {"kv", "kv://notes"}}));
    // The handler finds its delegate not ready when the app becomes active, so the tapped push has
    // to wait in pending.
    ready = false;
    setApplicationState(ApplicationState::Active);
    ready = true;
    pending();

    // The first push named no URL and falls back to the notifications page. The one that came in
    // the background is not opened, yet it counts among the three metrics.
    EXPECT_EQ(dispatched, (QStringList{"first kv://eventTessel?fragment=notifications", "second kv://notes"}));
    EXPECT_EQ(telemetry.metricsNamed("event_push_viewed").size(), 3);
}

TEST_F(NotificationHandlerTest, RemindersOfOneMinuteShareAnAlertAndAreSavedInTheirOwnEvent) {
    for (const char *oid : {"a", "b", "c"})
        remind(oid);
    // Made after the reminders were set, so that marking them in the wrong database would show up
    // in the counts below.
    const TestEvent second({{"oid", "second"}});

    clock.advance(15min);
    EXPECT_TRUE(sees("3 Upcoming Activities"));
    answer("View All Notifications");
    EXPECT_EQ(lastRoute(), "kv://eventTessel?fragment=notifications");
    EXPECT_EQ(test.column("SELECT count(*) FROM reminders WHERE viewed"), QStringList{"3"});
    EXPECT_EQ(second.column("SELECT count(*) FROM reminders"), QStringList{"0"});
    // Two more seconds would bring up a second alert if the three reminders had not been gathered
    // into one.
    clock.advance(2s);
    EXPECT_FALSE(isPromptShown());
}

TEST_F(NotificationHandlerTest, AReminderThatIsSetAnewShowsAgain) {
    const auto reminder = remind("a");
    clock.advance(15min);
    answer("Dismiss");

    // With 300 seconds of notice it is now due at 15:25Z. The clock stands at 15:15Z, so ten more
    // minutes reach it.
    reminders.createOrUpdateReminder(reminder, *reminder->remindableInDatabaseQueue(test.database), 300);
    reminders.persistReminderAndScheduleNotification(reminder, test.database);
    clock.advance(10min);
    answer("View Details");
    ASSERT_TRUE(waitUntil([&] { return !dispatched.isEmpty(); }));
    EXPECT_EQ(dispatched, QStringList{"first " + *reminder->detailURL()});
}

TEST_F(NotificationHandlerTest, ABeaconMessageWaitsForStartUpAndOpensWithoutAsking) {
    ready = false;
    handler.handleLocalNotification({{}, "Hello", "", {{"eventOid", "first"}, {"beaconURL", "kv://maps"}}});
    EXPECT_TRUE(dispatched.isEmpty());
    ready = true;
    // No alert is answered in this test: running the block alone must dispatch the message.
    pending();
    EXPECT_EQ(dispatched, QStringList{"first kv://maps"});
}

} // namespace
} // namespace qh::test
