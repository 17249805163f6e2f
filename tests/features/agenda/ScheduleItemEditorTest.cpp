/*
 * Drives the schedule item editor by typing, tapping and answering alerts, then checks the form,
 * the stored rows and the screens left open. Many tests go through open(), which shows the editor
 * in a navigation stack and counts its creation signal in saves. Others come in through the
 * presenter, which can show a popover, or through PushedMeetingEditor, which reports the end by a
 * callback. Failed saves are forced with SQLite triggers, and results that arrive later are
 * awaited with waitUntil.
 */
#include "detail/actions/LFMeetingDefaultSchedule.h"
#include "features/agenda/editor/KVQScheduleItemEditorPresenter.h"
#include "features/agenda/editor/KVQScheduleItemFormBuilder.h"
#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "features/agenda/editor/PushedMeetingEditor.h"
#include "foundation/dates/KVQDateHelper.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "kit/forms/Wheel.h"
#include "model/people/Attendee.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Clock.h"
#include "support/events/EventServices.h"
#include "support/foundation/FeatureFlags.h"
#include "support/kit/ScreenTest.h"
#include "support/kit/SteppedAnimations.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"
#include "support/theme/TestTheme.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

#include <QTest>

namespace qh::test {
namespace {

class ScheduleItemEditorTest : public ScreenTest {
protected:
    // Without an item the form starts a new one. A second call in the same test replaces editor
    // but leaves saves counting on.
    void open(const ScheduleItem::Ptr &item = {}) {
        editor = std::make_shared<KVQScheduleItemViewController>(item);
        editor->didCreateScheduleItem.connect(editor.get(), [this](const auto &) { ++saves; });
        showInStack(editor);
    }

    // The lunch lasts 90 minutes, which the test that moves its start relies on. The oid i1 is
    // also what the deletion test uses to tie a reminder to it and to look for its tombstone.
    ScheduleItem::Ptr addLunch() {
        return test.add<ScheduleItem>({{"oid", "i1"},
                                       {"name", "Lunch"},
                                       {"updated_by", "S"},
                                       {"start_datetime", "2016-05-02 10:00:00.000"},
                                       {"end_datetime", "2016-05-02 11:30:00.000"}});
    }

    /// A schedule screen with the editor presenter of the app, in an event that offers meetings to a guest.
    std::shared_ptr<ViewController> openSchedule() {
        setFeatureFlag(u"Attendee Appointments"_s, true);
        Event::selectedEvent()->features = {u"attendee_appointments"_s};
        const auto schedule = std::make_shared<ViewController>();
        showInStack(schedule);
        return schedule;
    }

    /// The wheel of days of the open editor's start.
    Wheel &dayWheel() {
        // The start's row must be open by now, since the wheel is looked up among the view's
        // present children. The reference returned is to the wheel itself, so it outlives the
        // local list of pointers.
        const auto wheels = editor->view()->findChildren<Wheel *>();
        const auto day = std::ranges::find(wheels, u"Day"_s, &Wheel::accessibleName);
        EXPECT_NE(day, wheels.end());
        return **day;
    }

    /// How many days the start's wheel offers for an event of these dates.
    qsizetype daysOffered(const QDateTime &start, const QDateTime &end) {
        // The dates go into the selected event before open(), so that the form is built from them.
        // Each call sets both, so earlier calls leave nothing behind that matters.
        Event::selectedEvent()->startDate = start;
        Event::selectedEvent()->endDate = end;
        open();
        tap("Start");
        EXPECT_TRUE(sees("Day"));
        return dayWheel().items().size();
    }

