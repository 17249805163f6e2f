/*
 * Runs the debug menu's cells against a test event and checks what they leave behind in the
 * databases, in files and on screen. The migration tests save the user's rows, wipe them and write
 * them back, with failures forced at different steps so that no row may be lost. The others cover
 * the crash report, the login timeout and the generated sessions and attendees. The event's tables
 * and those in the attendee database are read separately, since a cell may have to write to one
 * and leave the other alone.
 */
#include "database/DatabaseContexts.h"
#include "database/KVQMigrationManger.h"
#include "features/debug/KVQDebugAdditionCells.h"
#include "features/debug/KVQDebugMockData.h"
#include "foundation/OutsideValues.h"
#include "kit/controls/TextField.h"
#include "kit/overlays/Prompt.h"
#include "model/people/Attendee.h"
#include "model/people/KVQAttendeeListResult.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "telemetry/LFCrashReporter.h"

#include <QFile>

namespace qh::test {
namespace {

class DebugAdditions : public ScreenTest {
protected:
    TestEvent test;
};

TEST_F(DebugAdditions, TheMigrationTestKeepsTheUsersDataAlsoWhenItsExportFails) {
    // One row for each kind of data the user makes: a bookmark, a schedule item, a note and a
    // contact. The contact is read from the attendee database, the others from the event's.
    test.insert("bookmarks", {{"oid", "b1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "a1"}});
    test.insert("schedule_items", {{"oid", "s1"}, {"name", "Lunch with Ada"}, {"updated_by", "C"}});
    test.insert("tessel_items", {{"oid", "n1"},
                                 {"entity_table_name", "activities"},
                                 {"entity_record_oid", "a1"},
                                 {"share_type", "note"},
                                 {"message", "Ask about the roadmap"}});
    test.insert("contacts", {{"oid", "c1"}, {"first_name", "Jonas"}, {"status", "accepted"}});
    // Joins the three event tables into one text and adds the contacts, giving "b1s1n1" and "c1".
    // In SQL, group_concat over no rows is null and null joined to anything stays null, so a
    // single emptied table spoils the whole text.
    const auto everything = [&] {
        return test.column("SELECT (SELECT group_concat(oid) FROM bookmarks) || (SELECT group_concat(oid) FROM "
                           "schedule_items) || (SELECT group_concat(oid) FROM tessel_items)") +
               column(test.attendees, "SELECT oid FROM contacts");
    };
    const QStringList before = everything();
    ASSERT_EQ(before, QStringList({"b1s1n1", "c1"}));

    // The result tells whether something went wrong: false for this run, which goes through, and
    // true for the ones that are made to fail.
    EXPECT_FALSE(KVQDebugUserDataMigrationCollectionViewCell::migrateUserData(*test.event));
    EXPECT_EQ(everything(), before) << "the contacts were never saved, so they must not be wiped";

    // Where the export goes is a file now, so it cannot be written.
    const QString temporaryFolder = Home::temporaryFolder();
    ASSERT_FALSE(removePath(temporaryFolder));
    // A file can be opened for writing at this path only when the folder is really gone, so the
    // assertion also confirms the removal.
    QFile inTheWay(temporaryFolder);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    EXPECT_TRUE(KVQDebugUserDataMigrationCollectionViewCell::migrateUserData(*test.event));
    // A failed export must stop the run before anything is wiped, so all rows are still the same.
    EXPECT_EQ(everything(), before);
}

TEST_F(DebugAdditions, TheMigrationTestSaysWhenRowsCannotBeWrittenBackAndKeepsThemForAnotherTry) {
    test.insert("bookmarks", {{"oid", "b1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "a1"}});
    test.insert("schedule_items", {{"oid", "s1"}, {"name", "Lunch with Ada"}, {"updated_by", "C"}});
    // The database takes no more bookmarks, as a full disk would.
    test.database.inDatabase([](KVQDatabase &db) {
        // The trigger refuses inserts only. Bookmarks can still be read and deleted, so the run
        // gets as far as writing back and fails there.
        ASSERT_TRUE(db.executeUpdate(
            u"CREATE TRIGGER refuse BEFORE INSERT ON bookmarks BEGIN SELECT RAISE(ABORT, 'no room'); END"_s));
    });
    EXPECT_TRUE(KVQDebugUserDataMigrationCollectionViewCell::migrateUserData(*test.event));
    // By now the bookmark exists nowhere but in this file, so it must outlive the failed run.
    EXPECT_TRUE(QFile::exists(KVQMigrationManger::carryOverPath())) << "the rows that were not written back are gone";
    // One table's failure doesn't keep the others from being written back.
    EXPECT_EQ(test.column(u"SELECT oid FROM schedule_items"_s), QStringList("s1"));

    // With the trigger gone, the same file can be restored, and it is removed only once its rows
    // are back in the database.
    test.database.inDatabase([](KVQDatabase &db) { ASSERT_TRUE(db.executeUpdate(u"DROP TRIGGER refuse"_s)); });
    EXPECT_TRUE(KVQMigrationManger::restoreUserData(false));
    EXPECT_EQ(test.column(u"SELECT oid FROM bookmarks"_s), QStringList("b1"));
    EXPECT_FALSE(QFile::exists(KVQMigrationManger::carryOverPath()));
}

TEST_F(DebugAdditions, TheMigrationTestAsksFirstAndEscapeMeansCancel) {
    auto *cell = new KVQDebugUserDataMigrationCollectionViewCell;
    showView(cell);
    tap("testUserMigrationButton");
    ASSERT_TRUE(promptTexts().contains("Continue"));
    const auto prompt = Prompt::topmost();
    ASSERT_TRUE(prompt);
    // Looked up by the cancel index and not by the text alone, as that is the button Escape stands
    // for.
    EXPECT_EQ(prompt->buttons().value(prompt->cancelButtonIndex()).title, "Cancel");
}

// Without the event's background manager there are no runs to hold and take up again afterwards.
TEST_F(DebugAdditions, TheMigrationTestRunsAndSaysHowItWentWithoutABackgroundManager) {
    test.insert("bookmarks", {{"oid", "b1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "a1"}});
    // The refused bookmark makes the run end in a failure, so the prompt that follows is known
    // beforehand.
    test.database.inDatabase([](KVQDatabase &db) {
        ASSERT_TRUE(db.executeUpdate(
            u"CREATE TRIGGER refuse BEFORE INSERT ON bookmarks BEGIN SELECT RAISE(ABORT, 'no room'); END"_s));
    });
    auto *cell = new KVQDebugUserDataMigrationCollectionViewCell;
    showView(cell);
    tap("testUserMigrationButton");
    answer("Continue");
    EXPECT_TRUE(promptTexts().contains("No worky"));
    // Settling gives the end of the run time to happen; the message must still be up and not be
    // taken down with it.
    settle();
    EXPECT_TRUE(isPromptShown());
}

TEST_F(DebugAdditions, TheCrashButtonEndsTheAppWithAReport) {
    showView(new KVQDebugCrashCell);
    // Nothing catches it, as at the top of the program.
    const auto crash = [&]() noexcept {
        LFCrashReporter::sharedInstance().install();
        tap("crashButton");
    };
    // The statement runs in a child process. Nothing it changes in memory reaches this test, so
    // the report is read from the file it left behind.
    EXPECT_DEATH(crash(), "CRASH: LanternFieldDevelopmentTesting");
    const std::optional<QByteArray> report = readFile(LFCrashReporter::crashReportPath());
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->contains("Somebody opened the debug menu and hit the crash button."));
    EXPECT_TRUE(report->contains(test.oid.toUtf8())) << "the open event";
}

TEST(LoginTimeoutText, IsANumberOfSecondsThatFits) {
    // Spaces are dropped and fractions cut off, so " 90.5 " gives 90, and text that is no number
    // gives 0. No value at all is for numbers that a 64-bit integer can't hold: 1e400 is beyond
    // even a double, and -1e19 lies below the least integer of about -9.22e18. The last case,
    // 9e18, just fits.
    const std::pair<const char *, std::optional<qint64>> cases[] = {{"900", 900},
                                                                    {" 90.5 ", 90},
                                                                    {"abc", 0},
                                                                    {"inf", std::nullopt},
                                                                    {"nan", std::nullopt},
                                                                    {"1e400", std::nullopt},
                                                                    {"-1e19", std::nullopt},
                                                                    {"9000000000000000000", 9'000'000'000'000'000'000}};
    for (const auto &[text, seconds] : cases)
        EXPECT_EQ(KVQDebugLoginTimeoutCell::timeoutFromText(text), seconds) << text;
}

TEST_F(DebugAdditions, TheLoginTimeoutIsStoredBeforeItSaysSo) {
    auto *cell = new KVQDebugLoginTimeoutCell;
    showView(cell);
    EXPECT_EQ(cell->loginTimeoutText()->text(), "0");
    type("loginTimeoutText", "900");
    tap("doItButton");
    EXPECT_EQ(promptTexts().value(0), "Timeout Set");
    // Both the stored row and the open event must have the new limit by the time the prompt
    // appears.
    EXPECT_EQ(column(test.app, "SELECT inactive_limit_seconds FROM events WHERE oid = '" + test.oid + "'"),
              QStringList("900"));
    EXPECT_EQ(test.event->loginTimeout, 900);
    answer("Ok");

    type("loginTimeoutText", "1e400");
    tap("doItButton");
    EXPECT_EQ(promptTexts().value(0), "No worky");
    answer("Ok");
    // The refused text must leave the earlier 900 in place, not store a 0 or a cut-off number.
    EXPECT_EQ(column(test.app, "SELECT inactive_limit_seconds FROM events WHERE oid = '" + test.oid + "'"),
              QStringList("900"));

    Event::setSelectedEvent(nullptr);
    tap("doItButton");
    EXPECT_TRUE(promptTexts().contains("You need to be in an event to set the timeout"));
}

TEST_F(DebugAdditions, MockSessionsFillEveryDayThatStartsBeforeTheEnd) {
    // The event ends as 3 May begins.
    EXPECT_EQ(KVQDebugMockData::generateActivities(*test.event, 150), 300);
    EXPECT_EQ(test.column("SELECT count(DISTINCT date(start_datetime)) FROM activities"), QStringList("2"));
    // Counts the sessions that break a rule: outside the two days, starting after the 22nd hour,
    // or ending before they start. The hour is always two digits, so comparing it as text gives
    // the right order.
    EXPECT_EQ(test.column("SELECT count(*) FROM activities WHERE start_datetime < '2016-05-01' OR start_datetime >= "
                          "'2016-05-03' OR strftime('%H', start_datetime) > '22' OR end_datetime < start_datetime"),
              QStringList("0"));

    // A copy, so that changing its dates leaves the open event as it was for the checks that
    // follow.
    Event oneDay = *test.event;
    oneDay.endDate = oneDay.startDate;
    EXPECT_EQ(KVQDebugMockData::generateActivities(oneDay, 5), 5) << "the first day is always filled";
    oneDay.endDate.reset();
    EXPECT_EQ(KVQDebugMockData::generateActivities(oneDay, 5), 5);
    Event endless = *test.event;
    endless.endDate = outside::latestDate();
    // With one session a day the result is also the number of days. The cap keeps a far-off end
    // date from filling the database without end.
    EXPECT_EQ(KVQDebugMockData::generateActivities(endless, 1), Event::kMostDaysOffered) << "no more days than offered";
    oneDay.startDate.reset();
    EXPECT_EQ(KVQDebugMockData::generateActivities(oneDay, 5), 0) << "no start, no days";
}

// They are stored as the generator makes them, not made public.
TEST_F(DebugAdditions, MockAttendeesGoToTheAttendeeDatabaseAsTheyAreMade) {
    EXPECT_EQ(KVQDebugMockData::generateAttendees(*test.event, 5000), 5000);
    // count(is_public) counts only rows where the column isn't null, so "5000 with 0" means that
    // it was set for none of them.
    EXPECT_EQ(column(test.attendees, "SELECT count(*) || ' with ' || count(is_public) FROM attendees"),
              QStringList("5000 with 0"));
    // The event database has a table of the same name, which must stay empty.
    EXPECT_EQ(test.column("SELECT count(*) FROM attendees"), QStringList("0")) << "the event database's own table";
}

} // namespace
} // namespace qh::test
