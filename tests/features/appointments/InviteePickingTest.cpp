/*
 * Tests the choice of invitees from the bottom up: the model that searches the directory, the bar
 * that shows the chosen people as tokens, and the picker, list and editor that pass a set of
 * invitees between them. A search runs away from the main thread and reports through a callback,
 * so the tests wait for that before they read the results. An invitee who was already sent an
 * invitation stays in the set, one who was not may be taken out again. The picker and the list
 * hand the finished set back through didFinish.
 */
#include "database/DatabaseContexts.h"
#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "features/appointments/AppointmentScreens.h"
#include "features/appointments/KVQAppointmentInviteeListViewController.h"
#include "features/appointments/KVQAppointmentInviteePickerController.h"
#include "features/appointments/KVQAppointmentInviteeTableViewCell.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "model/people/Attendee.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/events/EventServices.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/Wait.h"
#include "support/theme/TestTheme.h"
#include "sync/attendees/KVQAttendeeListDownloadOperation.h"

#include <QClipboard>
#include <QGuiApplication>

#include <future>

namespace qh::test {
namespace {

/// Attendees of the directory, a few of whom Ada, the user, may ask to a meeting.
class InviteePicking : public ScreenTest {
protected:
    InviteePicking() {
        m_event.signIn();
        // Several rows stand for one rule of the search each: the user herself, a person with
        // visible_on_attendee_list 0 whose name would match "an", a name with a percent sign, and
        // a person without a first name. A new row whose name contains "an" changes the results
        // that many tests expect.
        m_event.insert(
            "attendees",
            {"oid", "ident", "first_name", "last_name", "job_title", "organization_name", "visible_on_attendee_list"},
            {{"me", kTestUserIdent, "Ada", "Lovelace", "Analyst", "Difference Works", 1},
             {"a1", "anne", "Anne", "Smith", "Designer", "Northwind", 1},
             {"a2", "dan", "Dan", "Brandt", Value(), "Contoso", 1},
             {"a3", "hidden", "Annika", "Hidden", Value(), Value(), 0},
             {"a4", "percent", "100%", "Sure", Value(), Value(), 1},
             {"a5", "joan", "Joan", "Anders", "Producer", Value(), 1},
             {"a6", "nobody", "", "Zed", Value(), Value(), 1}});
    }

    // Each call searches with a model of its own, so no result is left from the term before. The
    // set is copied for the model, and the names come back in the model's order. The wait is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    QStringList namesFor(const QString &term, const KVQScheduleItemInvitees &taken = {}) {
        KVQAppointmentInviteesModel model;
        model.setInvitees(std::make_shared<KVQScheduleItemInvitees>(taken));
        bool isDone = false;
        model.filterWithText(term, [&] { isDone = true; });
        EXPECT_TRUE(waitUntil([&] { return isDone; })) << term.toStdString();
        QStringList names;
        for (qsizetype index = 0; index < model.numberOfFilteredAttendees(); ++index)
            names.append(model.appointmentInviteeAtIndex(index)->displayableName());
        return names;
    }

    // The invitee knows only the ident; the name on screen comes from the directory's row with the
    // same ident. Setting updatedAt is what makes it count as sent, whatever the state, so a state
    // such as "accepted" needs isSent as well to be kept from removal.
    ScheduleItemInvitee::Ptr inviteeFor(const char *ident, bool isSent = false, const char *state = "created") {
        auto invitee = ScheduleItemInvitee::newObjectWithDictionary({{"ident", ident}});
        invitee->setStatus(ScheduleItemInvitee::statusForStatusString(QString::fromLatin1(state)));
        if (isSent)
            invitee->updatedAt = QDateTime::currentDateTimeUtc();
        return invitee;
    }

    // The set is taken by value and moved into a shared one, so the caller's own set does not
    // change with the picks; read them from the picker's invitees() instead.
    std::shared_ptr<KVQAppointmentInviteePickerController> openPicker(KVQScheduleItemInvitees invitees = {}) {
        m_picker = std::make_shared<KVQAppointmentInviteePickerController>();
        m_picker->setTitle(u"Add Invitees"_s);
        m_picker->setInvitees(std::make_shared<KVQScheduleItemInvitees>(std::move(invitees)));
        showInStack(m_picker);
        return m_picker;
    }