    TestEvent test;
    std::shared_ptr<KVQScheduleItemViewController> editor;
    int saves = 0;
};

TEST(ScheduleItemForm, StartsAtTheNextQuarterHourOfTheEventsClocksWithinItsDays) {
    // Both events run from 1 to 3 May 2016; the times are read on their own clocks.
    struct Case {
        // The present moment is given with its UTC offset, the expected start as the event's own
        // clocks show it.
        const char *zone;
        const char *now;
        const char *start;
    };
    int cases = 0;
    for (const auto &[zone, now, start] : {
             // Seconds are kept while the minutes move up to the next quarter: 14:07:20 gives
             // 14:15:20. A time already on a quarter moves a whole one further, so 14:00:30 gives
             // 14:15:30, and 23:50 runs over into the next day. On the first day nine o'clock is
             // the earliest start, so 07:10 gives 09:00.
             Case{"America/Los_Angeles", "2016-05-02T14:07:20-07:00", "2016-05-02 14:15:20"},
             Case{"America/Los_Angeles", "2016-05-02T14:00:30-07:00", "2016-05-02 14:15:30"},
             Case{"America/Los_Angeles", "2016-05-02T23:35:00-07:00", "2016-05-02 23:45"},
             Case{"America/Los_Angeles", "2016-05-02T23:50:00-07:00", "2016-05-03 00:00"},
             Case{"Europe/Copenhagen", "2016-05-01T23:50:00+02:00", "2016-05-02 00:00"},
             Case{"America/Los_Angeles", "2016-05-01T07:10:00-07:00", "2016-05-01 09:00"},
             // Before the event, nine in the morning of its first day, also east and west of UTC.
             Case{"America/Los_Angeles", "2016-04-20T10:00:00-07:00", "2016-05-01 09:00"},
             Case{"Europe/Copenhagen", "2016-04-20T10:00:00+02:00", "2016-05-01 09:00"},
             Case{"Pacific/Auckland", "2016-04-20T10:00:00+12:00", "2016-05-01 09:00"},
             // From the last day on, the midnight that begins it.
             Case{"Europe/Copenhagen", "2016-05-03T14:07:00+02:00", "2016-05-03 00:00"},
             Case{"Europe/Copenhagen", "2016-06-01T09:00:00+02:00", "2016-05-03 00:00"},
         }) {
        // defaultDate() takes no arguments, so its answer hangs on this event and the clock below.
        // Both last for one pass of the loop, and each event gets its own oid.
        const TestEvent test({{"oid", u"event-%1"_s.arg(++cases)}, {"time_zone", zone}});
        const FakeClock clock(instant(now));
        EXPECT_EQ(KVQDateHelper::convertToLocal(KVQScheduleItemFormBuilder::defaultDate()), dateAt(start))
            << zone << " at " << now;
    }
}

TEST_F(ScheduleItemEditorTest, MovingTheStartCarriesTheEndAndStoresEventTime) {
    // The device is set to a far-off zone so that any use of its clock, instead of the event's,
    // would show up in the stored times.
    Clock::setDeviceZone(QTimeZone("Asia/Tokyo"));
    open(addLunch());
    tap("Start");
    ASSERT_TRUE(sees("Hour"));
    tap("Hour");
    // Three presses move the hour from 10 to 13. The end must follow by the same three hours, from
    // 11:30 to 14:30, which keeps the 90 minutes.
    for (int hour = 10; hour < 13; ++hour)
        press(Qt::Key_Down);
    saveScreenshot("schedule-item-editor");
    tap("Done");
    EXPECT_EQ(test.column("SELECT start_datetime || ' to ' || end_datetime FROM schedule_items"),
              QStringList{"2016-05-02 13:00:00.000 to 2016-05-02 14:30:00.000"});
    EXPECT_EQ(saves, 1);
}

// An end a century on, or an organiser's "no end", offers no more days than the schedule does.
TEST_F(ScheduleItemEditorTest, AnEventThatEndsACenturyOnOffersABoundedWheelOfDays) {
    for (const QDate last : {QDate(2100, 5, 1), QDate(9999, 12, 31)}) {
        SCOPED_TRACE(last.toString(Qt::ISODate).toStdString());
        const qsizetype days = daysOffered(QDateTime(QDate(2010, 5, 1), QTime(0, 0), QTimeZone::utc()),
                                           QDateTime(last, QTime(0, 0), QTimeZone::utc()));
        // Both spans are far longer than this; the first alone covers 32,872 days. The lower bound
        // shows that a long event still gets a long wheel, the upper one that its length is
        // capped.
        EXPECT_GT(days, 1000);
        EXPECT_LE(days, Event::kMostDaysOffered + 1);
    }
}

// An end that comes before the start leaves the wheel the first day alone, as the schedule does.
TEST_F(ScheduleItemEditorTest, AnEndThatComesFirstOffersTheFirstDayAlone) {
    const QDateTime start(QDate(2016, 5, 1), QTime(0, 0), QTimeZone::utc());
    // An event that starts and ends at the same moment serves as the measure for a single day. The
    // two calls may run in either order, as each sets its own dates.
    EXPECT_EQ(daysOffered(start, start.addDays(-3)), daysOffered(start, start));
}

TEST_F(ScheduleItemEditorTest, AMeetingOpenedAgainShowsTheStartOfItsTitle) {
    const auto lunch = addLunch();
    // The long title is set on the object alone and not saved, so the form has to read it from the
    // item it is given.
    lunch->name = u"Lunch with the speakers of the morning's panel on open data, in the atrium"_s;
    open(lunch);
    EXPECT_EQ(editor->form().activityName->cursorPosition(), 0);
    saveScreenshot("schedule-item-long-title");
}

TEST_F(ScheduleItemEditorTest, ATitleTypedAndLeftShowsItsStart) {
    open();
    type("Title", "Onboarding new engineers into a very large codebase");
    // Tapping another field takes the focus from the title. Typing leaves the cursor at the end of
    // the text, so position 0 shows that leaving the field moved it back.
    tap(editor->form().location);
    EXPECT_EQ(editor->form().activityName->cursorPosition(), 0);
    saveScreenshot("schedule-item-title-left");
}

TEST_F(ScheduleItemEditorTest, OffersOnlyRemindersAheadAndRefusesABlankTitle) {
    // The time is frozen before the form opens, because the reminders on offer depend on how far
    // ahead the start still is.
    Clock::freeze(dateAt("2016-05-02 16:40"));
    const auto lunch = addLunch();
    open(lunch);
    EXPECT_EQ(editor->form().reminder->items().size(), 3);
    type("Title", "  ");
    tap("Done");
    EXPECT_TRUE(promptTexts().contains("Please choose a title"));
    // A refused title must not reach the item: the object keeps its old name and no creation
    // signal is sent.
    EXPECT_EQ(lunch->name, "Lunch");
    EXPECT_EQ(saves, 0);
}

TEST_F(ScheduleItemEditorTest, AFailedSaveIsNotReportedAsDone) {
    open();
    type("Title", "Coffee");
    // While this trigger exists, every insert into schedule_items fails. column() is used here
    // just to run the statement.
    test.column("CREATE TRIGGER full BEFORE INSERT ON schedule_items BEGIN SELECT RAISE(FAIL, 'full'); END");
    tap("Done");
    EXPECT_TRUE(promptTexts().contains("The activity could not be saved. Please try again."));
    answer("OK");
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(editor->form().activityName->text(), "Coffee");
    test.column("DROP TRIGGER full");
    // The same form is used again without retyping, so the failed attempt must have left it open
    // and ready to save.
    tap("Done");
    EXPECT_EQ(test.column("SELECT name FROM schedule_items"), QStringList{"Coffee"});
}

TEST_F(ScheduleItemEditorTest, AMeetingWhoseInviteesFailToSaveStaysOpenStoresNothingAndSavesBothOnTheNextTry) {
    const auto page = std::make_shared<ViewController>();
    showInStack(page);
    bool isComplete = false;
    // The PushedMeetingEditor is a temporary that is gone when this statement ends, so the open
    // editor and the callback have to work without it. The callback writes to a local variable,
    // which must still exist when it runs.
    PushedMeetingEditor().editNewMeeting(test.add<Attendee>({{"oid", "g"}, {"ident", "grace"}}),
                                         LFMeetingDefaultSchedule(*test.event), page.get(), [&] { isComplete = true; });
    type("Title", "Coffee");
    // RAISE(FAIL) stops the insert but does not roll back earlier statements of a transaction. The
    // count of 0 below therefore means that the item itself was undone or never written.
    test.column("CREATE TRIGGER full BEFORE INSERT ON schedule_item_invitees BEGIN SELECT RAISE(FAIL, 'full'); END");
    tap("Done");
    EXPECT_TRUE(promptTexts().contains("The invitees could not be saved. Please try again."));
    answer("OK");
    EXPECT_TRUE(sees("Coffee"));
    EXPECT_FALSE(isComplete);
    EXPECT_EQ(test.column("SELECT count(*) FROM schedule_items"), QStringList{"0"}) << "a Cancel would leave it";

    test.column("DROP TRIGGER full");
    tap("Done");
    EXPECT_TRUE(waitUntil([&] { return isComplete; }));
    // Exactly one item after two attempts: the retry must not add to anything left by the first.
    EXPECT_EQ(test.column("SELECT count(*) FROM schedule_items"), QStringList{"1"});
    EXPECT_EQ(test.column("SELECT ident FROM schedule_item_invitees"), QStringList{"grace"});
}

// Like the title and the place, the description is a line of text with a placeholder, not a labelled value.
TEST_F(ScheduleItemEditorTest, TheDescriptionRowShowsItsPlaceholderUntilANoteIsWritten) {
    open();
    const Label *line = editor->form().note->titleLabel();
    EXPECT_EQ(line->text(), "Description");
    EXPECT_EQ(line->textColor(), style::kPlaceholder);
    tap("Description");
    NavigationController *stack = editor->navigationController();
    // The new screen can be on top before its transition has ended, so both conditions are awaited
    // before anything on it is used.
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() != editor && !stack->isTransitioning(); }));
    auto *text = stack->topViewController()->view()->findChild<TextView *>();
    ASSERT_TRUE(text);
    QTest::keyClicks(text, u"Bring the slides"_s);
    // The back arrow alone must carry the text to the form's row; nothing is saved with Done here.
    // The label pointer taken at the start is read again afterwards, so the row has to update the
    // same label.
    stack->topViewController()->navigationItem().leftBarButtonItem()->trigger();
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() == editor && !stack->isTransitioning(); }));
    EXPECT_EQ(line->text(), "Bring the slides");
    EXPECT_EQ(line->textColor(), style::kText);
    saveScreenshot("schedule-item-with-note");
}

