/*
 * Checks the agenda from two sides: the calendar file that an export writes, and the day maps that
 * the schedule model keeps in memory. Both read the same three schedule items, which the fixture
 * inserts for a signed-in user. Tests change rows behind the model's back and then reload it or
 * post a notice, to show when it reads the database again.
 */
#include "features/agenda/KVQMyScheduleExporter.h"
#include "features/agenda/KVQMyScheduleModel.h"
#include "model/schedule/KVQMyScheduleInvitation.h"
#include "platform/CalendarStore.h"
#include "platform/Files.h"
#include "platform/NotificationCenter.h"
#include "support/model/TestEvent.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

#include <QDir>

#include <gtest/gtest.h>

#include <future>

namespace qh::test {
namespace {

class AgendaTest : public testing::Test {
protected:
    // The three items differ in how the user stands to them: his own, an invitation still pending,
    // and one declined. Their minutes lie at the edges of quarter hours, which the placing test
    // relies on.
    AgendaTest() {
        test.signIn();
        test.insert("schedule_items", {"oid", "name", "organizer", "start_datetime", "end_datetime"},
                    {{"own", "Lunch, late", "", "2016-05-02 10:14:00.000", "2016-05-02 11:00:00.000"},
                     {"asked", "Coffee", "grace", "2016-05-02 10:15:00.000", "2016-05-02 10:15:00.000"},
                     {"refused", "Pitch", "grace", "2016-05-02 10:59:00.000", "2016-05-02 12:00:00.000"}});
        test.insert("schedule_item_invitees", {"oid", "schedule_item_oid", "ident", "state"},
                    {{"v1", "asked", kTestUserIdent, "pending"}, {"v2", "refused", kTestUserIdent, "declined"}});
    }

    // Blocks until the exporter reports, so the report must not need this thread's event loop. The
    // promise is shared because the callback has to be copyable, and a promise can't be copied. An
    // empty result means success.
    static MaybeError exportAgenda() {
        const auto result = std::make_shared<std::promise<MaybeError>>();
        KVQMyScheduleExporter::exportEventScheduleItems(
            KVQMyScheduleItem::acceptedScheduleItems(),
            [result](const MaybeError &error) { result->set_value(error); });
        return result->get_future().get();
    }

    // A wrong number of files fails the test but doesn't end it; with no file the result is empty,
    // and the checks on its content fail in turn.
    static QByteArray onlyCalendar() {
        const auto files = QDir(CalendarStore::folder()).entryInfoList(QDir::Files);
        EXPECT_EQ(files.size(), 1);
        return readFile(files.value(0).filePath()).value_or(QByteArray());
    }