    // Needs openPicker first, as m_picker is null until then.
    QStringList tokens() const {
        QStringList names;
        for (int index = 0; index < m_picker->recipientBar()->numberOfItems(); ++index)
            names.append(m_picker->recipientBar()->cellAt(index)->textLabel()->text());
        return names;
    }

    TestEvent m_event;
    std::shared_ptr<KVQAppointmentInviteePickerController> m_picker;
};

TEST_F(InviteePicking, FindsByFirstLastOrBothNamesAndNeverTheUserTheHiddenOrTheInvited) {
    // One letter finds nobody, two are enough. "e s" matches across the space in "Anne Smith",
    // capitals make no difference and leading blanks are ignored. The percent sign and the
    // underscore are taken literally: as wildcards of SQL's LIKE, "%s" would find Smith and "_a"
    // would find Dan, but here both find nobody.
    const struct {
        const char *term;
        QStringList names;
    } cases[] = {
        {"a", {}},
        {"ann", {"Anne Smith"}},
        {"smi", {"Anne Smith"}},
        {"e s", {"Anne Smith"}},
        {"an", {"Anne Smith", "Dan Brandt", "Joan Anders"}},
        {"AN", {"Anne Smith", "Dan Brandt", "Joan Anders"}},
        {"0%", {"100% Sure"}},
        {"%s", {}},
        {"_a", {}},
        {"ada", {}},
        {"  zed", {"Zed"}},
    };
    for (const auto &[term, names] : cases)
        EXPECT_EQ(namesFor(term), names) << term;

    KVQScheduleItemInvitees taken;
    // Dan has declined, yet he still counts as invited and is not offered a second time.
    taken.addInvitee(inviteeFor("dan", true, "declined"));
    EXPECT_EQ(namesFor(u"an"_s, taken), QStringList({"Anne Smith", "Joan Anders"}));
}

TEST_F(InviteePicking, ASearchOfTwentyThousandLeavesTheMainThreadAtOnceAndStopsAt500) {
    QList<Value::Array> rows;
    // The number is padded to five digits, so 7 becomes "Hanna 00007" and sorting by text gives
    // the same order as sorting by number. "anna" is inside each of these names, so far more than
    // 500 people match.
    for (int index = 0; index < 20000; ++index)
        rows.append(
            {u"b%1"_s.arg(index), u"bulk-%1"_s.arg(index), u"Hanna %1"_s.arg(index, 5, 10, QChar(u'0')), u"Berg"_s, 1});
    m_event.insert("attendees", {"oid", "ident", "first_name", "last_name", "visible_on_attendee_list"}, rows);
    KVQAppointmentInviteesModel model;
    model.setInvitees(std::make_shared<KVQScheduleItemInvitees>());
    bool isDone = false;
    // Another thread holds the directory while the search starts: a search that read it on the main thread would
    // not come back until the directory is let go.
    std::promise<void> held, started;
    // The two promises fix the order: held is set once this thread has the queue, and started only
    // after filterWithText has returned. A search that blocked the main thread would keep started
    // from being set, the wait would run out after 30 seconds and the result would be false.
    auto holder = std::async(std::launch::async, [&] {
        return currentAttendeeDatabaseQueue().inDatabase([&](KVQDatabase &) {
            held.set_value();
            return started.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        });
    });
    held.get_future().wait();
    model.filterWithText(u"anna"_s, [&] { isDone = true; });
    started.set_value();
    // Also waits until the other thread has let go of the queue, which the search needs before it
    // can finish.
    EXPECT_TRUE(holder.get());
    ASSERT_TRUE(waitUntil([&] { return isDone; }));
    ASSERT_EQ(model.numberOfFilteredAttendees(), 500);
    EXPECT_LT(model.appointmentInviteeAtIndex(0)->displayableName(),
              model.appointmentInviteeAtIndex(499)->displayableName());
}

// The directory syncs while the picker is open, so a search is running when Anne is picked; when it comes in, she is
// no match any more, and a second pick of her, from a row shown before, is refused.
TEST_F(InviteePicking, APersonPickedWhileTheDirectorySyncsIsInvitedOnce) {
    const auto invitees = std::make_shared<KVQScheduleItemInvitees>();
    KVQAppointmentInviteesModel model;
    model.setInvitees(invitees);
    bool isDone = false;
    model.filterWithText(u"an"_s, [&] { isDone = true; });
    ASSERT_TRUE(waitUntil([&] { return isDone; }));
    int updates = 0;
    // Declared after the counter, so it is destroyed first and the connection ends while the
    // counter still exists.
    const Lifetime lifetime;
    model.didUpdate.connect(lifetime, [&] { ++updates; });

    notifications().post(kAttendeeNotificationsAttendeesDidSync);
    const auto anne = Attendee::findByIdent(currentAttendeeDatabaseQueue(), u"anne"_s);
    ASSERT_TRUE(anne);
    ASSERT_TRUE(model.addInvitee(ScheduleItemInvitee::scheduleItemInviteeWithAttendee(*anne)));
    // The results on hand are still those from before the sync, so Anne is among them and can be
    // taken out.
    EXPECT_TRUE(model.removeFilteredAttendee(anne->ident));
    // This search was started before Anne was invited. Its results must be held against the
    // invitees at the moment they come in; a comparison made at the start would bring her back.
    ASSERT_TRUE(waitUntil([&] { return updates == 1; }));
    QStringList names;
    for (qsizetype index = 0; index < model.numberOfFilteredAttendees(); ++index)
        names.append(model.appointmentInviteeAtIndex(index)->displayableName());
    EXPECT_EQ(names, QStringList({"Dan Brandt", "Joan Anders"}));

    EXPECT_FALSE(model.addInvitee(ScheduleItemInvitee::scheduleItemInviteeWithAttendee(*anne)));
    EXPECT_EQ(invitees->numberOfInvitees(), 1);
}

TEST_F(InviteePicking, PickingAddsTokensAndBackspaceRemovesOnlyThoseNotSent) {
    KVQScheduleItemInvitees invitees;
    invitees.addInvitee(inviteeFor("joan", true, "accepted"));
    openPicker(invitees);
    EXPECT_TRUE(sees("Find invitees for your meeting."));
    EXPECT_TRUE(doesNotSee("invitee_picker_results"));
    EXPECT_EQ(tokens(), QStringList{"Joan Anders"});

    type("recipient_bar_search_field", "an");
    ASSERT_TRUE(sees("Anne Smith"));
    EXPECT_TRUE(sees("Dan Brandt"));
    // Joan's bare name is on her token, so the row is looked for by its longer text with the job
    // title. The same goes for Anne once she is picked.
    EXPECT_TRUE(doesNotSee("Joan Anders, Producer"));
    EXPECT_TRUE(doesNotSee("Find invitees for your meeting."));
    tap("Anne Smith");
    EXPECT_EQ(tokens(), QStringList({"Joan Anders", "Anne Smith"}));
    EXPECT_TRUE(doesNotSee("Anne Smith, Designer, Northwind"));
    EXPECT_TRUE(sees("Dan Brandt"));
    saveScreenshot(u"invitee-picker"_s);

    // Backspace in the empty field selects the last token, a second one takes it away and selects the one before.
    type("recipient_bar_search_field", "");
    EXPECT_EQ(m_picker->recipientBar()->selectedIndex(), std::nullopt);
    press(Qt::Key_Backspace);
    EXPECT_EQ(m_picker->recipientBar()->selectedIndex(), 1);
    press(Qt::Key_Backspace);
    EXPECT_EQ(tokens(), QStringList{"Joan Anders"});
    EXPECT_EQ(m_picker->recipientBar()->selectedIndex(), 0);
    // Joan is selected, but her invitation was sent, so this press must leave her where she is.
    press(Qt::Key_Backspace);
    EXPECT_EQ(tokens(), QStringList{"Joan Anders"});

    // A sent invitation cannot be tapped either.
    tap("recipient_bar_search_field");
    // The tap into the field clears the selection that the backspaces left on Joan. Otherwise the
    // check after the next tap could not tell whether that tap had selected her.
    EXPECT_EQ(m_picker->recipientBar()->selectedIndex(), std::nullopt);
    tap(m_picker->recipientBar()->cellAt(0));
    EXPECT_EQ(m_picker->recipientBar()->selectedIndex(), std::nullopt);
    EXPECT_EQ(m_picker->invitees()->numberOfInvitees(), 1);
}

// The bar stays under the navigation bar while the results are hidden, with the hint below it, and keeps its place
// when they show.
TEST_F(InviteePicking, TheBarStaysAtTheTopWithTheHintInTheMiddle) {
    openPicker();
    ASSERT_TRUE(sees("Find invitees for your meeting."));
    KVQRecipientBar *bar = m_picker->recipientBar();
    EXPECT_EQ(bar->geometry().top(), 0);
    const QWidget *hint = find("Find invitees for your meeting.");
    ASSERT_NE(hint, nullptr);
    EXPECT_GT(hint->geometry().top(), bar->geometry().bottom());
    // The hint's size and the view's may differ in being odd or even, which can move the centre by
    // a point.
    const QPoint offCentre = hint->geometry().center() - m_picker->view()->rect().center();
    EXPECT_LE(offCentre.manhattanLength(), 1);
    // The hint is as wide as its text asks for, so it is centred itself and not stretched over the
    // view with centred text.
    EXPECT_EQ(hint->width(), hint->sizeHint().width());

    type("recipient_bar_search_field", "an");
    ASSERT_TRUE(sees("Anne Smith"));
    EXPECT_EQ(bar->geometry().top(), 0);
    // QRect::bottom() is the last row inside the bar, at top plus height minus 1, so the table's
    // first row is one further down.
    EXPECT_EQ(m_picker->tableView()->geometry().top(), bar->geometry().bottom() + 1);
}

// On a phone the picker's bar takes the event's colours, and follows them when they change.
TEST_F(InviteePicking, OnAPhoneTheBarTakesTheEventsColours) {
    applyTheme({{"nav_bar_background", "10,20,30"}, {"nav_bar_text", "200,210,220"}});
    openPicker();
    NavigationBar *bar = m_picker->navigationController()->navigationBar();
    EXPECT_EQ(bar->barColor(), QColor(10, 20, 30));
    EXPECT_EQ(bar->titleColor(), QColor(200, 210, 220));
    EXPECT_EQ(bar->tintColor(), QColor(200, 210, 220));
    // Only the background gets a new value this time, while the picker stays open.
    applyTheme({{"nav_bar_background", "40,50,60"}, {"nav_bar_text", "200,210,220"}});
    EXPECT_EQ(bar->barColor(), QColor(40, 50, 60));
}

/// Tokens of so many made-up names.
struct Names : KVQRecipientBarDataSource {
    int numberOfItemsInRecipientBar(KVQRecipientBar &) override { return count; }
    KVQRecipientCell *recipientBarCellAtIndex(KVQRecipientBar &, int index) override {
        // Token 0 has a long name three times over, wider than a bar on the screen, and the others
        // are short: one tests the narrowing, the rest the breaking into lines.
        auto *token = new KVQRecipientCell;
        token->textLabel()->setText(index == 0 ? u"Maximiliane Wolfeschlegelsteinhausen-Bergerdorff"_s.repeated(3)
                                               : u"Guest %1"_s.arg(index));
        return token;
    }
    // The bar is told of a new count by reloadData, which the tests call after setting it.
    int count = 0;
};

TEST(RecipientBar, GrowsToThreeLinesThenScrollsAndNarrowsWideTokens) {
    ScreenDriver screen;
    Names names;
    auto *bar = new KVQRecipientBar;
    bar->setDataSource(&names);
    screen.showView(bar);
    // The height without tokens, when the field alone fills one line, is the measure for the
    // heights below.
    const int oneLine = bar->heightForWidth(bar->width());
    EXPECT_EQ(bar->numberOfLines(), 1);

    names.count = 30;
    bar->reloadData();
    ScreenDriver::settle();
    // numberOfLines counts the lines that are scrolled out of view too, while the height stops
    // growing at the limit.
    EXPECT_GT(bar->numberOfLines(), 3);
    EXPECT_LE(bar->cellAt(0)->width(), bar->width() - 20);
    const int threeLines = bar->heightForWidth(bar->width());
    EXPECT_GT(threeLines, 2 * oneLine);
    // Zero lifts the limit, so the bar asks for the height of all its lines. The limit is put back
    // afterwards, as the scrolling below needs a bar that hides some of them.
    bar->setMaximumVisibleLines(0);
    EXPECT_GT(bar->heightForWidth(bar->width()), threeLines);
    bar->setMaximumVisibleLines(3);
    bar->scrollToBottom();
    ScreenDriver::settle();
    // The field fills the rest of the last line and stays in view.
    const QRect field = bar->textField()->geometry();
    // The field's geometry is relative to its parent, which scrolls, so its corners are mapped
    // into the bar. The right edge has to lie 10 before the bar's own.
    EXPECT_EQ(bar->textField()->mapTo(bar, QPoint(field.width(), 0)).x(), bar->width() - 10);
    EXPECT_TRUE(bar->rect().contains(bar->textField()->mapTo(bar, QPoint(0, field.height()))));
}

// What was typed before the bar filled may still be shortened, but nothing may lengthen it, pasted or typed.
TEST(RecipientBar, AFullBarsTextCanOnlyBeShortened) {
    ScreenDriver screen;
    Names names;
    names.count = 2;
    auto *bar = new KVQRecipientBar;
    bar->setDataSource(&names);
    // Two tokens and a limit of two make the bar full from the start, while the text set next
    // stands for what was typed earlier.
    bar->setMaximumRecipients(2);
    bar->setText(u"anne"_s);
    screen.showView(bar);
    bar->reloadData();

    QGuiApplication::clipboard()->setText(u"s"_s);
    screen.tap(bar->textField());
    // With the cursor at the end and nothing selected, an accepted paste would make "annes".
    screen.press(Qt::Key_End);
    // As the field's context menu pastes.
    bar->textField()->paste();
    EXPECT_EQ(bar->textField()->text(), "anne");
    EXPECT_EQ(bar->text(), "anne");
    // Replaces four characters by one, which counts as shortening and is let through although "x"
    // is a new letter.
    screen.type(u"recipient_bar_search_field"_s, u"x"_s);
    EXPECT_EQ(bar->textField()->text(), "x");
    screen.press(Qt::Key_Backspace);
    EXPECT_EQ(bar->text(), "");
    // Emptied, it is typed into no more.
    bar->textField()->clearFocus();
    screen.tap(bar->textField());
    EXPECT_FALSE(bar->textField()->hasFocus());
}

TEST_F(InviteePicking, AFullListTakesNoMoreAndDoneHandsItBack) {
    KVQScheduleItemInvitees invitees;
    // Joan takes one of the two places and Dan the other. Anne's row can still be tapped after
    // that, but the tap must not add her.
    invitees.maximumInvitees = 2;
    invitees.addInvitee(inviteeFor("joan"));
    openPicker(invitees);
    type("recipient_bar_search_field", "an");
    ASSERT_TRUE(sees("Dan Brandt"));
    tap("Dan Brandt");
    ASSERT_EQ(tokens(), QStringList({"Joan Anders", "Dan Brandt"}));
    tap("Anne Smith");
    EXPECT_EQ(tokens(), QStringList({"Joan Anders", "Dan Brandt"}));

    std::shared_ptr<KVQScheduleItemInvitees> handedBack;
    // The list is kept in an outer variable because Done may take the picker off the screen; the
    // picker itself lives on in m_picker.
    m_picker->didFinish.connect(m_picker.get(), [&](const auto &list) { handedBack = list; });
    tap("Done");
    ASSERT_TRUE(handedBack);
    EXPECT_EQ(handedBack->numberOfInvitees(), 2);
}

TEST_F(InviteePicking, TheListShowsEachAnswerAndLetsOnlyUnsentInviteesGo) {
    KVQScheduleItemInvitees invitees;
    invitees.addInvitee(inviteeFor("anne", true, "accepted"));
    invitees.addInvitee(inviteeFor("dan", true, "declined"));
    invitees.addInvitee(inviteeFor("joan", true, "pending"));
    invitees.addInvitee(inviteeFor("percent"));
    const auto list = std::make_shared<KVQAppointmentInviteeListViewController>(invitees);
    showInStack(list);
    ASSERT_TRUE(sees("Anne Smith"));
    EXPECT_TRUE(doesNotSee("Add"));
    // A name outside this map makes at() throw, so an unexpected row fails the test too.
    const std::map<QString, InviteeStatus> expected{{"Anne Smith", InviteeStatus::Accepted},
                                                    {"Dan Brandt", InviteeStatus::Declined},
                                                    {"Joan Anders", InviteeStatus::Pending},
                                                    {"100% Sure", InviteeStatus::Created}};
    for (auto *cell : findAll<KVQAppointmentInviteeTableViewCell>())
        EXPECT_EQ(cell->status(), expected.at(cell->nameLabel()->text()));
    for (const auto &status : {"accepted", "declined", "pending"})
        EXPECT_TRUE(sees(status));

    const auto editable = std::make_shared<KVQAppointmentInviteeListViewController>(invitees);
    editable->setEditable(true);
    std::optional<KVQScheduleItemInvitees> finished;
    editable->didFinish.connect(editable.get(), [&](const auto &list) { finished = list; });
    showInStack(editable);
    ASSERT_TRUE(sees("Add"));
    saveScreenshot(u"invitee-list"_s);
    TableView &table = *editable->tableView();
    // The first three were sent and stay, whatever they answered; only the fourth was not. The
    // data source is asked directly, so no swipe or button takes part in this.
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(table.dataSource()->canDeleteRow(table, {0, row})) << row;
    ASSERT_TRUE(table.dataSource()->canDeleteRow(table, {0, 3}));
    table.dataSource()->deleteRow(table, {0, 3});
    EXPECT_TRUE(doesNotSee("100% Sure"));
    // People remain in the list, so taking one out does not finish it. The variable is still empty
    // here, which lets the last part use it again.
    EXPECT_FALSE(finished);

    KVQScheduleItemInvitees one;
    one.addInvitee(inviteeFor("anne"));
    const auto last = std::make_shared<KVQAppointmentInviteeListViewController>(one);
    last->setEditable(true);
    last->didFinish.connect(last.get(), [&](const auto &list) { finished = list; });
    showInStack(last);
    ASSERT_TRUE(sees("Anne Smith"));
    // With the only invitee gone the list finishes by itself and hands back an empty set, without
    // a tap on a button.
    last->tableView()->dataSource()->deleteRow(*last->tableView(), {0, 0});
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->numberOfInvitees(), 0);
}