// The description's own back arrow follows the bar's text colour on a phone; a tablet's popover keeps the system blue.
TEST_F(ScheduleItemEditorTest, TheDescriptionsBackArrowTakesTheBarsTextColourOnAPhone) {
    open();
    tap("Description");
    NavigationController *stack = editor->navigationController();
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() != editor && !stack->isTransitioning(); }));
    const ViewControllerPtr notes = stack->topViewController();
    EXPECT_EQ(notes->title(), "Description");
    const BarButtonItemPtr back = notes->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tintColor(), themeColor(themeKey::kNavBarText));
    // The theme changes while the arrow is on screen, so the same button object must take the new
    // colour without the screen being opened again.
    applyTheme({{"nav_bar_text", "10,20,30"}});
    EXPECT_EQ(back->tintColor(), QColor(10, 20, 30));
    saveScreenshot("schedule-item-description");
    back->trigger();
    EXPECT_TRUE(waitUntil([&] { return stack->topViewController() == editor && !stack->isTransitioning(); }));
}

TEST_F(ScheduleItemEditorTest, TheDescriptionsBackArrowStaysSystemBlueOnATablet) {
    useTablet();
    open();
    tap("Description");
    NavigationController *stack = editor->navigationController();
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() != editor && !stack->isTransitioning(); }));
    // The same theme change that recolours the arrow on a phone has to leave it alone here.
    applyTheme({{"nav_bar_text", "10,20,30"}});
    const BarButtonItemPtr back = stack->topViewController()->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->tintColor(), QColor(0, 122, 255));
    saveScreenshot("schedule-item-description-tablet");
}

