/*
 * Sets reminders for activities under a fixed clock, and compares the notifications that the
 * platform holds with the reminder rows in the event's database. A reminder is created, persisted
 * and scheduled by remind(), and scheduled() renders what is pending as an oid and a UTC time.
 * Rows and notifications are separate, so a reminder can be stored with nothing scheduled for it.
 */
#include "database/DatabasePaths.h"
#include "events/services/KVQReminderManager.h"
#include "model/schedule/Activity.h"
#include "platform/LocalNotifications.h"
#include "platform/Port.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/sync/RecordingScreens.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct RemindersTest : testing::Test {
    /// Los Angeles is seven hours behind UTC.
    Reminder::Ptr remind(const QString &oid, const QString &localStart, double offset = 900) {
        // A start of 10:00 is 17:00 UTC, and 900 seconds ahead of that is 16:45.
        const auto session = test.add<Activity>({{"oid", oid}, {"start_datetime", dateAt("2016-05-01 " + localStart)}});
        const auto reminder = manager.createOrUpdateReminder(nullptr, *session, offset);
        // A refused reminder is null and is still passed on, so persisting has to accept null.
        manager.persistReminderAndScheduleNotification(reminder, test.database);
        return reminder;
    }

    void execute(const QString &sql) {
        ASSERT_TRUE(test.database.inDatabase([&](KVQDatabase &db) { return db.executeUpdate(sql); }));
    }

    static QStringList scheduled() {
        QStringList lines;
        for (const auto &each : localNotifications().scheduledLocalNotifications())
            lines.append(each.userInfo["entityRecordOid"].toText() + each.fireDate.toString(" HH:mm"));
        return lines;
    }

    // Declared first, so that the time is fixed before the event data and the manager are built.
    FakeClock clock{instant("2016-05-01T15:00:00Z")};
    TestEvent test;
    KVQReminderManager manager;
};

TEST_F(RemindersTest, SchedulesOneNotificationAheadOfTheStartAndCancelsIt) {
    auto &telemetry = TelemetryRecorder::start();
    const auto first = remind("a", "10:00", 900);
    // The sign of the offset does not matter: 18:00 UTC with -900 still gives 17:45. The next
    // reminder would be due at 14:55, before the clock's 15:00, so it gets a row but no
    // notification.
    remind("b", "11:00", -900);
    remind("past", "08:10");
    manager.persistReminderAndScheduleNotification(first, test.database);
    EXPECT_EQ(scheduled(), (QStringList{"a 16:45", "b 17:45"}));

    manager.deleteReminder(first, test.database);
    EXPECT_EQ(scheduled(), QStringList{"b 17:45"});
    EXPECT_EQ(test.column("SELECT entity_record_oid FROM reminders ORDER BY 1"), (QStringList{"b", "past"}));
    EXPECT_EQ(telemetry.lastMetric("event_reminder_set")["action"], "removed");
    EXPECT_EQ(telemetry.lastMetric("event_reminder_set")["time_offset"], 900);
}

TEST_F(RemindersTest, FollowsTheProgrammeAndLeavesOtherEventsAndDueOnesAlone) {
    remind("due", "08:20");
    remind("moved", "10:00");
    remind("gone", "12:00");
    localNotifications().schedule(
        {instant("2016-05-01T23:00:00Z"), "", "", {{"eventOid", "other"}, {"entityRecordOid", "foreign"}}});
    execute("UPDATE activities SET start_datetime = '2016-05-01 11:00:00.000' WHERE oid = 'moved'");
    execute("DELETE FROM activities WHERE oid = 'gone'");
    // The activity at 08:20 starts at 15:20 UTC, so its notification is due at 15:05, exactly now,
    // and the sync must not drop it.
    clock.setNow(instant("2016-05-01T15:05:00Z"));

    EXPECT_EQ(manager.syncLocalNotificationsWithReminders(), 3);
    EXPECT_EQ(scheduled(), (QStringList{"due 15:05", "moved 17:45", "foreign 23:00"}));
}

TEST_F(RemindersTest, RefusesTheSixtyFifthButStillUpdates) {
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    // With 63 places taken, a gets the 64th and b is refused with a warning. Updating a needs no
    // new place, so it brings no second warning.
    localNotifications().replace({}, QList<LocalNotification>(63, {Clock::now().addDays(1), "other"}));
    const auto last = remind("a", "10:00");
    ASSERT_TRUE(last);

    EXPECT_FALSE(remind("b", "10:00"));
    EXPECT_TRUE(manager.createOrUpdateReminder(last, *last->remindableInDatabaseQueue(test.database), 60));
    EXPECT_EQ(alerts.titles, QStringList{"Warning"});
}

TEST_F(RemindersTest, GroupsByMinuteAndNeverCreatesAMissingDatabase) {
    const auto first = remind("a", "10:00", 900);
    // This one is due at 17:05 less 1170 seconds, which is 16:45:30, in the same minute as a. The
    // next is due at 16:46:00, only 30 seconds later but in another minute, so the count is two,
    // with a itself included.
    remind("b", "10:05", 1170);
    remind("c", "10:01", 900);
    EXPECT_EQ(KVQReminderManager::remindersOccuringSimultaneouslyWithReminderByOid(first->oid, test.oid).size(), 2);

    insertRow(test.app, "events", {{"oid", "absent"}});
    EXPECT_FALSE(KVQReminderManager::findByOid(first->oid, "absent"));
    // SQLite can create a file by opening it, so a lookup that finds nothing must not leave an
    // empty database behind.
    EXPECT_FALSE(QFile::exists(*DatabasePaths::eventDatabase("absent")));
}

} // namespace
} // namespace qh::test
