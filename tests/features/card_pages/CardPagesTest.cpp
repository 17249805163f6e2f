/*
 * Drives detail pages through taps and prompt answers, then checks what they leave behind:
 * database rows, change notices, metrics and the last route. The fixture registers the page's
 * route and stores the workshop before a test body runs; tests add further rows before opening the
 * page that shows them. Several tests sign in first, because scheduling and checking in ask a
 * signed-out user about logging in. Two tests near the end build card items and a cell directly,
 * without a page.
 */
#include "cards/KVQCardAccessoryResponder.h"
#include "cards/cells/KVQCardPersonViewCell.h"
#include "cards/controls/KVQRatingsView.h"
#include "cards/controls/KVQScheduleButton.h"
#include "cards/items/KVQPersonCardItem.h"
#include "features/card_pages/KVQDetailViewController.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "model/event/GameActions.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/schedule/ScheduleItem.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"

namespace qh {
namespace {

/// It is 8:00 at the event, and a workshop with two sub-sessions starts at 10:00.
class CardPagesTest : public test::NavigationTest {
protected:
    // "whole" has no parent, while "one" and "two" name it as theirs and split its two hours
    // between them. Only "whole" has a location, so a test about the hall must open that session.
    CardPagesTest() {
        routes().from("kv://detail").toViewController<KVQDetailViewController>();
        event.insert("locations", {{"oid", "hall"}, {"name", "Main Hall"}});
        event.insert("activities",
                     {"oid", "name", "start_datetime", "end_datetime", "parent_activity_oid", "location_oid"},
                     {{"whole", "Workshop", "2016-05-02T10:00:00Z", "2016-05-02T12:00:00Z", {}, "hall"},
                      {"one", "Sketching", "2016-05-02T10:00:00Z", "2016-05-02T11:00:00Z", "whole", {}},
                      {"two", "Building", "2016-05-02T11:00:00Z", "2016-05-02T12:00:00Z", "whole", {}}});
    }

    // The id goes into the address unescaped, so use plain ids.
    std::shared_ptr<KVQDetailViewController> openPage(const QString &table, const QString &oid) {
        return open<KVQDetailViewController>(u"kv://detail/?tableName=%1&oid=%2"_s.arg(table, oid));
    }
    // Sorted by id, so expected lists must be alphabetical whatever the order of adding: "debate"
    // comes before "one".
    QStringList scheduled() const { return event.column("SELECT entity_record_oid FROM schedule_items ORDER BY 1"); }
    // Fake time moves on after the answer is handled, so work it sets for up to a second later can
    // come due before the next checks.
    void answerAlert(const QString &button) {
        answer(button);
        settle();
        clock.advance(1s);
    }

