/*
 * Opens the page of one invitation from rows in a test database and checks what it shows, what an
 * answer writes back and when the reminder's picker opens. The fixture signs the user in and
 * stores the people, three items and one invitee row for each person asked; a test then opens a
 * page by the item's oid and reads the widgets, the stored rows or both. The clock is set to noon
 * on 1 May 2016, which puts two items ahead and the breakfast behind. Changes made by SQL come
 * before the page opens, except where a row has to vanish under an open page.
 */
#include "features/appointments/AppointmentScreens.h"
#include "features/appointments/KVQAppointmentInvitationDetailTableViewCell.h"
#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"
#include "features/appointments/KVQAppointmentInviteeTableViewCell.h"
#include "kit/containers/Bars.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/forms/Wheel.h"
#include "kit/scrolling/TableCell.h"
#include "kit/scrolling/TableView.h"
#include "platform/Port.h"
#include "support/events/EventServices.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/theme/TestTheme.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"

namespace qh::test {
namespace {

/// Grace Hopper asks Ada, Alan and Edsger to a coffee on the second day; Alan has accepted, Edsger declined.
class InvitationPage : public ScreenTest {
protected:
    InvitationPage() {
        m_event.signIn();
        m_event.insert("attendees", {"oid", "ident", "first_name", "last_name", "job_title", "organization_name"},
                       {{"g", "grace", "Grace", "Hopper", "Rear Admiral", "US Navy"},
                        {"t", "alan", "Alan", "Turing", "Fellow", "King's College"},
                        {"e", "edsger", "Edsger", "Dijkstra", Value(), "Eindhoven University"}});
        // The items leave things out in different ways: the briefing has no organizer, a location
        // of blanks only and a null note, the breakfast a null location and an empty note. Blank,
        // empty and null should all show as nothing, and changing one of these values would drop a
        // case from the tests.
        m_event.insert(
            "schedule_items", {"oid", "name", "organizer", "location", "note", "start_datetime", "end_datetime"},
            {{"coffee", "Coffee", "grace", "Lobby bar", "Bring the slides.\n\nAnd the notes.",
              "2016-05-02 10:15:00.000", "2016-05-02 10:45:00.000"},
             {"planned", "Speaker briefing", Value(), "  ", Value(), "2016-05-02 08:00:00.000",
              "2016-05-02 08:30:00.000"},
             {"past", "Breakfast", "grace", Value(), "", "2016-04-20 08:00:00.000", "2016-04-20 08:30:00.000"}});
        invite("coffee", kTestUserIdent, "pending");
        invite("coffee", "alan", "accepted");
        invite("coffee", "edsger", "declined");
        invite("planned", kTestUserIdent, "pending");
        invite("past", kTestUserIdent, "accepted");
    }

    // The oid is built from item and ident, as in "coffee-alan". stateOf and the SQL in the tests
    // find rows by that form, so the two have to change together.
    void invite(const char *item, const QString &ident, const char *state) {
        m_event.insert("schedule_item_invitees", {{"oid", u"%1-%2"_s.arg(QLatin1StringView(item), ident)},
                                                  {"schedule_item_oid", item},
                                                  {"ident", ident},
                                                  {"state", state},
                                                  {"created_at", "2016-04-20 08:00:00.000"},
                                                  {"updated_at", "2016-04-20 08:00:00.000"}});
    }

    // Some tests drop the returned pointer and go on looking at the page, so it has to be kept
    // alive by the stack it is shown in.
    std::shared_ptr<KVQAppointmentInvitationDetailViewController> open(const char *item) {
        auto page = std::make_shared<KVQAppointmentInvitationDetailViewController>(kTestUserIdent, item);
        showInStack(page);
        return page;
    }

    // Joins the state and updated_by so that one comparison covers both: "accepted" stored with
    // "C" reads "acceptedC". Without coalesce a null updated_by would turn the whole joined value
    // into null and the state would be lost with it.
    QStringList stateOf(const QString &oid) const {
        return m_event.column(
            u"SELECT state || coalesce(updated_by, '') FROM schedule_item_invitees WHERE oid = '%1'"_s.arg(oid));
    }

    /// The reminder comes last, below the fold of a phone.
    void scrollToEnd(KVQAppointmentInvitationDetailViewController &page) {
        TableView *table = page.tableView();
        // The counts are asked for at each call, so a row added since the last scroll is reached
        // too. The table needs a section with a row in it: the page of an unknown item has no
        // sections, and last would be -1.
        const int last = table->numberOfSections() - 1;
        table->scrollToItem({last, table->numberOfItems(last) - 1}, ScrollPosition::End);
        settle();
    }

