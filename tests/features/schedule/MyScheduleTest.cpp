/*
 * Checks the My Schedule tab: adding and editing the user's items, exporting them to the calendar,
 * and the layout on a tablet. The fixture opens the tab bar on one day inside a navigation stack,
 * and the tests then work through taps and prompts. They judge the outcome by the list's data, the
 * bar buttons, the depth of the stack, the files in the calendar folder and the recorded
 * telemetry. The tablet has to be chosen before the screen is opened.
 */
#include "features/schedule/screens/KVQScheduleController.h"
#include "features/schedule/screens/KVQScheduleTabBarController.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "platform/CalendarStore.h"
#include "platform/Files.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <QDir>

namespace qh {
namespace {

using Tab = KVQScheduleTabBarController::Tab;

/// My Schedule of an event from 1 to 3 May, inside the stack that the navigator would give it.
class MyScheduleScreen : public test::ScreenTest {
protected:
    // Lies on 2 May, the day that open() shows by default, so tests need not name a day to see it.
    void addLunch() {
        m_event.insert("schedule_items", {{"oid", "lunch"},
                                          {"name", "Lunch"},
                                          {"organizer", ""},
                                          {"is_editable", 1},
                                          {"start_datetime", "2016-05-02 12:00:00.000"},
                                          {"end_datetime", "2016-05-02 13:00:00.000"}});
    }

    // May be called again within a test to get a fresh screen on the same event, which is how a
    // later state is seen as if newly shown.
    void open(const QString &day = u"2016-05-02"_s) {
        m_screen = std::make_shared<KVQScheduleTabBarController>(m_event.event, Tab::MySchedule);
        m_screen->setQueryParams({{"dayFilter", day}});
        m_stack = showInStack(m_screen);
        // The menu button does nothing when pressed. It is there so that tests can see whether an
        // editor disables it.
        m_screen->navigationItem().setLeftBarButtonItem(
            BarButtonItem::system(BarButtonItem::System::Menu, Owner::forever(), [] {}));
        settle();
    }

    // Reads the titles from the list's data in their order, so comparing with a whole list also
    // notices duplicates and leftovers. Gives an empty list while the tab has no list controller.
    QStringList titles() const {
        QStringList found;
        if (const auto &list = m_screen->selectedTab().listController())
            for (const ScheduleRowPtr &row : list->dataSourceContainer().items<KVQScheduleListItemViewModel>())
                found.append(row->title.value_or(QString()));
        return found;
    }

    // Returns null if the right side of the bar has no such button, so the result also answers
    // whether the button is offered.
    BarButtonItemPtr barItem(const QString &name) const {
        for (const BarButtonItemPtr &item : m_screen->navigationItem().rightBarButtonItems())
            if (item->accessibleName() == name)
                return item;
        return nullptr;
    }

    // A folder that does not exist gives an empty list, the same as one without exports.
    static QStringList calendars() { return QDir(CalendarStore::folder()).entryList(QDir::Files); }

