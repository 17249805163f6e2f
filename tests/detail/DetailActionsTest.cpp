/*
 * Runs the detail page's actions against a test event with a real database, and checks what each
 * leaves in the tables, the telemetry and the prompts. Most tests show an action bar, tap a button
 * by its title, answer the prompt that follows and then read the rows back. Others perform a
 * single action or helper directly, where the completion callback or the error is what matters.
 * Ports such as the camera, mail and sharing composer are replaced by small recorders, installed
 * before the action that uses them.
 */
#include "detail/actions/AttendeeActions.h"
#include "detail/actions/LFDetailActionBarCell.h"
#include "detail/actions/LFDetailActionBarViewModel.h"
#include "detail/actions/LFMeetingDefaultSchedule.h"
#include "detail/actions/ScheduleActions.h"
#include "detail/actions/SharingActions.h"
#include "detail/reminders/KVQReminderActionSheet.h"
#include "detail/reminders/KVQReminderHelper.h"
#include "kit/controls/Button.h"
#include "model/people/Attendee.h"
#include "model/schedule/Activity.h"
#include "model/schedule/EventTime.h"
#include "model/users/EntityPolicy.h"
#include "platform/LocalNotifications.h"
#include "platform/MailDrafts.h"
#include "platform/Port.h"
#include "support/events/EventServices.h"
#include "support/foundation/FeatureFlags.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

using Type = DetailActionType;

struct CountingRunner : ProcessRunner {
    // The comparison adds 0 or 1, so other processes pass through uncounted. The counter is
    // atomic, so a call from a worker thread can be counted while the test reads it.
    void runProcess(const QString &identifier) override { upSyncs += identifier == kKVQUpSyncOperation; }
    std::atomic<int> upSyncs = 0;
};

struct CountingGame : GameActions {
    void actionOccured(GameTrigger trigger, const Event::Ptr &) override { adds += trigger == GameTrigger::AddSession; }
    std::atomic<int> adds = 0;
};

struct RecordingMailProgram : MailProgram {
    bool canSendMail() override { return true; }
    MaybeError openDraft(const MailDraft &draft) override {
        drafts.append(draft);
        return {};
    }
    QList<MailDraft> drafts;
};

struct SmilingCamera : Camera {
    // Answers within the call itself, with a picture that is not null and access granted, so the
    // photo action goes straight on to its post.
    void takePicture(ViewController *, std::function<void(const QImage &, Access)> completion) override {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        completion(picture, Access::Granted);
    }
};

/// Stays open until told how it was left.
struct HeldComposer : SharingComposer {
    void compose(const EntityPtr &, ShareType, const QImage &photo, ViewController *,
                 std::function<void(const Outcome &)> completion) override {
        photos.append(photo);
        // Keeping the completion instead of calling it leaves the post open. The test ends it by
        // calling close with an outcome, which is valid only after compose has run.
        close = std::move(completion);
    }
    QList<QImage> photos;
    std::function<void(const Outcome &)> close;
};

class DetailActionsTest : public NavigationTest {
protected:
    // The name holds an ampersand and angle brackets so that the mail test can see them escaped. A
    // null parent makes a top-level session; the start lies far ahead, so reminders before it are
    // still to come unless a test sets the clock.
    Activity::Ptr addSession(const QString &oid, const Value &parentOid = {}) {
        return test.add<Activity>({{"oid", oid},
                                   {"name", "Q&A <live>"},
                                   {"parent_activity_oid", parentOid},
                                   {"start_datetime", "2099-05-01T10:00:00Z"},
                                   {"end_datetime", "2099-05-01T11:00:00Z"}});
    }

    void showBar(const EntityPtr &entity, const DetailActionTypes &types) {
        const auto bar = std::make_shared<LFDetailActionBarViewModel>(test.event, entity);
        bar->refreshActionsWithTypes(types);
        auto *cell = new LFDetailActionBarCell;
        cell->configure(bar, {}, window().width());
        showView(qh::column({cell, stretch()}).toWidget());
    }