TEST_F(InviteePicking, OnATabletThePickerCoversOnlyTheEditorsPopover) {
    useTablet();
    const auto screen = std::make_shared<ViewController>();
    show(screen);
    // The editor opens the picker itself while the meeting has no invitees, and the invitee list's Add once it has.
    for (const bool hasInvitees : {false, true}) {
        SCOPED_TRACE(hasInvitees ? "from the list" : "from the editor");
        const auto editor = std::make_shared<ViewController>();
        const auto popover = std::make_shared<NavigationController>(editor);
        popover->setModalInPresentation(true);
        screen->presentPopover(popover, screen->view());
        settle();
        // Left empty in the first pass, which leads straight to the picker. With one person in it
        // the list comes first, and its Add button opens the picker.
        std::optional<KVQScheduleItemInvitees> invitees;
        if (hasInvitees)
            invitees.emplace().addInvitee(inviteeFor("anne"));
        // The object that opens the screens is a temporary and is gone after this line, so the
        // screens must not depend on it.
        PushedInviteeScreens().editInvitees(invitees, editor.get(), [](const KVQScheduleItemInvitees &) {});
        if (hasInvitees) {
            ASSERT_TRUE(sees("Anne Smith"));
            tap("Add");
        }
        ASSERT_TRUE(sees("Find invitees for your meeting."));
        saveScreenshot(hasInvitees ? u"invitee-list-picker-tablet"_s : u"editor-picker-tablet"_s);
        // Both rectangles are measured in the window's coordinates. Being equal means that the
        // picker lies exactly over the popover and leaves the rest of the tablet's screen
        // uncovered.
        const QRect card(popover->view()->mapTo(&window(), QPoint()), popover->view()->size());
        QWidget *picker = popover->topViewController()->presentedController()->view();
        EXPECT_EQ(QRect(picker->mapTo(&window(), QPoint()), picker->size()), card);
        tap("Cancel");
        EXPECT_TRUE(doesNotSee("Find invitees for your meeting."));
        // The popover is closed and settled before the next pass presents its own from the same
        // screen.
        popover->dismiss(false);
        settle();
    }
}