    test::TelemetryRecorder &m_telemetry = test::TelemetryRecorder::start();
    test::TestEvent m_event;
    std::shared_ptr<KVQScheduleTabBarController> m_screen;
    std::shared_ptr<NavigationController> m_stack;
};

TEST_F(MyScheduleScreen, OffersTheExportOnlyWhenTheScheduleHadItemsAsItWasShown) {
    open();
    EXPECT_TRUE(sees("Add"));
    EXPECT_FALSE(barItem("Export Button"));
    saveScreenshot(u"my-schedule-signed-out-empty"_s);
    addLunch();
    // Leaving the tab and coming back does not count as showing the schedule anew: the item is
    // there now, but the choice made for the empty schedule still holds.
    m_screen->setSelectedIndex(int(Tab::Sessions));
    m_screen->setSelectedIndex(int(Tab::MySchedule));
    EXPECT_FALSE(barItem("Export Button"));

    open();
    ASSERT_TRUE(barItem("Export Button"));
    // The export joins the bar behind Add and does not take its place.
    EXPECT_EQ(m_screen->navigationItem().rightBarButtonItems().first()->accessibleName(), "Add");
}

TEST_F(MyScheduleScreen, ExportsOnceConfirmedAndSaysHowItWent) {
    m_event.signIn();
    addLunch();
    open();
    tap("Export Button");
    EXPECT_EQ(promptTexts(),
              QStringList({"Export My Schedule", "Export all items from My Schedule into my default calendar", "Cancel",
                           "OK"}));
    // The button is held back while the question is open, so a second export cannot be started
    // meanwhile. Cancelling has to release it again.
    EXPECT_FALSE(barItem("Export Button")->isEnabled());
    answer("Cancel");
    EXPECT_TRUE(test::waitUntil([&] { return barItem("Export Button")->isEnabled(); }));
    EXPECT_TRUE(calendars().isEmpty());

    tap("Export Button");
    answer("OK");
    EXPECT_TRUE(sees("My Schedule items exported successfully to Calendar."));
    saveScreenshot(u"my-schedule-exported"_s);
    EXPECT_TRUE(test::waitUntil([&] { return barItem("Export Button")->isEnabled(); }));
    EXPECT_EQ(calendars().size(), 1);
    const QList<Value::Object> exports = m_telemetry.metricsNamed(u"event_data_export"_s);
    ASSERT_EQ(exports.size(), 1);
    // Lunch is the one item in the schedule. The earlier, cancelled attempt must leave neither a
    // file nor a metric.
    EXPECT_EQ(exports[0]["count"], 1);
    EXPECT_EQ(exports[0]["context"], "my_schedule");
    EXPECT_EQ(exports[0]["type"], "calendar");
}

TEST_F(MyScheduleScreen, DeniedCalendarAccessExplainsItselfUntilDone) {
    addLunch();
    // A plain file where the folder belongs makes the calendar store unusable, and the screen has
    // to present that as missing access.
    writeFileAtomically(CalendarStore::folder(), "not a folder");
    open();
    tap("Export Button");
    answer("OK");
    EXPECT_TRUE(sees("This app does not have access to your calendars."));
    EXPECT_TRUE(sees("You can enable access within calendars in privacy settings on your device."));
    saveScreenshot(u"my-schedule-calendar-denied"_s);
    tap("Done");
    EXPECT_TRUE(doesNotSee("This app does not have access to your calendars."));
    EXPECT_TRUE(barItem("Export Button")->isEnabled());
    // A failed export is not reported as an export.
    EXPECT_TRUE(m_telemetry.metricsNamed(u"event_data_export"_s).isEmpty());
}

// The user is signed out, so the first Add offers a choice between going on and logging in. The
// item must land on 1 May, the day on view, or the filtered list would not show it.
TEST_F(MyScheduleScreen, ANewItemIsAskedForOnceThenEditedOnItsOwnDay) {
    open(u"2016-05-01"_s);
    tap("Add");
    answer("Continue");
    type("Title", "Coffee");
    saveScreenshot(u"my-schedule-new-item"_s);
    tap("Done");
    EXPECT_TRUE(test::waitUntil([&] { return titles() == QStringList{"Coffee"}; })) << titles().join(' ').toStdString();
    EXPECT_EQ(m_stack->viewControllers().size(), 1);

    tap("Add");
    EXPECT_TRUE(sees("Title"));
    // Having chosen to continue once, the user gets straight to the editor.
    EXPECT_FALSE(isPromptShown());
    tap("Cancel");
    EXPECT_EQ(m_stack->viewControllers().size(), 1);

    tap("Coffee");
    EXPECT_TRUE(sees("Delete"));
    type("Title", "Tea");
    tap("Done");
    // The list holds exactly one title, which shows that the edit changed the item rather than
    // adding a second one.
    EXPECT_TRUE(test::waitUntil([&] { return titles() == QStringList{"Tea"}; })) << titles().join(' ').toStdString();
}

// Choosing to log in ends the attempt to add: no editor is waiting on the stack afterwards.
TEST_F(MyScheduleScreen, ChoosingToSignInAddsNothing) {
    open();
    tap("Add");
    answer("Log In");
    settle();
    EXPECT_EQ(m_stack->viewControllers().size(), 1);
    EXPECT_TRUE(doesNotSee("Title"));
}

TEST_F(MyScheduleScreen, OnATabletTheEmptyMessageWrapsInTheMiddle) {
    useTablet();
    open();
    ASSERT_TRUE(sees("schedule_mySchedule_emptySet"));
    const auto *message = find<Label>("schedule_mySchedule_emptySet");
    ASSERT_TRUE(message);
    EXPECT_LE(message->width(), style::kReadableWidth);
    // The message needs more than one line and must still be shown in full, so a narrow label that
    // cuts it off would fail.
    EXPECT_GE(message->lineCount(message->width()), 2);
    EXPECT_FALSE(message->isTruncated());
    // The label's middle is mapped to the window before comparing. One pixel of tolerance allows
    // for the rounding of odd widths.
    EXPECT_NEAR(message->mapTo(&window(), message->rect().center()).x(), window().width() / 2, 1);
    saveScreenshot(u"my-schedule-tablet-nothing-yet"_s);
}

TEST_F(MyScheduleScreen, OnATabletTheEditorFloatsBesideTheButtonAndHoldsTheMenuBack) {
    useTablet();
    // Signing in beforehand avoids the question about logging in, so Add leads directly to the
    // editor.
    m_event.signIn();
    addLunch();
    open();
    const BarButtonItemPtr menu = m_screen->navigationItem().leftBarButtonItem();
    saveScreenshot(u"my-schedule-tablet-empty"_s);
    tap("Add");
    ASSERT_TRUE(sees("Title"));
    EXPECT_FALSE(menu->isEnabled());
    // The editor floats above the schedule instead of being pushed, so the stack keeps its single
    // screen.
    EXPECT_EQ(m_stack->viewControllers().size(), 1);
    saveScreenshot(u"my-schedule-tablet-new-item"_s);
    tap("Cancel");
    EXPECT_TRUE(doesNotSee("Title"));
    EXPECT_TRUE(menu->isEnabled());

    tap("Lunch");
    EXPECT_TRUE(sees("Delete"));
    EXPECT_EQ(m_stack->viewControllers().size(), 1);
    tap("Cancel");
    EXPECT_TRUE(doesNotSee("Delete"));
}

// Only a new item holds the menu back; the user's own item opens at the same size.
TEST_F(MyScheduleScreen, OnATabletAnItemOfTheUsersLeavesTheMenuUsable) {
    useTablet();
    m_event.signIn();
    addLunch();
    open();
    const BarButtonItemPtr menu = m_screen->navigationItem().leftBarButtonItem();
    tap("Lunch");
    ASSERT_TRUE(sees("Delete"));
    // The popover is presented by the selected tab, not by the tab bar controller, so this is
    // where to look for it.
    const ViewControllerPtr popover = m_screen->selectedTab().presentedController();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->preferredContentSize(), QSize(375, 620));
    EXPECT_TRUE(menu->isEnabled());
    tap("Cancel");
    EXPECT_TRUE(doesNotSee("Delete"));
    // Cancelling must also clear the presentation itself, not just take the editor out of sight.
    EXPECT_FALSE(m_screen->selectedTab().presentedController());
    EXPECT_TRUE(menu->isEnabled());
}

} // namespace
} // namespace qh