    QStringList entityOidsIn(const QString &table) const {
        return test.column("SELECT entity_record_oid FROM " + table + " ORDER BY 1");
    }

    // Members are initialised in the order they are declared, and the sessions at the end are
    // inserted through this event, so it has to stay above them.
    TestEvent test{{{"features", "external_sharing,attendee_messaging,attendee_appointments"}}};
    EventServices services;
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    CountingRunner &runner = installPort<ProcessRunner, CountingRunner>();
    Activity::Ptr session = addSession("s");
    // Two children under one parent, so that a choice of the full session (s, s1, s2) differs from
    // the subsession alone (s1) in the rows it writes.
    Activity::Ptr subsession = addSession("s1", "s");
    Activity::Ptr sibling = addSession("s2", "s");
};

TEST_F(DetailActionsTest, AddingASessionCoversItsSubsessionsAndIsReportedOnce) {
    auto &game = installPort<GameActions, CountingGame>();
    showBar(session, {Type::Note, Type::Reminder, Type::AddToSchedule, Type::ActivityBookmark, Type::Photo});
    tap("Add");
    // Nobody is signed in here, and the add goes on only once this prompt is answered.
    answer("Continue");
    ASSERT_TRUE(sees("Added"));
    saveScreenshot("action-bar");

    EXPECT_EQ(entityOidsIn("schedule_items"), (QStringList{"s", "s1", "s2"}));
    ASSERT_EQ(telemetry.metricsNamed("event_schedule_item").size(), 1);
    const Value metric = telemetry.lastMetric("event_schedule_item");
    EXPECT_EQ(metric["action"], "created");
    EXPECT_EQ(metric["context"], "schedule_view");
    EXPECT_EQ(metric["invitees"], 0);
    EXPECT_EQ(runner.upSyncs, 1);

    // The add's background work has to end before the button is tapped again, so that the counts
    // below belong to a finished add followed by a removal. The removal must not raise the game
    // count, which stays at 1.
    ASSERT_TRUE(waitForWorkers(30s));
    settle();
    tap("Added");
    ASSERT_TRUE(sees("Add"));
    EXPECT_TRUE(entityOidsIn("schedule_items").isEmpty());
    EXPECT_EQ(telemetry.lastMetric("event_schedule_item")["action"], "canceled");
    EXPECT_EQ(game.adds, 1);
}

TEST_F(DetailActionsTest, ARulesMaximumStopsTheAdd) {
    test.signIn();
    setFeatureFlag("Session Rules", true);
    // One rule with a maximum of 1 covers both s and other. With other already on the schedule,
    // adding s would make two, so the add stops at the prompt and the table keeps its single row.
    test.insert("entity_policies", {"oid", "policy_type", "parameters"},
                {{"rule", kEntityPolicyAssociated, R"({"maximum":1})"}});
    test.insert("entity_policy_memberships", {"oid", "entity_policy_oid", "entity_type", "entity_oid"},
                {{"m1", "rule", "activities", "s"}, {"m2", "rule", "activities", "other"}});
    addSession("other")->addToScheduleInDatabaseQueue(test.database);

    showBar(session, {Type::AddToSchedule});
    tap("Add");
    EXPECT_TRUE(promptTexts().contains("Maximum Reached"));
    EXPECT_EQ(entityOidsIn("schedule_items"), QStringList{"other"});
}

TEST_F(DetailActionsTest, ASubsessionAsksWhetherTheWholeSessionIsMeant) {
    useTablet();
    test.signIn();
    showBar(subsession, {Type::AddToSchedule, Type::ActivityBookmark});
    tap("Add");
    answer("Subsession Only");
    ASSERT_TRUE(sees("Added"));
    EXPECT_EQ(entityOidsIn("schedule_items"), QStringList{"s1"});

    // With s2 bookmarked beforehand through the model, choosing the full session ends with three
    // rows but only two creation metrics.
    test.database.inDatabase([&](KVQDatabase &db) { sibling->setBookmark(true, db); });
    tap("Bookmark");
    answer("Full Session");
    ASSERT_TRUE(sees("Bookmarked"));
    saveScreenshot("action-bar-tablet");
    EXPECT_EQ(entityOidsIn("bookmarks"), (QStringList{"s", "s1", "s2"}));
    EXPECT_EQ(telemetry.metricsNamed("event_bookmark_created").size(), 2);
}