    // Two different results keep two cases apart: nullopt means the person's row is there but
    // shows no answer, while Created stands for no row with that name. A test that expects nullopt
    // therefore fails when the row is missing.
    std::optional<InviteeStatus> statusShownFor(const QString &name) {
        for (auto *cell : findAll<KVQAppointmentInviteeTableViewCell>())
            if (cell->nameLabel()->text() == name)
                return cell->status();
        return InviteeStatus::Created;
    }

    // Declared first, so the clock is set before the event and the services are built, and goes
    // away after them.
    FakeClock m_clock{instant("2016-05-01T12:00:00Z")};
    TestEvent m_event;
    EventServices m_services;
};

TEST_F(InvitationPage, ShowsWhatWhenWhereTheSenderTheOthersWithTheirAnswersAndTheNote) {
    const auto page = open("coffee");
    EXPECT_TRUE(sees("Activity Detail"));
    EXPECT_TRUE(sees("Coffee"));
    EXPECT_TRUE(seesTextContaining("10:15 AM - 10:45 AM"));
    EXPECT_TRUE(sees("Lobby bar"));
    EXPECT_TRUE(sees("Invitation From"));
    EXPECT_TRUE(sees("Grace Hopper"));
    EXPECT_TRUE(sees("Rear Admiral"));
    EXPECT_TRUE(sees("Invitees"));
    EXPECT_EQ(statusShownFor(u"Alan Turing"_s), InviteeStatus::Accepted);
    EXPECT_EQ(statusShownFor(u"Edsger Dijkstra"_s), InviteeStatus::Declined);
    // The sender has a row of the same kind as the invitees, but without an answer.
    EXPECT_EQ(statusShownFor(u"Grace Hopper"_s), std::nullopt);
    EXPECT_TRUE(sees("Description"));
    EXPECT_TRUE(seesTextContaining("Bring the slides."));
    EXPECT_EQ(find<SegmentedControl>("invitation_response_selector")->selectedIndex(), -1);
    saveScreenshot(u"invitation-page-pending"_s);
    scrollToEnd(*page);
    EXPECT_TRUE(sees("Alert"));
}

// A section without a header takes a single point above it, the first one too.
TEST_F(InvitationPage, ASectionWithoutAHeaderIsOnePointHigh) {
    const auto page = open("coffee");
    TableView *table = page->tableView();
    ASSERT_TRUE(sees("Invitation From"));
    EXPECT_EQ(table->rectForItem({0, 0}).top(), 1);
}

// A person whose ident has no attendee shows nobody: no name, no answer and no picture, also in a row that showed
// somebody before.
TEST_F(InvitationPage, AnInviteeWhoIsNoAttendeeShowsNobody) {
    invite("coffee", "gone", "accepted");
    const auto page = open("coffee");
    for (const bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "reused" : "new");
        // The second pass reloads the same table, so its rows may come from cells that showed Alan
        // or Edsger in the first.
        if (reused) {
            page->tableView()->reloadData();
            settle();
        }
        ASSERT_TRUE(sees("Alan Turing"));
        QList<KVQAppointmentInviteeTableViewCell *> nobody;
        for (KVQAppointmentInviteeTableViewCell *cell : findAll<KVQAppointmentInviteeTableViewCell>()) {
            if (cell->nameLabel()->text().isEmpty())
                nobody.append(cell);
        }
        // The sender and the other invitees all have names, so an empty name marks the one row
        // under test. The check has to stop the test, since the next line takes the first element.
        ASSERT_EQ(nobody.size(), 1);
        const KVQAppointmentInviteeTableViewCell *cell = nobody[0];
        EXPECT_TRUE(cell->jobTitleLabel()->text().isEmpty());
        EXPECT_TRUE(cell->organizationLabel()->text().isEmpty());
        EXPECT_EQ(cell->status(), std::nullopt);
        EXPECT_FALSE(cell->statusView()->isVisible());
        EXPECT_TRUE(cell->imageView()->image().isNull());
    }
    saveScreenshot(u"invitation-page-nobody"_s);
}

TEST_F(InvitationPage, APlannersAppointmentHasNoSenderNoChoiceAndNoOthers) {
    open("planned");
    EXPECT_TRUE(sees("Speaker briefing"));
    EXPECT_TRUE(doesNotSee("Invitation From"));
    EXPECT_TRUE(doesNotSee("Invitees"));
    EXPECT_TRUE(doesNotSee("Description"));
    // The user's invitation to this item is stored as pending, just like the one to the coffee; it
    // is the missing organizer that takes the choice away.
    EXPECT_TRUE(doesNotSee("invitation_response_selector"));
    EXPECT_TRUE(doesNotSee("invitation_detail_location_icon"));

    const auto past = std::make_shared<KVQAppointmentInvitationDetailViewController>(kTestUserIdent, u"past"_s);
    // The breakfast was on 20 April, before the clock's 1 May, so no reminder is offered, while
    // the answer given earlier still shows as segment 0.
    showInStack(past);
    EXPECT_TRUE(sees("Breakfast"));
    EXPECT_TRUE(doesNotSee("Alert"));
    EXPECT_TRUE(doesNotSee("Description"));
    EXPECT_EQ(find<SegmentedControl>("invitation_response_selector")->selectedIndex(), 0);

    // No item has this oid. The page still opens under its title, with an empty table.
    const auto nothing = std::make_shared<KVQAppointmentInvitationDetailViewController>(kTestUserIdent, u"gone"_s);
    showInStack(nothing);
    EXPECT_TRUE(sees("Activity Detail"));
    EXPECT_EQ(nothing->tableView()->numberOfSections(), 0);
}

TEST_F(InvitationPage, AcceptingIsStoredForTheUpSyncAndOnlyThenOpensTheReminder) {
    const auto page = open("coffee");
    tap("invitation_accept_button");
    // One value in the list also shows that the answer changed the existing row and added no
    // second one with this oid.
    EXPECT_EQ(stateOf(u"coffee-"_s + kTestUserIdent), QStringList{"acceptedC"});
    tap("invitation_decline_button");
    EXPECT_EQ(stateOf(u"coffee-"_s + kTestUserIdent), QStringList{"declinedC"});
    scrollToEnd(*page);
    tap("invitation_alert_row");
    EXPECT_FALSE(find("invitation_alert_picker"));

    // The answer buttons are in the first row, which the scroll to the reminder may have moved out
    // of view.
    page->tableView()->scrollToItem({0, 0});
    tap("invitation_accept_button");
    EXPECT_EQ(stateOf(u"coffee-"_s + kTestUserIdent), QStringList{"acceptedC"});
    EXPECT_EQ(page->invitation()->status, InviteeStatus::Accepted);
    scrollToEnd(*page);
    tap("invitation_alert_row");
    // Opening the picker changes where the table ends, so it is scrolled again before the picker
    // is looked for.
    scrollToEnd(*page);
    auto *picker = find<Wheel>("invitation_alert_picker");
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->items().size(), 5);
    saveScreenshot(u"invitation-page-reminder"_s);
    picker->setFocus();
    // With entry 0 for no reminder, two presses lead over entry 1 to entry 2, which the alert row
    // later shows as "15 minutes before".
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_EQ(m_event.column(u"SELECT entity_record_oid FROM reminders WHERE entity_table_name = 'schedule_items'"_s),
              QStringList{"coffee"});