    // The name carries the characters that calendar text has to escape, and one beyond ASCII. The
    // calendar must still be found by the plain name.
    TestEvent test{Value::Object{{"name", "Design; Code, \"Café\""}}};
};

TEST_F(AgendaTest, ExportsWhatTheUserAttendsOnceAtRealInstants) {
    EXPECT_FALSE(exportAgenda());
    EXPECT_EQ(onlyCalendar().count("BEGIN:VEVENT"), 1);
    // 10:14 at the event, seven hours behind UTC, is 17:14Z.
    EXPECT_TRUE(onlyCalendar().contains("DTSTART:20160502T171400Z"));
    CalendarStore store;
    const QString calendar = store.calendarWithTitle(*test.event->name);
    EXPECT_EQ(store.eventTitles(calendar, dateAt("2016-05-02 17:14"), dateAt("2016-05-02 18:00")),
              QStringList{"Lunch, late"});

    auto invitations = KVQMyScheduleInvitation::invitations(kTestUserIdent);
    // The declined invitation isn't listed, only the pending one.
    ASSERT_EQ(invitations.size(), 1);
    invitations[0].status = InviteeStatus::Accepted;
    invitations[0].updateScheduleItemInvitee(test.database);
    EXPECT_EQ(KVQMyScheduleInvitation::numberOfPendingInvitations(kTestUserIdent), 0);

    // Exporting again replaces what was there: with the invitation accepted there are 2 entries,
    // where adding at each export would make 1 + 2 + 2 = 5.
    EXPECT_FALSE(exportAgenda());
    EXPECT_FALSE(exportAgenda());
    EXPECT_EQ(onlyCalendar().count("BEGIN:VEVENT"), 2);
}

TEST_F(AgendaTest, ExportedNotesAreTheSessionsTextWithoutItsTags) {
    // The expected notes are in the file's escaped form, a backslash before each comma and a
    // backslash with an n for each line break. Paragraphs and list items are parted by one break,
    // with none at the end.
    const std::pair<QString, QString> cases[] = {
        {"<div><p>Doors open.</p><p>Bring a <b>badge</b>.</p></div>", "Doors open.\\nBring a badge."},
        {"<p>Doors open.</p><p>Bring a badge&nbsp;&amp; <i>lunch</i>.</p><ul><li>Keys</li></ul>",
         "Doors open.\\nBring a badge & lunch.\\nKeys"},
        {"Plain, with a <br> but no page", "Plain\\, with a \\nbut no page"},
    };
    for (int index = 0; index < 3; ++index) {
        const QString oid = u"s%1"_s.arg(index);
        test.insert("activities", {{"oid", oid}, {"name", oid}, {"activity_description", cases[index].first}});
        // The item has no text of its own; its table name and record oid lead to the activity
        // whose description is exported.
        test.insert("schedule_items", {{"oid", "i" + oid},
                                       {"name", oid},
                                       {"entity_table_name", "activities"},
                                       {"entity_record_oid", oid},
                                       {"start_datetime", u"2016-05-0%1 10:00:00.000"_s.arg(index + 1)}});
    }
    EXPECT_FALSE(exportAgenda());
    // Long lines are folded in the file with a line end and a space, which could split the text
    // looked for. The line end in the search below proves that nothing follows the notes.
    const QString calendar = QString::fromUtf8(onlyCalendar()).remove(u"\r\n "_s);
    for (const auto &[description, notes] : cases)
        EXPECT_TRUE(calendar.contains(u"DESCRIPTION:"_s + notes + u"\r\n"_s))
            << notes.toStdString() << calendar.toStdString();
}

TEST_F(AgendaTest, ExportReportsDeniedAccess) {
    // A plain file where the folder should be keeps the store from using it, which the exporter
    // reports as denied access.
    writeFileAtomically(CalendarStore::folder(), "not a folder");
    const LogRecorder log;
    EXPECT_TRUE(exportAgenda().value_or(Error()).is(kKVQMyScheduleExporterErrorDomain, 0));
    EXPECT_TRUE(log.contains(u"Calendar access denied. code=2"_s)) << log.text().toStdString();
}

TEST_F(AgendaTest, PlacesItemsByQuarterAndForgetsTheDayThatAnItemLeft) {
    KVQMyScheduleModel model;
    model.loadScheduleItemsForDate(dateAt("2016-05-02 08:00"), false);
    // The quarter is the minute divided by 15, rounded down: 14 gives 0, 15 gives 1 and 59 gives
    // 3.
    for (const auto &[quarter, count] : {std::pair{0, 1}, {1, 1}, {2, 0}, {3, 1}})
        EXPECT_EQ(model.currentDayMap()->itemsAt({10, quarter}).size(), count) << quarter;

    model.loadScheduleItemsForDate(dateAt("2016-06-01 08:00"), false);
    test.column("UPDATE schedule_items SET start_datetime = '2016-05-03 09:00:00.000' WHERE oid = 'own'");
    model.reloadItemsForCurrentlySelectedDate();
    EXPECT_EQ(model.currentDayMap()->allItems().size(), 1);
    // Index 1 is May 2, loaded earlier with three items. It must be read again, or the moved item
    // would still be counted there.
    model.loadScheduleItemsForIndex(1, false, false);
    EXPECT_EQ(model.currentDayMap()->allItems().size(), 2);
}

TEST_F(AgendaTest, ANewAggregateReadsTheDayAgainLaterAndAnnouncesItTwice) {
    KVQMyScheduleModel model;
    model.loadScheduleItemsForDate(dateAt("2016-05-02 08:00"), false);
    int announcements = 0;
    notifications().observeFrom(&model, kKVQMyScheduleModelDidReloadNotification, &model,
                                [&](const Notice &) { ++announcements; });
    test.column("DELETE FROM schedule_items WHERE oid = 'own'");

    notifications().post(kKVQUserAggregateReloaded);
    EXPECT_EQ(announcements, 0);
    // The notice only queues the reading, so the old day stays whole until the main queue runs.
    EXPECT_EQ(model.currentDayMap()->allItems().size(), 3);
    drainMainQueue();
    EXPECT_EQ(announcements, 2);
    EXPECT_EQ(model.currentDayMap()->allItems().size(), 2);
}

} // namespace
} // namespace qh::test