TEST_F(ScheduleItemEditorTest, EscapeUnderItsAlertAnswersTheAlertAloneOnPhoneAndTablet) {
    // The phone has to come first, since the loop switches to a tablet and doesn't switch back.
    for (const bool isTablet : {false, true}) {
        if (isTablet)
            useTablet();
        const auto schedule = openSchedule();
        KVQScheduleItemEditorPresenter presenter(*schedule, {});
        presenter.present({}, schedule->view());
        tap("Invitees");
        ASSERT_TRUE(promptTexts().contains("Unable to add Invitees"));
        // Going back once must close the alert and stop there, which is why the form's title is
        // looked for afterwards.
        goBack();
        EXPECT_TRUE(waitUntil([&] { return !isPromptShown(); }));
        settle();
        EXPECT_TRUE(sees("Add Activity")) << (isTablet ? "tablet" : "phone");
    }
}

TEST_F(ScheduleItemEditorTest, AnAlertStillWaitingItsTurnWhenTheFormClosesIsNotShownOverTheScreenBeneath) {
    // Time moves only when the test advances it, so the queue's pause cannot run out while the
    // form is still open.
    FakeClock clock;
    const auto schedule = openSchedule();
    KVQScheduleItemEditorPresenter presenter(*schedule, {});
    // As a guest comes in: through an alert answered just before, so that the next one waits out the queue's pause.
    KVQPopup("You are not logged in", {});
    answer("OK");
    presenter.present({}, schedule->view());
    tap("Invitees");
    settle();
    ASSERT_FALSE(isPromptShown());
    goBack();
    // With the form closed, the pause is given time to pass. An alert still in the queue would now
    // come up over the schedule.
    clock.advance(Seconds(1));
    settle();
    EXPECT_FALSE(visibleTexts().contains("Add Activity"));
    EXPECT_FALSE(isPromptShown()) << visibleTexts().join(u" | ").toStdString();
}