    // 15:00 here is 8:00 at the event, seven hours apart, while row times are shown as written:
    // 10:00:00Z reads 10:00 AM. Compare session times with 8:00. Declared before the event, the
    // clock is already faked when the event is built.
    test::FakeClock clock{test::dateAt("2016-05-02 15:00")};
    test::TestEvent event{{{"features", "attendee_messaging"}}};
    test::TelemetryRecorder &telemetry = test::TelemetryRecorder::start();
};

TEST_F(CardPagesTest, AFullSessionIsAddedAndRemovedWithItsSubsessions) {
    event.signIn();
    openPage("activities", "one");
    EXPECT_TRUE(sees("Mon, May 2, 10:00 AM - 11:00 AM"));

    tap("Add to Schedule");
    answer("Full Session");
    ASSERT_TRUE(sees("Remove from Schedule"));
    EXPECT_EQ(scheduled(), QStringList({"one", "two", "whole"}));

    tap("Remove from Schedule");
    answer("Subsession Only");
    ASSERT_TRUE(sees("Add to Schedule"));
    EXPECT_EQ(scheduled(), QStringList({"two", "whole"}));
    // Three entries added and one canceled make four metrics: one per entry, not one per tap.
    EXPECT_EQ(telemetry.metricsNamed("event_schedule_item").size(), 4);
    EXPECT_EQ(telemetry.lastMetric("event_schedule_item")["action"], "canceled");
}

TEST_F(CardPagesTest, ASignedOutFirstAddAsksForTheFirstSubsessionAndAddsTheRestAtOnce) {
    event.insert("activities", {"oid", "name", "start_datetime", "end_datetime", "parent_activity_oid"},
                 {{"panel", "Panel", "2016-05-02T13:00:00Z", "2016-05-02T15:00:00Z", {}},
                  {"opening", "Opening", "2016-05-02T13:00:00Z", "2016-05-02T14:00:00Z", "panel"},
                  {"debate", "Debate", "2016-05-02T14:00:00Z", "2016-05-02T15:00:00Z", "panel"}});
    const test::NoticeRecorder changes{kChangeNotificationScheduleItems};
    // `first` is the sub-session held back until the answer, `scheduled` the state after it. The
    // second run starts from the first one's three entries; "debate" and "panel" join them, but
    // not "opening", since Log In leaves without adding it.
    const struct {
        const char *answer, *session, *first;
        QStringList scheduled;
    } cases[] = {{"Continue", "whole", "one", {"one", "two", "whole"}},
                 {"Log In", "panel", "opening", {"debate", "one", "panel", "two", "whole"}}};
    for (const auto &run : cases) {
        SCOPED_TRACE(run.answer);
        // The question is put once per key, so without this the second run would get no prompt.
        KVQOneTimeAction::purgeGlobalSessionKey(kOneTimeActionKeyAddToScheduleLogin);
        const QStringList before = scheduled();
        openPage("activities", run.session);
        const int changesBefore = changes.count();
        tap("Add to Schedule");
        ASSERT_TRUE(promptTexts().contains("Continue"));
        // For "Continue" this leaves "two" and "whole". For "Log In" the list has no "opening", so
        // nothing is removed and the schedule must be the same before and after the answer.
        QStringList atOnce = run.scheduled;
        atOnce.removeOne(run.first);
        EXPECT_EQ(scheduled(), atOnce) << "only the first waits for the answer";

        answerAlert(run.answer);
        // The count was taken before the tap, so the entries made at once and the answer must
        // share one notice.
        EXPECT_TRUE(test::waitUntil([&] { return changes.count() == changesBefore + 1; }));
        EXPECT_EQ(scheduled(), run.scheduled);
        EXPECT_TRUE(sees("Remove from Schedule"));
    }
    // The page to return to is a parameter inside another route, hence %3D for its equals sign.
    EXPECT_TRUE(lastRoute().contains("oid%3Dopening"))
        << "Log In returns to the first one's page " << lastRoute().toStdString();
}

// On a tablet the sub-session question stands beside the card's button: a turn shows it again there, and it is answered
// once. A page that has gone by the answer still has its session changed, and is not reloaded.
TEST_F(CardPagesTest, OnATabletATurnIsNoAnswerToTheSubsessionQuestion) {
    useTablet();
    event.signIn();
    const test::NoticeRecorder changes{kChangeNotificationScheduleItems};
    // The rounds share one database. The first leaves "one" scheduled, so the second takes "two",
    // and appending it to {"one"} keeps the sorted order of scheduled().
    for (const bool pageGoes : {false, true}) {
        SCOPED_TRACE(pageGoes ? "the page gone" : "the page in sight");
        const QString subsession = pageGoes ? u"two"_s : u"one"_s;
        const QStringList before = scheduled();
        const int changesBefore = changes.count();
        auto page = openPage("activities", subsession);
        tap("Add to Schedule");
        ASSERT_TRUE(promptTexts().contains("Subsession Only"));
        // A QPointer turns null when its widget is destroyed, so the comparison below tells a new
        // sheet from the old one even after the old one is gone.
        const QPointer<QWidget> card = find("action_sheet");
        if (pageGoes) {
            page->navigationController()->popViewController(false);
            settle();
            // The test's own reference must go too, or the controller would outlive its removal
            // from the stack.
            page.reset();
        }
        window().resize(window().height(), window().width());
        settle();
        ASSERT_TRUE(isPromptShown());
        EXPECT_EQ(find("action_sheet") != card, !pageGoes) << "shown again only beside a button";
        if (!pageGoes)
            saveScreenshot("card-subsession-question-turned");
        EXPECT_EQ(scheduled(), before) << "a turn is no answer";

        answer("Subsession Only");
        EXPECT_TRUE(test::waitUntil([&] { return changes.count() == changesBefore + 1; }));
        // The wait ends at the first notice. Settling and counting again catches a second one,
        // which a doubly handled answer would send.
        settle();
        EXPECT_EQ(scheduled(), before + QStringList{subsession});
        EXPECT_EQ(changes.count(), changesBefore + 1);
        if (!pageGoes)
            EXPECT_TRUE(sees("Remove from Schedule"));
        // Turns the tablet back, so both rounds start the same way up.
        window().resize(window().height(), window().width());
        settle();
    }
}

TEST_F(CardPagesTest, AnEntryThatCannotBeSavedIsNotCounted) {
    event.signIn();
    // column() is used here to run a statement that returns no rows. The trigger makes SQLite
    // refuse "two" alone out of the three entries the tap asks for.
    event.column("CREATE TRIGGER refuse BEFORE INSERT ON schedule_items WHEN NEW.entity_record_oid = 'two' "
                 "BEGIN SELECT RAISE(ABORT, 'full'); END");
    openPage("activities", "whole");
    tap("Add to Schedule");
    ASSERT_TRUE(sees("Remove from Schedule"));
    EXPECT_EQ(scheduled(), QStringList({"one", "whole"}));
    // The saved entries "one" and "whole" are counted, and the refused one neither counts nor
    // undoes them.
    EXPECT_EQ(telemetry.metricsNamed("event_schedule_item").size(), 2);
}

TEST_F(CardPagesTest, CheckingInNeedsASignInAndSchedulesTheSession) {
    // At 8:10, ten minutes after the fake now, the talk offers a check-in; the workshop two hours
    // away offers only adding.
    event.insert("activities", {{"oid", "talk"},
                                {"name", "Talk"},
                                {"start_datetime", "2016-05-02T08:10:00Z"},
                                {"end_datetime", "2016-05-02T09:00:00Z"}});
    openPage("activities", "talk");
    tap("Check In");
    answerAlert("Cancel");
    EXPECT_THAT(scheduled(), testing::IsEmpty());

    event.signIn();
    tap("Check In");
    // A tap on the finished state must not check in again: one entry, one metric and "1 Check-In"
    // are still expected.
    tap("Checked In!");
    settle();
    EXPECT_EQ(scheduled(), QStringList{"talk"});
    EXPECT_EQ(telemetry.metricsNamed("event_checked_in").size(), 1);
    EXPECT_TRUE(sees("1 Check-In"));
}

TEST_F(CardPagesTest, CheckingInSignedOutReturnsToTheFirstSessionThatWouldBeCheckedIn) {
    // Both start at 8:10, yet the login must return to the sub-session, although the parent's page
    // was open.
    event.insert("activities", {"oid", "name", "start_datetime", "end_datetime", "parent_activity_oid"},
                 {{"morning", "Morning", "2016-05-02T08:10:00Z", "2016-05-02T09:00:00Z", {}},
                  {"warmup", "Warm-up", "2016-05-02T08:10:00Z", "2016-05-02T08:30:00Z", "morning"}});
    openPage("activities", "morning");
    tap("Check In");
    answerAlert("Log In");
    EXPECT_TRUE(lastRoute().contains("warmup")) << lastRoute().toStdString();
    // Unlike adding to the schedule, checking in writes nothing before the login.
    EXPECT_THAT(scheduled(), testing::IsEmpty());
}

TEST_F(CardPagesTest, ABlockedUserIsToldOnlyWhereACheckInOrAChangeOfTheScheduleWouldFollow) {
    event.signIn({{"event_oids", nullptr}, {"blocked_event_oids", QStringList{event.oid}}});
    const auto page = openPage("activities", "whole");
    // The responder is called directly with states set by hand, because the page offers no
    // check-in this early. value(0) gives null on an empty list, so the test stops below if there
    // is no button.
    auto *button = findAll<KVQScheduleButton>().value(0);
    ASSERT_TRUE(button && page->persistentObjectForCardAtIndexPath({0, 0}));
    const QString told = QuillhavenStrings::RemovedAttendeeAlertMessage();

    // Hours before the start, a button that offers a check-in changes nothing, and so tells nothing.
    button->setScheduleButtonState(ScheduleButtonState::CheckIn);
    KVQCardAccessoryResponder::respondToPressedControl(*button, {0, 0}, *page);
    // Gives a late prompt time to appear, so that its absence means something.
    settle();
    EXPECT_FALSE(isPromptShown());

    button->setScheduleButtonState(ScheduleButtonState::Add);
    KVQCardAccessoryResponder::respondToPressedControl(*button, {0, 0}, *page);
    EXPECT_TRUE(test::waitUntil([&] { return promptTexts().contains(told); }));
    answerAlert("Close");
    EXPECT_THAT(scheduled(), testing::IsEmpty());
}

TEST_F(CardPagesTest, ASessionCanBeRatedAndLeadsToItsPlace) {
    event.signIn();
    openPage("activities", "whole");
    tap("4/5");
    ASSERT_TRUE(test::waitUntil([&] { return findAll<KVQRatingsView>().first()->rating() == 4; }));
    EXPECT_EQ(event.column("SELECT rating FROM ratings"), QStringList{"4"});

    // The hall's id comes from the workshop's location_oid and must reach the map's route.
    tap("Main Hall");
    EXPECT_EQ(lastRoute(), "kv://maps/?locationOid=hall");
}

TEST_F(CardPagesTest, TheFooterBookmarksAndReminds) {
    event.signIn();
    openPage("activities", "whole");
    // Looks the button up on each call, so it also works if the footer is rebuilt after a tap. A
    // missing button counts as inactive.
    const auto isActive = [&](const QString &name) {
        return find<KVQCardViewButton>(name) && find<KVQCardViewButton>(name)->isActive();
    };
    EXPECT_FALSE(isActive("cardViewButtonBookmark"));

    tap("cardViewButtonBookmark");
    EXPECT_TRUE(test::waitUntil([&] { return isActive("cardViewButtonBookmark"); }));
    EXPECT_THAT(event.column("SELECT entity_record_oid FROM bookmarks"), testing::Contains("whole"));

    tap("cardViewButtonReminder");
    answer("15 minutes before");
    EXPECT_TRUE(test::waitUntil([&] { return isActive("cardViewButtonReminder"); }));
    EXPECT_EQ(event.column("SELECT entity_record_oid FROM reminders"), QStringList{"whole"});
}

TEST_F(CardPagesTest, DeletingAPersonalEntryAnnouncesItAndClosesThePage) {
    // The entry ends on the next day, so the date must stand at both ends; a session within one
    // day shows it once.
    event.insert("schedule_items", {{"oid", "lunch"},
                                    {"name", "Lunch"},
                                    {"is_editable", 1},
                                    {"start_datetime", "2016-05-02T12:00:00Z"},
                                    {"end_datetime", "2016-05-03T13:00:00Z"}});
    const test::NoticeRecorder changes{kChangeNotificationScheduleItems};
    openPage("schedule_items", "lunch");
    EXPECT_TRUE(sees("Mon, May 2, 12:00 PM - Tue, May 3, 1:00 PM"));

    tap("Remove from Schedule");
    answerAlert("OK");
    EXPECT_TRUE(sees("Home"));
    EXPECT_TRUE(test::waitUntil([&] { return changes.count() == 1; }));
    EXPECT_THAT(scheduled(), testing::IsEmpty());
}

TEST_F(CardPagesTest, MissingAndReservedRecordsShowNoCards) {
    event.insert("organizations", {{"oid", "vip"}, {"organization_name", "Patrons Only"}});
    event.insert(
        "group_restrictions",
        {{"oid", "g"}, {"entity_table_name", "organizations"}, {"entity_record_oid", "vip"}, {"group_oid", "patrons"}});

    // The record exists but is reserved for a group, and nobody has signed in: neither its name
    // nor a card may show.
    const auto reserved = openPage("organizations", "vip");
    EXPECT_EQ(reserved->title(), "");
    EXPECT_EQ(reserved->model()->rowCount(), 0);
    openPage("organizations", "gone");
    EXPECT_TRUE(seesTextContaining("No information available"));
}

TEST_F(CardPagesTest, OrganisationAndContactPagesCountInTheGame) {
    // Keeps the triggers in order of arrival, so the one comparison at the end also proves that no
    // page fired twice.
    struct RecordingGame : GameActions {
        void actionOccured(GameTrigger trigger, const Event::Ptr &) override { triggers.append(trigger); }
        QList<GameTrigger> triggers;
    };
    auto &game = installPort<GameActions, RecordingGame>();
    event.insert("organizations", {"oid", "organization_name", "is_sponsor"},
                 {{"org", "Harbour Works", 0}, {"gold", "Lumen", 1}});
    event.add<Contact>({{"oid", "met"}, {"source", "scan"}});
    openPage("organizations", "org");
    openPage("organizations", "gold");
    openPage("contacts", "met");
    EXPECT_EQ(game.triggers,
              QList({GameTrigger::ViewOrgDetail, GameTrigger::ViewSponsorDetail, GameTrigger::ViewAttendeeProfile}));
}

TEST_F(CardPagesTest, APersonsFooterOffersWhatTheUserMayDo) {
    constexpr auto Notes = CardButtonType::Notes;
    event.signIn();
    const auto scanned = event.add<Contact>({{"oid", "scanned"}, {"source", "scan"}});
    const auto footerOf = [&](const Value::Object &row) {
        return KVQAttendeeCardItem(event.add<Attendee>(row)).footerButtons();
    };

    // With a messaging id and no contact yet, a person gets all three buttons.
    EXPECT_EQ(footerOf({{"oid", "a"}, {"ident", "a"}, {"messaging_id", "m1"}}),
              CardButtonTypes({Notes, CardButtonType::Messaging, CardButtonType::Contact}));
    // Without a messaging id the contact button goes as well.
    EXPECT_EQ(footerOf({{"oid", "b"}, {"ident", "b"}}), CardButtonTypes{Notes});
    // The link to the contact added above leaves only notes, despite the messaging id.
    EXPECT_EQ(footerOf({{"oid", "c"}, {"ident", "c"}, {"messaging_id", "m2"}, {"contact_id", "scanned"}}),
              CardButtonTypes{Notes});
    // This is the signed-in user, who is offered neither messaging nor contact with themselves.
    EXPECT_EQ(footerOf({{"oid", "d"}, {"ident", test::kTestUserIdent}, {"messaging_id", "m3"}}),
              CardButtonTypes{Notes});
    EXPECT_EQ(KVQContactCardItem(scanned).footerButtons(), CardButtonTypes{Notes});
}

TEST_F(CardPagesTest, AReusedPersonCardKeepsNothingOfThePersonBefore) {
    // One cell takes two items in turn. The first has an avatar and no source, the second a source
    // and no avatar, so the second setItem must clear both the text and the image.
    auto *cell = new KVQCardPersonViewCell;
    cell->setItem(KVQContactCardItem(event.add<Contact>({{"oid", "a"}, {"avatar_url", "http://127.0.0.1:1/a.png"}})));
    showView(cell);
    EXPECT_TRUE(seesTextContaining("not yet active"));
    EXPECT_TRUE(cell->thumbImageView()->image());

    cell->setItem(KVQContactCardItem(event.add<Contact>({{"oid", "b"}, {"source", "scan"}})));
    settle();
    EXPECT_THAT(visibleTexts().filter("not yet active"), testing::IsEmpty());
    EXPECT_FALSE(cell->thumbImageView()->image());
}

} // namespace
} // namespace qh
