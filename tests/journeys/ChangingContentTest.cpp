/*
 * Changes rows in the services' data while the app shows them, runs the down sync, and checks that
 * the screens follow. Nothing reaches the app until that process runs, so each test changes
 * everything first and syncs once. The cases cover a renamed and a deleted exhibitor in an open
 * list, a moved and a deleted session behind an open page, and a full database that replaces the
 * old one while the attendee's own schedule and reminder stay.
 */
#include "support/app/AppTest.h"

#include "events/launch/KVQEventContextStore.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh::test {

/// The organiser changes the event while the guide is open.
class ChangingContent : public DeviceJourney {
protected:
    // Reads the services' data and takes the first row, so the session has to exist there: ask for
    // the name before deleting it.
    QString nameOf(const QString &session) const {
        return services.query(u"SELECT name FROM activities WHERE oid = '%1'"_s.arg(session)).first()["name"].toText();
    }

    /// Moves the session to that hour of its day, for as long as it lasted.
    void move(const QString &session, int hour) {
        const Value row =
            services.query(u"SELECT start_datetime, end_datetime FROM activities WHERE oid = '%1'"_s.arg(session))
                .first();
        const auto stamp = [](const Value &text) { return QDateTime::fromString(text.toText(), Qt::ISODateWithMs); };
        const QDateTime start = stamp(row["start_datetime"]);
        // Only the hour changes. The keynote runs from 9:00 to 9:50, so moving it to 7 gives 7:00
        // on the same date, and the 3000 seconds between its old start and end put the new end at
        // 7:50.
        const QDateTime moved(start.date(), QTime(hour, 0));
        const auto text = [](const QDateTime &time) { return time.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s); };
        services.putRow("activities",
                        {{"oid", session},
                         {"start_datetime", text(moved)},
                         {"end_datetime", text(moved.addSecs(start.secsTo(stamp(row["end_datetime"]))))}});
    }
};

TEST_P(ChangingContent, AnOpenListFollowsWhatTheOrganiserChangesAndDeletes) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://sponsors"));
    ASSERT_TRUE(sees("Kitewire"));
    picture("sponsors");
    Value::Array shown = services.query("SELECT oid, organization_name AS name FROM organizations");
    // Only rows now on screen are kept, because a name that was never visible would pass the
    // checks for its absence without any sync. Two are needed, one to rename and one to delete.
    shown.removeIf([&](const Value &organization) { return !find(organization["name"].toText()); });
    ASSERT_GE(shown.size(), 2);

    services.putRow("organizations", {{"oid", shown[0]["oid"]}, {"organization_name", "Renamed & Co."}});
    services.deleteRows("organizations", {shown[1]["oid"].toText()});
    runEventProcess(kKVQDownSyncOperation);
    EXPECT_TRUE(sees("Renamed & Co."));
    EXPECT_TRUE(doesNotSee(shown[0]["name"].toText()));
    EXPECT_TRUE(doesNotSee(shown[1]["name"].toText()));
}

TEST_P(ChangingContent, TheScheduleFollowsSessionsThatAreMovedAndDeletedWhileOneIsOpen) {
    const QString keynote = nameOf(sample::kKeynote);
    // Taken now because the row is deleted further down, and its name is still needed to check
    // that it has left the list.
    const QString early = nameOf("morning-2");
    startInSampleEvent();
    ASSERT_TRUE(open("kv://activities"));
    ASSERT_TRUE(sees(early));
    // The schedule's row: on a tablet the side menu may show the keynote too, as what comes next.
    tap(u"9:00 AM, 9:50 AM, %1, Main Stage"_s.arg(keynote));
    ASSERT_TRUE(seesTextContaining("9:00 AM - 9:50 AM"));

    // The keynote's page is open over the schedule during the sync, so the list has to be up to
    // date when going back to it.
    move(sample::kKeynote, 7);
    services.deleteRows("activities", {"morning-2"});
    runEventProcess(kKVQDownSyncOperation);
    goBack();
    EXPECT_TRUE(doesNotSee(early));
    const QString movedRow = u"7:00 AM, 7:50 AM, %1, Main Stage"_s.arg(keynote);
    EXPECT_TRUE(sees(movedRow));
    picture("moved-schedule");
    // An open page reads its record again when it next appears.
    tap(movedRow);
    EXPECT_TRUE(seesTextContaining("7:00 AM - 7:50 AM"));
}

TEST_P(ChangingContent, AWholeNewDatabaseReplacesTheGuideAndKeepsMyScheduleAndItsReminders) {
    startInSampleEvent();
    // The title is kept to recognise the session after the database has been replaced.
    const QString added = addFirstSessionToMySchedule(lastDay());
    tap(find("schedule_card_title_label"));
    tap("detailPage_actionBar_reminder");
    answer("15 minutes before");
    goBack();

    // The second session of that day, in sight below it.
    const QString next = services
                             .query("SELECT oid FROM activities WHERE date(start_datetime) = "
                                    "(SELECT date(max(start_datetime)) FROM activities) "
                                    "ORDER BY start_datetime LIMIT 1 OFFSET 1")
                             .first()["oid"]
                             .toText();
    // This new name is how the test tells that the replacement has arrived. It belongs to a
    // session other than the added one, whose title must stay the same for the comparison below.
    services.putRow("activities", {{"oid", next}, {"name", "Breakfast, Revisited"}});
    services.demandFullDatabase();
    runEventProcess(kKVQDownSyncOperation);
    EXPECT_TRUE(sees("Breakfast, Revisited"));
    picture("replaced");

    ASSERT_TRUE(open("kv://mySchedule"));
    tap(lastDay());
    // Changing the day may take a moment to show, so wait for the right card before tapping the
    // first one.
    ASSERT_TRUE(waitUntil([&] { return firstSessionTitle() == added; }));
    tap(find("schedule_card_title_label"));
    tap("detailPage_actionBar_reminder");
    // The prompt offers to edit the 15 minutes chosen earlier, which shows that the reminder
    // itself outlived the old database and not just the schedule entry.
    EXPECT_EQ(promptTexts().value(0), "Edit - 15 minutes before");
}

INSTANTIATE_TEST_SUITE_P(On, ChangingContent, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