// On a tablet each question about a session stands beside its button: a turn while it is up shows it again there, still
// unanswered, and it is answered once; one whose button has gone by then stays up, and is answered once too.
TEST_F(DetailActionsTest, ATurnIsNoAnswerToAQuestionAboutASession) {
    useTablet();
    test.signIn();
    const struct {
        Type type;
        EntityPtr entity;
        const char *title;
        const char *choice;
        const char *table;
    } questions[] = {
        {Type::Reminder, session, "Set Reminder", "15 minutes before", "reminders"},
        {Type::AddToSchedule, subsession, "Add full session or subsession to your schedule:", "Subsession Only",
         "schedule_items"},
        {Type::ActivityBookmark, subsession, "Bookmark full session or subsession:", "Subsession Only", "bookmarks"},
    };
    const auto turn = [&] {
        // Swapping width and height is the turn, so a second turn brings the window back to its
        // first shape.
        window().resize(window().height(), window().width());
        settle();
    };
    for (const bool buttonGoes : {false, true}) {
        for (const auto &question : questions) {
            SCOPED_TRACE(std::string(question.title) + (buttonGoes ? ", its button gone" : ""));
            // Tracked by a guarded pointer because half of the passes delete the button while its
            // question is still up; the pointer then reads as null instead of dangling.
            QPointer<Button> button = new Button(u"Here"_s);
            showView(qh::column({button.data(), stretch()}).toWidget());
            int finished = 0;
            LFDetailAction::detailActionWithType(question.type, question.entity, test.event, nullptr)
                ->performFromView(button, [&] { ++finished; });
            ASSERT_EQ(promptTexts().value(0), question.title);
            // Remembers which widget is the sheet. After a turn a different widget means that the
            // question was shown again beside its button; the same widget means that it merely
            // stayed up, as it must once the button is gone.
            const QPointer<QWidget> card = find("action_sheet");
            if (buttonGoes)
                delete button.data();
            turn();
            ASSERT_TRUE(isPromptShown());
            EXPECT_EQ(find("action_sheet") == card, buttonGoes) << "shown again only beside a button";
            turn();
            settle();
            EXPECT_EQ(finished, 0) << "a turn is no answer";
            EXPECT_TRUE(entityOidsIn(question.table).isEmpty());

            answer(question.choice);
            EXPECT_TRUE(waitUntil([&] { return finished == 1; }));
            // Turning once more after the answer shows that the question does not come back and
            // that the completion is not called a second time.
            turn();
            EXPECT_FALSE(isPromptShown());
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(entityOidsIn(question.table), QStringList{question.entity->oid.value_or(QString())});
            // Each question is asked in both passes, so its row is removed here; otherwise the
            // check for an empty table would fail the second time round.
            execute(test.database, u"DELETE FROM "_s + question.table);
        }
    }
}

TEST_F(DetailActionsTest, GoingToLogInWritesNoBookmarkAndLeavesTheButtonUsable) {
    showBar(session, {Type::ActivityBookmark});
    tap("Bookmark");
    answer("Log In");
    settle();
    EXPECT_TRUE(entityOidsIn("bookmarks").isEmpty());
    // The second tap gets no answer from the test, so the bookmark has to follow without another
    // prompt.
    tap("Bookmark");
    EXPECT_TRUE(sees("Bookmarked"));
}