// An editor that is closed while it comes in is gone once that is over, and one that is turned with its wheels of days
// out stays up beside its button until its own Cancel closes it, once.
TEST_F(ScheduleItemEditorTest, AnEditorClosedAsItComesInOrTurnedWithItsWheelsOutClosesOnce) {
    for (const bool isTablet : {false, true}) {
        SCOPED_TRACE(isTablet ? "tablet" : "phone");
        if (isTablet)
            useTablet();
        const auto schedule = openSchedule();
        auto *button = new QWidget;
        button->setFixedSize(44, 44);
        qh::column({button, stretch()}).into(schedule->view());
        settle();
        KVQScheduleItemEditorPresenter presenter(*schedule, {});
        int closed = 0;
        presenter.setPopoverClosedHandler([&] { ++closed; });
        if (!isTablet) {
            // Animations are on for this branch alone and move by hand: the first 50 milliseconds
            // leave the editor on its way in, where it is popped, and the later 600 let the
            // movement finish.
            SteppedAnimations frames;
            Animation::setEnabled(true);
            presenter.present({}, button);
            settle();
            frames.step(50);
            // A weak pointer, so that the test itself doesn't keep the editor alive. It expires
            // once the last owner has let go, which is the proof that the closed editor is gone.
            const std::weak_ptr<ViewController> editor = schedule->navigationController()->topViewController();
            schedule->navigationController()->popViewController(true);
            settle();
            frames.step(600);
            settle();
            Animation::setEnabled(false);
            EXPECT_TRUE(waitUntil([&] { return editor.expired(); })) << visibleTexts().join(u" | ").toStdString();
            EXPECT_EQ(schedule->navigationController()->topViewController(), schedule);
            // The steps below concern the popover and its closed handler, so the phone's pass ends
            // here.
            continue;
        }
        presenter.present({}, button);
        tap("Start");
        ASSERT_TRUE(sees("Day"));
        // Swapping width and height stands for a turn: a window of 800 by 1200 becomes 1200 by
        // 800. The same call at the end of the pass swaps them back.
        window().resize(window().height(), window().width());
        settle();
        EXPECT_TRUE(presenter.isShowingPopover());
        EXPECT_TRUE(sees("Day")) << "a turn leaves the editor up as it was";
        EXPECT_EQ(closed, 0);
        tap("Cancel");
        EXPECT_TRUE(waitUntil([&] { return closed == 1 && !presenter.isShowingPopover(); }));
        settle();
        // The wait above ends as soon as the count reaches 1. Checking again after settle() would
        // catch a second report of the same closing.
        EXPECT_EQ(closed, 1);
        window().resize(window().height(), window().width());
    }
}