// An item that already is a meeting opens on its invitee list, even when it lists nobody; an item that never had
// invitees picks them first, and then lands on the list of those picked.
TEST_F(InviteePicking, TheEditorOpensAnItemsListAndLandsOnItAfterTheFirstPick) {
    installPort<InviteeScreens, PushedInviteeScreens>();
    // The feature is added before an editor is made, so both editors below are built with it.
    m_event.event->features.append(u"attendee_appointments"_s);
    const auto lunch = m_event.add<ScheduleItem>({{"oid", "i1"},
                                                  {"name", "Lunch"},
                                                  {"start_datetime", "2016-05-02 10:00:00.000"},
                                                  {"end_datetime", "2016-05-02 11:30:00.000"}});
    const auto existing = std::make_shared<KVQScheduleItemViewController>(lunch);
    const auto stack = showInStack(existing);
    tap("schedule_newScheduleItem_inviteesLabel");
    // The top controller can change before the animation has ended, so both are waited for.
    ASSERT_TRUE(waitUntil([&] { return stack->topViewController() != existing && !stack->isTransitioning(); }));
    EXPECT_TRUE(std::dynamic_pointer_cast<KVQAppointmentInviteeListViewController>(stack->topViewController()));
    EXPECT_FALSE(existing->presentedController());

    const auto created = std::make_shared<KVQScheduleItemViewController>();
    const auto newStack = showInStack(created);
    tap("schedule_newScheduleItem_inviteesLabel");
    ASSERT_TRUE(sees("Find invitees for your meeting."));
    // The first pick happens in a stack presented over the editor, whereas the list is pushed onto
    // the editor's own stack.
    const auto picker = std::dynamic_pointer_cast<NavigationController>(created->presentedController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->topViewController()->view()->objectName(), "schedule_addInvitees_title");
    EXPECT_EQ(picker->topViewController()->title(), "Add Invitees");
    type("recipient_bar_search_field", "an");
    ASSERT_TRUE(sees("Anne Smith"));
    tap("Anne Smith");
    tap("Done");
    // Done has two effects, closing the picker and opening the list. Looking before both are over
    // could still find the editor on top.
    ASSERT_TRUE(waitUntil([&] { return !created->presentedController() && !newStack->isTransitioning(); }));
    EXPECT_TRUE(std::dynamic_pointer_cast<KVQAppointmentInviteeListViewController>(newStack->topViewController()));
    EXPECT_TRUE(sees("Anne Smith"));
    saveScreenshot(u"invitee-list-after-picking"_s);
}