    tap("invitation_alert_row");
    EXPECT_FALSE(find("invitation_alert_picker"));
    EXPECT_TRUE(sees("15 minutes before"));

    // Choosing no reminder takes it away again.
    tap("invitation_alert_row");
    scrollToEnd(*page);
    find<Wheel>("invitation_alert_picker")->setCurrentIndex(0);
    find<Wheel>("invitation_alert_picker")->turned.notify(0);
    EXPECT_EQ(m_event.column(u"SELECT count(*) FROM reminders"_s), QStringList{"0"});
}

// On a tablet the alert row is in sight while the answer is given, and follows it at once.
// The alert row looks the same whatever the answer; only an accepted invitation opens its picker, which a later
// answer leaves open.
TEST_F(InvitationPage, TheAlertRowOpensOnceAcceptedAndALaterAnswerLeavesItsPickerOpen) {
    useTablet();
    open("coffee");
    ASSERT_TRUE(sees("invitation_alert_row"));
    auto *row = find<TableCell>("invitation_alert_row");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->accessory(), TableCell::Accessory::None);
    EXPECT_EQ(row->titleLabel()->textColor(), style::kText);
    tap("invitation_alert_row");
    EXPECT_TRUE(doesNotSee("invitation_alert_picker"));
    tap("invitation_accept_button");
    // The same tap did nothing a moment ago; only the accepted answer lies between the two.
    tap("invitation_alert_row");
    EXPECT_TRUE(sees("invitation_alert_picker"));
    tap("invitation_decline_button");
    settle();
    EXPECT_TRUE(sees("invitation_alert_picker"));
}