TEST_F(DetailActionsTest, GoingToLogInFromTheSchedulePromptFailsItsStepAsTheScheduleDoes) {
    window();
    // Two layers: the outer optional tells whether the step has finished, the inner one whether it
    // finished with an error. Waiting on the outer layer alone lets the same check serve for
    // failure and for success.
    std::optional<MaybeError> outcome;
    LFDetailActionAddToSchedule::loginPromptTask()->execute(
        {}, [&](const Value &, const MaybeError &error) { outcome = error; });
    answer("Log In");
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(*outcome);
    EXPECT_TRUE((*outcome)->is(u"Schedule"_s, 100));

    // The prompt is asked for once a run; after that the step goes on at once.
    outcome.reset();
    LFDetailActionAddToSchedule::loginPromptTask()->execute(
        {}, [&](const Value &, const MaybeError &error) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
}

TEST_F(DetailActionsTest, AReminderIsSetMovedAndRemovedInOneRow) {
    showBar(session, {Type::Reminder});
    // Does one whole round, checking the sheet's title on the way, and returns the oids of the
    // stored reminders. Equal lists before and after a move therefore mean that the row was
    // updated and not replaced.
    const auto choose = [&](const QString &title, const QString &choice) {
        tap("Reminder");
        EXPECT_EQ(promptTexts().value(0), title);
        answer(choice);
        settle();
        return test.column("SELECT oid FROM reminders");
    };
    const QStringList rows = choose("Set Reminder", "15 minutes before");
    ASSERT_EQ(rows.size(), 1);
    // The offset is in seconds relative to the start and negative before it: 15 minutes is 15 * 60
    // = 900, hence -900.
    EXPECT_EQ(Reminder::reminderWithEntityRecordOid("s", test.database)->offset(), -900);
    EXPECT_EQ(choose("Edit - 15 minutes before", "1 hour before"), rows);
    EXPECT_TRUE(choose("Edit - 1 hour before", "No reminder").isEmpty());

    // With 64 local notifications already scheduled, one more reminder is refused: a warning
    // appears and no row is written.
    for (int count = 0; count < 64; ++count)
        localNotifications().schedule({dateAt("2099-01-01 10:00"), QString::number(count)});
    EXPECT_TRUE(choose("Set Reminder", "5 minutes before").isEmpty());
    EXPECT_TRUE(promptTexts().contains("Warning"));
}

TEST_F(DetailActionsTest, RemindersInThePastAreNeitherListedNorAccepted) {
    // 15 minutes before the session starts in Los Angeles.
    const FakeClock clock(instantOfEventTime(*session->startDatetime).addSecs(-900));
    EXPECT_EQ(KVQReminderHelper::offsetStringsForRemindable(*session), QStringList{"5 minutes before"});

    window();
    // The choice is refused after it is made: the callback, if it is called, must get no reminder,
    // and the table stays empty.
    std::make_shared<KVQReminderActionSheet>(session, [](const auto &reminder) { EXPECT_FALSE(reminder); })->show();
    answer("15 minutes before");
    EXPECT_TRUE(seesTextContaining("You cannot schedule a reminder"));
    EXPECT_TRUE(entityOidsIn("reminders").isEmpty());

    // Pairs of seconds from the start and the expected choice. Zero and positive intervals give 0,
    // and a boundary belongs to the nearer choice: -300 gives 1, but one second further, -301,
    // gives 2.
    for (const auto &[interval, offset] : {std::pair{120, 0}, {0, 0}, {-300, 1}, {-301, 2}, {-1800, 3}, {-7200, 4}})
        EXPECT_EQ(KVQReminderHelper::reminderOffsetForTimeInterval(interval), offset) << interval;
}

TEST_F(DetailActionsTest, TheSharedMailEscapesWhatTheOrganiserWrote) {
    auto &mail = installPort<MailProgram, RecordingMailProgram>();
    // The quote and brackets would close the link's attribute if they were copied as they are. The
    // expected text has them as entities, both in the address, built as base plus /activity/s, and
    // in the session's name.
    test.setSetting("baseShareUrl", "https://e.example/\"><b");
    window();
    LFDetailAction::detailActionWithType(Type::Share, session, test.event, nullptr)->performFromView(nullptr);
    answer("Email");
    ASSERT_TRUE(waitUntil([&] { return !mail.drafts.isEmpty(); }));
    EXPECT_TRUE(mail.drafts[0].message->contains(
        "<a href=\"https://e.example/&quot;&gt;&lt;b/activity/s\">Q&amp;A &lt;live&gt;</a>"));
    EXPECT_EQ(telemetry.lastMetric("event_social_action")["entity_oid"], "s");
}

TEST_F(DetailActionsTest, APhotoTapIsOverWhenTheCameraClosesAndAgainWhenItsPostIs) {
    test.signIn();
    installPort<Camera, SmilingCamera>();
    auto &composer = installPort<SharingComposer, HeldComposer>();
    const NoticeRecorder uploads({kDetailActionPhotoDidUploadPhoto});
    int finished = 0;
    window();
    // The completion runs twice for one tap: first when the camera has delivered its picture, with
    // the composer still open, and again when the composer is closed. A caller must not take the
    // first call for the end of the post.
    LFDetailAction::detailActionWithType(Type::Photo, session, test.event, nullptr)->performFromView(nullptr, [&] {
        ++finished;
    });
    ASSERT_TRUE(waitUntil([&] { return finished == 1; }));
    ASSERT_EQ(composer.photos.size(), 1);
    EXPECT_FALSE(composer.photos[0].isNull());

    composer.close({.didShare = true});
    EXPECT_TRUE(waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(uploads.count(), 1);
}

TEST_F(DetailActionsTest, AnAttendeesActionsDependOnWhoTheyAre) {
    test.signIn();
    // An accepted contact that came from a scan. The attendee linked to it loses the Message
    // action that an unconnected one has, but keeps AddContact, which the bar then shows as
    // Connected.
    test.insert("contacts", {{"oid", "c1"}, {"source", "scan"}, {"status", "accepted"}});
    const auto scanned = test.add<Attendee>({{"oid", "scanned"}, {"ident", "i1"}, {"contact_id", "c1"}});
    const auto typesOf = [&](const Attendee::Ptr &attendee) {
        return LFAttendeeActionSet::assembleActionTypesForAttendee(*attendee, *test.event);
    };
    EXPECT_EQ(typesOf(test.add<Attendee>({{"oid", "other"}, {"ident", "i2"}})),
              (DetailActionTypes{Type::Note, Type::Message, Type::AddContact, Type::MeetingInvite}));
    // The signed-in user's own ident leaves nothing but the note.
    EXPECT_EQ(typesOf(test.add<Attendee>({{"oid", "me"}, {"ident", kTestUserIdent}})), DetailActionTypes{Type::Note});
    EXPECT_EQ(typesOf(scanned), (DetailActionTypes{Type::Note, Type::AddContact, Type::MeetingInvite}));

    showBar(scanned, typesOf(scanned));
    EXPECT_TRUE(sees("Connected"));
}

TEST_F(DetailActionsTest, AMeetingIsProposedForTheNextQuarterHourOrTheNearestMorning) {
    // One clock serves all the cases and is set before each schedule is built. The event is in Los
    // Angeles, seven hours behind UTC in May, so 15:00Z is 8 in the morning there. A time already
    // on a quarter moves to the next one, 17:00 to 17:15, and a time after the event falls back to
    // the morning of its last day, 3 May.
    FakeClock clock;
    for (const auto &[now, start] : {std::pair{"2016-04-20T10:00:00Z", "2016-05-01T15:00:00Z"},
                                     {"2016-05-02T17:00:00Z", "2016-05-02T17:15:00Z"},
                                     {"2016-05-02T17:07:30Z", "2016-05-02T17:15:00Z"},
                                     // The afternoon of the last day, and the evening before the first.
                                     {"2016-05-03T21:50:00Z", "2016-05-03T22:00:00Z"},
                                     {"2016-05-01T02:00:00Z", "2016-05-01T15:00:00Z"},
                                     {"2016-06-01T10:00:00Z", "2016-05-03T15:00:00Z"}}) {
        clock.setNow(instant(now));
        const LFMeetingDefaultSchedule schedule(*test.event);
        EXPECT_EQ(schedule.determineStartTime(), instant(start)) << now;
        EXPECT_EQ(schedule.determineEndTime(), instant(start).addSecs(3600)) << now;
    }
}

} // namespace
} // namespace qh::test