TEST_F(ScheduleItemEditorTest, DeletesOnceConfirmed) {
    open(addLunch());
    tap("Delete");
    // Tapping Delete just asks the question, so the item must still be there until OK is answered.
    EXPECT_EQ(ScheduleItem::numberOfScheduleItems(), 1);
    answer("OK");
    EXPECT_TRUE(waitUntil([] { return ScheduleItem::numberOfScheduleItems() == 0; }));
}

TEST_F(ScheduleItemEditorTest, AMeetingIsSavedWithItsInvitee) {
    const auto page = std::make_shared<ViewController>();
    showInStack(page);
    bool isComplete = false;
    PushedMeetingEditor().editNewMeeting(test.add<Attendee>({{"oid", "g"}, {"ident", "grace"}}),
                                         LFMeetingDefaultSchedule(*test.event), page.get(), [&] { isComplete = true; });
    type("Title", "Coffee");
    tap("Done");
    EXPECT_TRUE(waitUntil([&] { return isComplete; }));
    // The join keeps an invitee only if its schedule_item_oid matches a stored item, so this
    // checks the link between the two rows as well as the name.
    EXPECT_EQ(
        test.column("SELECT ident FROM schedule_item_invitees JOIN schedule_items s ON s.oid = schedule_item_oid"),
        QStringList{"grace"});
}

TEST_F(ScheduleItemEditorTest, DeletingRemovesTheReminderAndLeavesATombstoneOnlyForASyncedItem) {
    const EventServices services;
    // The item that was never synced goes first, as the other leaves a row in deleted_items that
    // would spoil its count of 0. Both passes can use the oids i1 and r1 because the first one
    // deletes its item and reminder.
    for (const bool isSynced : {false, true}) {
        const auto lunch = addLunch();
        if (isSynced)
            lunch->lastSync = dateAt("2016-04-01 10:00");
        // Saved again so that the sync date, so far set on the object alone, is in the database
        // before the item is deleted.
        ASSERT_TRUE(lunch->saveInDatabaseQueue(test.database));
        test.insert("reminders", {{"oid", "r1"}, {"entity_table_name", "schedule_items"}, {"entity_record_oid", "i1"}});
        open(lunch);
        tap("Delete");
        answer("OK");
        EXPECT_TRUE(waitUntil([] { return ScheduleItem::numberOfScheduleItems() == 0; })) << isSynced;
        EXPECT_EQ(test.column("SELECT count(*) FROM reminders"), QStringList{"0"}) << isSynced;
        EXPECT_EQ(test.column("SELECT count(*) FROM deleted_items WHERE entity_record_oid = 'i1'"),
                  QStringList{isSynced ? "1" : "0"});
    }
}

} // namespace
} // namespace qh::test