// An answer not given yet leaves the control as it is; "created" counts as declined.
TEST_F(InvitationPage, ACreatedInvitationShowsTheDeclineSegment) {
    for (const auto &[state, segment] : {std::pair{"created", 1}, std::pair{"pending", -1}, std::pair{"accepted", 0}}) {
        // The helper for queries also runs statements that change rows. The update comes before
        // the page is opened, so the new page reads the changed state.
        m_event.column(u"UPDATE schedule_item_invitees SET state = '%1' WHERE oid = 'coffee-%2'"_s.arg(
            QLatin1StringView(state), kTestUserIdent));
        open("coffee");
        const auto cells = findAll<KVQAppointmentInvitationDetailTableViewCell>();
        // Three pages are opened one after the other; a count of one makes sure the segment is not
        // read from an earlier page.
        ASSERT_EQ(cells.size(), 1) << state;
        EXPECT_EQ(cells.first()->responseSelector()->selectedIndex(), segment) << state;
    }
}

TEST_F(InvitationPage, AnAnswerThatCannotBeStoredSaysSoAndShowsTheAnswerBefore) {
    open("coffee");
    // The row goes after the page has read it, so the buttons are still there but the answer finds
    // no row to change. The selector then has to fall back to -1, the pending answer it had before
    // the tap.
    m_event.column(u"DELETE FROM schedule_item_invitees WHERE oid = 'coffee-%1'"_s.arg(kTestUserIdent));
    tap("invitation_accept_button");
    EXPECT_TRUE(sees("Your answer could not be saved. Please try again."));
    EXPECT_EQ(find<SegmentedControl>("invitation_response_selector")->selectedIndex(), -1);
}

// The bar's title and back button take the theme's colour for the bar's text, also when the theme changes it.
TEST_F(InvitationPage, TheBarFollowsTheThemesTextColour) {
    const auto page = open("coffee");
    NavigationBar *bar = page->navigationController()->navigationBar();
    // Waiting for the first colour makes sure that the bar has taken the theme before the theme is
    // changed.
    ASSERT_TRUE(waitUntil([&] { return bar->titleColor() == themeColor(themeKey::kNavBarText); }));
    applyTheme({{"nav_bar_text", "10,20,30"}});
    ASSERT_TRUE(waitUntil([&] { return bar->titleColor() == QColor(10, 20, 30); }));
    ASSERT_TRUE(page->navigationItem().leftBarButtonItem());
    EXPECT_EQ(page->navigationItem().leftBarButtonItem()->tintColor(), QColor(10, 20, 30));
}

// The header row ends 10 points under its lowest line: the choice, or the place when there is no choice.
TEST_F(InvitationPage, TheHeaderEndsTenPointsUnderTheChoiceOrWithoutItUnderThePlace) {
    // The fixture gives this item a blank location, which shows no place at all, so it needs a
    // real one to have a lowest line to measure from.
    m_event.column(u"UPDATE schedule_items SET location = 'Green room' WHERE oid = 'planned'"_s);
    for (const char *item : {"coffee", "planned"}) {
        open(item);
        const auto cells = findAll<KVQAppointmentInvitationDetailTableViewCell>();
        ASSERT_EQ(cells.size(), 1);
        auto *cell = cells.first();
        const bool shows = std::string_view(item) == "coffee";
        // The two branches have different pointer types, and the cast of the first gives the
        // expression a common type.
        QWidget *lowest = shows ? static_cast<QWidget *>(cell->responseSelector()) : cell->locationLabel();
        EXPECT_EQ(cell->responseSelector()->isVisible(), shows);
        // The lower edge is mapped into the cell's own coordinates, as the widget may sit inside
        // another one. In a cell 150 high whose lowest widget ends at 140, the difference is 10.
        EXPECT_EQ(cell->height() - lowest->mapTo(cell, QPoint(0, lowest->height())).y(), 10) << item;
        saveScreenshot(u"invitation-header-%1"_s.arg(QLatin1StringView(item)));
        goBack();
    }
}

} // namespace
} // namespace qh::test