TEST_F(InviteePicking, ReusedRowsShowTheirOwnPersonWhileScrollingThroughFiveHundred) {
    QList<Value::Array> rows;
    KVQScheduleItemInvitees invitees;
    // Raised before the loop, because a full set refuses further invitees.
    invitees.maximumInvitees = 500;
    for (int index = 0; index < 500; ++index) {
        // Every third person has left the directory, and must not show the name of the one before.
        if (index % 3)
            rows.append({u"p%1"_s.arg(index), u"person-%1"_s.arg(index), u"Person"_s, QString::number(index), 1});
        const char *states[] = {"accepted", "declined", "pending"};
        // The states repeat in the same rhythm as the missing people: 0, 3 and 6 are accepted and
        // have no attendee, 1 is declined and 2 pending.
        invitees.addInvitee(inviteeFor(qPrintable(u"person-%1"_s.arg(index)), true, states[index % 3]));
    }
    m_event.insert("attendees", {"oid", "ident", "first_name", "last_name", "visible_on_attendee_list"}, rows);
    const auto list = std::make_shared<KVQAppointmentInviteeListViewController>(invitees);
    showInStack(list);
    ASSERT_TRUE(sees("Person 1"));
    TableView &table = *list->tableView();
    // Seven is no multiple of three, so the rows scrolled to change kind: 0, 7, 14 and 21 leave 0,
    // 1, 2 and 0 when divided by 3. Cells are thus reused between people with a name and people
    // without.
    for (int row = 0; row < 500; row += 7) {
        table.scrollToItem({0, row});
        for (const IndexPath &shown : table.visibleIndexPaths()) {
            auto *cell = dynamic_cast<KVQAppointmentInviteeTableViewCell *>(table.cellAt(shown));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->nameLabel()->text(), shown.row % 3 ? u"Person %1"_s.arg(shown.row) : QString())
                << shown.row;
            // Unlike the page of an invitation, the list keeps the answer of a person who has left
            // the directory: row 3 has no name but still shows accepted.
            EXPECT_EQ(cell->status(), invitees.inviteeAtIndex(shown.row)->status()) << shown.row;
        }
    }
}

} // namespace
} // namespace qh::test
