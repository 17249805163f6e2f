/*
 * Checks that the session list, a session's page and the user's own schedule tell the same story
 * while the services' data changes under them. The first test schedules a session in the app, then
 * moves and deletes it in the services, syncing after each change and opening the screens anew.
 * The second puts an entry into the services before the app starts and expects it to arrive with
 * the sign-in.
 */
#include "support/app/AppTest.h"

#include "events/launch/KVQEventContextStore.h"
#include "features/schedule/days/KVQDayFilterViewModel.h"
#include "features/schedule/list/KVQScheduleListViewCell.h"
#include "features/schedule/list/LFAddToScheduleButton.h"
#include "kit/controls/Label.h"
#include "platform/Clock.h"
#include "support/model/TestEvent.h"
#include "sync/scheduler/ProcessIdentifiers.h"

namespace qh::test {

class KeepingTheSchedule : public AppTest {
protected:
    /// Whether the session's row is in sight, and shows it as scheduled once its add has ended: until then the row
    /// takes no taps.
    testing::AssertionResult showsScheduled(const QString &title) {
        // The rows are searched afresh at every try, since a sync or a reload may replace them
        // while this waits.
        const bool isShown = waitUntil([&] {
            const QList<QWidget *> titles = findAll(u"schedule_card_title_label"_s);
            return std::ranges::any_of(titles, [&](QWidget *label) {
                if (static_cast<Label *>(label)->text() != title)
                    return false;
                // Climbs from the title to its row, so that the button examined belongs to this
                // session and not to a neighbour.
                QWidget *cell = label;
                while (cell && !dynamic_cast<KVQScheduleListViewCell *>(cell))
                    cell = cell->parentWidget();
                const auto *button = cell ? cell->findChild<LFAddToScheduleButton *>() : nullptr;
                // A row without a visible button counts as scheduled. Otherwise the button must be
                // selected and its command finished, as a selected button alone may still be at
                // work.
                return !button || button->isHidden() || (button->isSelected() && !button->isCommandExecuting());
            });
        });
        // On failure the message lists the texts on screen, which tells a missing row from one
        // that never became scheduled.
        return isShown ? testing::AssertionSuccess()
                       : testing::AssertionFailure() << visibleTexts().join(" | ").toStdString();
    }

    void syncEventData() { runEventProcess(kKVQDownSyncOperation); }
};

TEST_F(KeepingTheSchedule, TheListTheSessionPageAndMyScheduleAgreeThroughSyncs) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(open("kv://activities"));
    ASSERT_TRUE(sees("schedule_card_title_label"));
    const QString title = find<Label>("schedule_card_title_label")->text();
    // Quotes in the title are doubled for SQL: Editor's Hour becomes Editor''s Hour. Sessions may
    // share a name, so the earliest is taken.
    const Value::Array found =
        services.query(u"SELECT oid, start_datetime FROM activities WHERE name = '%1' ORDER BY start_datetime"_s.arg(
            QString(title).replace(u'\'', u"''"_s)));
    ASSERT_FALSE(found.isEmpty());
    const QString oid = found[0]["oid"].toText();
    // The first 16 characters are the date with hours and minutes, without seconds.
    const QDateTime start = dateAt(found[0]["start_datetime"].toText().left(16));

    tap("add_to_schedule_button");
    ASSERT_TRUE(showsScheduled(title));
    tap(title);
    EXPECT_TRUE(sees("Added"));
    goBack();
    tap("schedule_mySchedule_tabTitle");
    ASSERT_TRUE(showsScheduled(title));

    // Each screen is opened anew: the sync may take the user back to the guide. The session changes after the entry
    // did by the app's clock, which runs fast here.
    const QDateTime moved = start.addDays(1);
    // The day filter takes a date alone, and the session now lies one day after its old start.
    const QString day = moved.date().toString(Qt::ISODate);
    services.putRow("activities", {{"oid", oid},
                                   {"start_datetime", moved.toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)},
                                   {"end_datetime", moved.addSecs(3600).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)},
                                   {"updated_at", Clock::now().addDays(1).toString(u"yyyy-MM-dd HH:mm:ss.zzz"_s)}});
    syncEventData();
    // The old day is checked too: an entry that had been copied and not moved would still show
    // there.
    ASSERT_TRUE(open("kv://mySchedule?dayFilter=" + deviceToday().toString(Qt::ISODate)));
    EXPECT_TRUE(sees("schedule_mySchedule_emptySet"));
    ASSERT_TRUE(open("kv://mySchedule?dayFilter=" + day));
    EXPECT_TRUE(showsScheduled(title));
    ASSERT_TRUE(open("kv://activities?dayFilter=" + day));
    EXPECT_TRUE(showsScheduled(title));
    tap(title);
    EXPECT_TRUE(sees("Added"));

    services.deleteRows("activities", {oid});
    syncEventData();
    ASSERT_TRUE(open("kv://activities?dayFilter=" + day));
    // Another session's title must appear first, so that the missing one is not merely a list
    // still loading.
    ASSERT_TRUE(sees("schedule_card_title_label"));
    EXPECT_TRUE(doesNotSee(title));
    ASSERT_TRUE(open("kv://mySchedule?dayFilter=" + day));
    EXPECT_TRUE(sees("schedule_mySchedule_emptySet"));
}

TEST_F(KeepingTheSchedule, WhatAnotherDeviceScheduledArrivesAsSoonAsTheUserSignsIn) {
    // Takes the session that starts last.
    const Value::Array sessions = services.query(
        u"SELECT oid, name, start_datetime, end_datetime FROM activities ORDER BY start_datetime DESC LIMIT 1"_s);
    ASSERT_FALSE(sessions.isEmpty());
    const QString title = sessions[0]["name"].toText();
    const QString day = sessions[0]["start_datetime"].toText().left(10);
    // As another device of the attendee uploads it.
    services.putUserRow("schedule_items", {{"activity_oid", sessions[0]["oid"]},
                                           {"activity_name", title},
                                           {"start_datetime", sessions[0]["start_datetime"]},
                                           {"end_datetime", sessions[0]["end_datetime"]}});
    startInSampleEvent();
    // No timed sync comes while the clock stands.
    holdClock();
    // Signed out, the schedule is empty although the services hold the entry already, so what
    // shows up below came with the sign-in.
    ASSERT_TRUE(open("kv://mySchedule?dayFilter=" + day));
    ASSERT_TRUE(sees("schedule_mySchedule_emptySet"));

    signIn();
    EXPECT_TRUE(showsScheduled(title));
}

} // namespace qh::test
