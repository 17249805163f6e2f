/*
 * Drives the schedule screen against a test event's database and checks what it lists, how it
 * looks and what a tap stores. A test first fills the event's tables, then opens a tab with a
 * route query, and from there acts through taps, day changes, theme changes or posted
 * notifications. The fixture holds the event and the current screen, and its helpers read the rows
 * back from the list of whichever tab is selected. The list fills some time after an action, so
 * most checks poll until the expected state arrives. Flags, device zone and event days are set
 * before the screen opens, so that its first read sees them.
 */
#include "features/schedule/days/DaySelector.h"
#include "features/schedule/list/KVQScheduleListViewCell.h"
#include "features/schedule/screens/KVQScheduleController.h"
#include "features/schedule/screens/KVQScheduleTabBarController.h"
#include "foundation/strings/ImagePaths.h"
#include "kit/Animation.h"
#include "kit/Style.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "lists/data_list/DataListViews.h"
#include "lists/filters/KVQCurrentFilterBarView.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "model/users/EntityPolicy.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/NavigationPorts.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/foundation/FeatureFlags.h"
#include "support/kit/FadeCounter.h"
#include "support/kit/ScreenTest.h"
#include "support/kit/SteppedAnimations.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "support/theme/TestTheme.h"
#include "sync/down_sync/DownSyncNotifications.h"
#include "theme/Stylesheet.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>

#include <future>

namespace qh {
namespace {

using Tab = KVQScheduleTabBarController::Tab;
using Type = KVQScheduleListItemType;

/// The event runs from 1 to 3 May.
class ScheduleScreen : public test::ScreenTest {
protected:
    // The start is given as month, day and time in 2016: "05-02 09:00" is stored as "2016-05-02
    // 09:00:00.000". Further columns, such as a parent session or an end time, come in through the
    // last argument.
    void addSession(const QString &oid, const QString &name, const QString &start, Value::Object more = {}) {
        more.insert({{"oid", oid}, {"name", name}, {"start_datetime", "2016-" + start + ":00.000"}});
        m_event.insert("activities", more);
    }

    /// The session's main picture, kept at that path once downloaded.
    void addPicture(const QString &oid, const QString &path) {
        // The asset's oid is made from the session's, so a session takes one picture here. The
        // same path serves as the stored path and as the tail of a URL on the local machine, so a
        // test needs no outside network.
        m_event.insert("assets", {{"oid", "pic-" + oid},
                                  {"entity_table_name", "activities"},
                                  {"entity_record_oid", oid},
                                  {"asset_type", "IMAGE_MAIN"},
                                  {"asset_path", path},
                                  {"asset_url", "http://127.0.0.1:9/" + path}});
    }

    // Builds a new controller on every call and drops the fixture's hold on the last one, so a
    // test can open the screen again under another flag, theme or query. The default day, 2 May,
    // is the middle one of the event's three.
    void open(Tab tab, const Value::Object &query = {{"dayFilter", "2016-05-02"}}) {
        m_screen = std::make_shared<KVQScheduleTabBarController>(m_event.event, tab);
        // The query is set before the screen is shown, so the requested day and filters are there
        // for its first listing.
        m_screen->setQueryParams(query);
        showInStack(m_screen);
    }

    // Gives an empty list while the tab has no list controller. Callers that index into the rows
    // wait for them first, with lists() or firstRowBecomes().
    QList<ScheduleRowPtr> rows() const {
        const auto &list = m_screen->selectedTab().listController();
        return list ? list->dataSourceContainer().items<KVQScheduleListItemViewModel>() : QList<ScheduleRowPtr>();
    }

    /// Waits for these sessions, in this order.
    testing::AssertionResult lists(const QStringList &expected) const {
        // Kept outside the lambda so that the last rows read are still there for the failure
        // message after a timeout.
        QStringList oids;
        const bool isListed = test::waitUntil([&] {
            oids.clear();
            for (const ScheduleRowPtr &row : rows())
                oids.append(row->activityOid);
            // Compares the whole list, so a missing, surplus, repeated or misplaced row fails. The
            // first poll that matches ends the wait, so this says nothing about rows that change
            // later. A personal item has no session and counts as an empty string, which makes
            // lists({"", ""}) mean two such rows.
            return oids == expected;
        });
        return testing::AssertionResult(isListed) << oids.join(' ').toStdString();
    }

    // Waits for the row's command to end as well as for its type. A row takes no tap while its add
    // runs, so a test may tap again as soon as this returns true.
    bool firstRowBecomes(Type type) const {
        return test::waitUntil(
            [&] { return !rows().isEmpty() && rows()[0]->type() == type && !rows()[0]->isCommandExecuting(); });
    }

    /// The entries of the day selector, scrolled into sight or not.
    QStringList dayEntries() {
        // Reads the names from the direct children of the content view, in child order, which the
        // tests take as the order of the days. Buttons nested deeper are not entries and are left
        // out.
        QStringList names;
        for (DaySelector *selector : findAll<DaySelector>()) {
            for (const Button *cell : selector->contentView()->findChildren<Button *>(Qt::FindDirectChildrenOnly))
                names.append(cell->accessibleName());
        }
        return names;
    }

    /// Runs the event from the first to the last day.
    void setEventDays(const QString &first, const QString &last) {
        // Both ends are stored as midnight, yet the last day counts in full: with 4 May as the
        // last day, a session at 09:30 on 4 May is listed under that day and not after the event.
        m_event.event->startDate = test::dateAt(first + " 00:00");
        m_event.event->endDate = test::dateAt(last + " 00:00");
    }

    // Sorted by session oid, so that comparisons don't depend on the order in which an add writes
    // a session and its parts.
    QStringList scheduledSessions() const {
        return m_event.column("SELECT entity_record_oid FROM schedule_items ORDER BY 1");
    }

    // Declared before the screen because members are destroyed in reverse order: the screen's
    // pointer is released while the event and its database still exist.
    test::TestEvent m_event;
    std::shared_ptr<KVQScheduleTabBarController> m_screen;
};

// Stands in for the runner that an add calls and starts nothing, so no sync really runs. The
// comparison adds 1 for an up-sync and 0 for another process.
struct CountingRunner : ProcessRunner {
    void runProcess(const QString &identifier) override { upSyncs += identifier == kKVQUpSyncOperation; }
    // Atomic because the add may call the runner on another thread than the one on which the test
    // reads the count.
    std::atomic<int> upSyncs = 0;
};

TEST_F(ScheduleScreen, EachTabsViewAndItemAreKnownByItsName) {
    for (const auto &[tab, name, title] :
         {std::tuple{Tab::Sessions, "schedule_schedule_tabTitle", "Schedule"},
          std::tuple{Tab::MySchedule, "schedule_mySchedule_tabTitle", "My Schedule"}}) {
        open(tab);
        ASSERT_TRUE(sees(name));
        EXPECT_EQ(m_screen->selectedTab().view()->objectName(), name);
        EXPECT_EQ(m_screen->selectedTab().title(), title);
        EXPECT_EQ(m_screen->selectedTab().tabBarItem().title(), title);
    }
}

// The days run from 2 to 4 May. A session at 23:59 on 1 May is a minute too early and brings in
// the bucket before them; one on 6 May brings in the bucket after. Midnight at the start of 4 May
// belongs to 4 May and not to the day that ends there. The part on 7 May has a parent, so it must
// not be listed.
TEST_F(ScheduleScreen, OffersTheEventDaysBetweenBucketsThatHaveSessions) {
    setEventDays("2016-05-02", "2016-05-04");
    addSession("before", "Registration", "05-01 23:59");
    addSession("first", "Welcome", "05-02 09:00");
    addSession("midnight", "Stargazing", "05-04 00:00");
    addSession("late", "Walk", "05-04 09:30");
    addSession("after", "Hike", "05-06 08:00");
    addSession("part", "Exercise", "05-07 08:00", {{"parent_activity_oid", "after"}});

    open(Tab::Sessions, {{"dayFilter", "2016-05-04"}});
    EXPECT_TRUE(lists({"midnight", "late"}));
    EXPECT_EQ(dayEntries(), (QStringList{"Before the event", "Monday, May 2", "Tuesday, May 3", "Wednesday, May 4",
                                         "After the event"}));
    EXPECT_TRUE(sees("12:00 AM"));
    // No session listed on this day starts at nine, so this text can come only from the header of
    // the hour that holds the 09:30 walk.
    EXPECT_TRUE(sees("9:00 AM"));
    // A day without sessions keeps its entry, unlike a bucket, and shows the empty state when
    // chosen.
    m_screen->selectedTab().setSelectedDate({2016, 5, 3});
    EXPECT_TRUE(sees("schedule_schedule_emptySet"));
    // A date past the last day selects the bucket after the event, whatever day its sessions are
    // on. The header there names the day, 6 May, in place of an hour.
    m_screen->selectedTab().setSelectedDate({2016, 6, 1});
    EXPECT_TRUE(lists({"after"}));
    EXPECT_TRUE(sees("Friday, May 6"));
    // The one match is the row's own start time; an hour header would add a second.
    EXPECT_EQ(findAll("8:00 AM").size(), 1) << "a bucket has no hour headers";
}

TEST_F(ScheduleScreen, TheDaySelectorShowsOnlyWholeDaysWhicheverIsSelected) {
    setEventDays("2016-05-02", "2016-05-04");
    addSession("first", "Welcome", "05-02 09:00");
    addSession("after", "Hike", "05-06 08:00");
    open(Tab::Sessions, {{"dayFilter", "2016-05-02"}});
    ASSERT_TRUE(lists({"first"}));
    DaySelector *selector = findAll<DaySelector>().value(0);
    // Collects the cells that straddle an edge of the visible part. The rectangle is in content
    // coordinates, as the cells' geometry is, so the scroll offset is its top left corner. A cell
    // wholly out of sight is not cut.
    const auto cutCells = [&] {
        const QRect visible(selector->contentOffset(), selector->size());
        QStringList cut;
        for (const Button *cell : selector->contentView()->findChildren<Button *>(Qt::FindDirectChildrenOnly)) {
            if (visible.intersects(cell->geometry()) && !visible.contains(cell->geometry()))
                cut.append(cell->accessibleName());
        }
        return cut;
    };
    // Takes the first day, a middle one and the bucket at the far end, because the ends are where
    // centring a day could leave part of a neighbour showing.
    for (const QDate day : {QDate(2016, 5, 2), QDate(2016, 5, 3), QDate(2016, 6, 1)}) {
        m_screen->selectedTab().setSelectedDate(day);
        EXPECT_TRUE(test::waitUntil([&] { return cutCells().isEmpty(); }))
            << day.toString().toStdString() << ": " << cutCells().join(", ").toStdString();
    }
}

TEST_F(ScheduleScreen, DaysNameTheirPartsAndADragComesToRestByItsDirection) {
    addSession("a", "Keynote", "05-02 09:00");
    addSession("after", "Hike", "05-06 08:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    DaySelector *selector = findAll<DaySelector>().value(0);
    QStringList kinds;
    for (const Button *cell : selector->contentView()->findChildren<Button *>(Qt::FindDirectChildrenOnly))
        kinds.append(cell->objectName());
    // The event keeps its own three days here, 1 to 3 May, and the session on 6 May adds one
    // bucket. The bucket has its own object name and carries neither a day word nor a number
    // label, so the lists below have three entries and not four.
    EXPECT_EQ(kinds.count("KVQScheduleDaySelectorViewCell"), 3) << kinds.join(' ').toStdString();
    EXPECT_EQ(kinds.count("KVQScheduleBucketDaySelectorViewCell"), 1) << kinds.join(' ').toStdString();
    QStringList words, numbers;
    for (const Label *label : selector->findChildren<Label *>(u"date_slider_day_word_label"_s))
        words.append(label->text());
    for (const Label *label : selector->findChildren<Label *>(u"date_slider_day_number_label"_s))
        numbers.append(label->text());
    EXPECT_EQ(words, QStringList({"Sunday", "Monday", "Tuesday"}));
    EXPECT_EQ(numbers, QStringList({"1", "2", "3"}));

    // Monday is in the middle, with a day in sight on either side.
    const QPoint middle = selector->contentOffset();
    // Three days fill the strip, so a third of its width is one day: 100 px in a strip of 300.
    const int step = selector->width() / 3;
    // A fast drag goes one day on in its direction, however fast it is.
    EXPECT_EQ(selector->restingOffset(middle, {800, 0}), middle + QPoint(step, 0));
    EXPECT_EQ(selector->restingOffset(middle, {-800, 0}), middle - QPoint(step, 0));
    // Without speed, the strip's present offset decides and not the far target passed in. With
    // days 100 px wide it stands 45 px past Monday, less than half a day, so it goes back to
    // Monday, though the target lies three days on.
    selector->setContentOffset(middle + QPoint(step / 2 - 5, 0));
    EXPECT_EQ(selector->restingOffset(middle + QPoint(3 * step, 0), {}), middle);
}

TEST_F(ScheduleScreen, AnEventThatEndsBeforeItStartsOffersItsFirstDay) {
    setEventDays("2016-05-04", "2016-05-02");
    addSession("a", "Welcome", "05-04 09:00");
    open(Tab::Sessions);
    EXPECT_TRUE(lists({"a"}));
    // One entry and no bucket: the session at 09:00 on 4 May lies past the stated end of 2 May,
    // yet it counts as part of the first day and not as after the event.
    EXPECT_EQ(dayEntries(), QStringList{"Wednesday, May 4"});
}

TEST_F(ScheduleScreen, AnEventThatEndsFarAheadOffersABoundedNumberOfDays) {
    addSession("a", "Welcome", "05-02 09:00");
    // The third case gives the bound its size: from 2 May 2014 to 2 May 2017 is 1096 days, so 1097
    // entries with both ends. In the first case the span holds no 29 February, so 1097 entries
    // from 2 May 2016 reach 3 May 2019. In the second the days stop in 2013, and the session of
    // 2016 falls into the bucket after them, though the event's stated end is far later.
    const struct {
        const char *first, *last;
        QStringList firstAndLastEntries;
        qsizetype entries;
    } cases[] = {
        // An organiser's "no end", and a mistyped century: three years of days from the first, and the session after
        // them.
        {"2016-05-02", "9999-12-31", {"Monday, May 2", "Friday, May 3"}, Event::kMostDaysOffered},
        {"2010-05-02", "2100-05-02", {"Sunday, May 2", "After the event"}, Event::kMostDaysOffered + 1},
        // Exactly three years, over a 29 February: the last day too.
        {"2014-05-02", "2017-05-02", {"Friday, May 2", "Tuesday, May 2"}, Event::kMostDaysOffered},
    };
    for (const auto &event : cases) {
        SCOPED_TRACE(event.last);
        setEventDays(event.first, event.last);
        open(Tab::Sessions, {{"dayFilter", "2016-05-02"}});
        ASSERT_TRUE(lists({"a"}));
        const QStringList entries = dayEntries();
        EXPECT_EQ(entries.size(), event.entries);
        EXPECT_EQ(QStringList({entries.value(0), entries.value(entries.size() - 1)}), event.firstAndLastEntries);
    }
}

// A schedule that is left while it reads its days, or while its list slides to another day, leaves nothing running that
// reaches it; the next one lists as ever.
TEST_F(ScheduleScreen, AScheduleLeftWhileItReadsItsDaysOrSlidesLeavesNothingThatReachesIt) {
    addSession("a", "Welcome", "05-02 09:00");
    addSession("b", "Closing", "05-03 09:00");
    // The first pass leaves while more than a thousand days are being read; the second leaves with
    // a slide under way.
    for (const bool slides : {false, true}) {
        SCOPED_TRACE(slides ? "sliding to another day" : "reading three years of days");
        setEventDays("2016-05-01", slides ? "2016-05-03" : "2019-05-01");
        // Optional, so that frames are stepped by hand only in the pass that slides. It lives for
        // one pass and is gone before the next one starts.
        std::optional<test::SteppedAnimations> frames;
        open(Tab::Sessions);
        if (slides) {
            ASSERT_TRUE(lists({"a"}));
            frames.emplace();
            Animation::setEnabled(true);
            m_screen->selectedTab().setSelectedDate(QDate(2016, 5, 3));
            // Stops partway through the slide, so that the screen is let go with the animation
            // still running.
            frames->step(100);
        }
        // A weak pointer sees the end of the controller without delaying it. The fixture's pointer
        // and the window's content are both released next; a task or callback that still held the
        // controller would keep this from expiring.
        const std::weak_ptr<KVQScheduleTabBarController> gone = m_screen;
        m_screen.reset();
        showView(new QWidget);
        // Steps on after the screen has gone, so a frame still bound to it would run now and not
        // in some later test.
        if (frames)
            frames->step(600);
        settle();
        EXPECT_TRUE(test::waitUntil([&] { return gone.expired(); }));
        Animation::setEnabled(false);
    }
    // Opens after both departures, to show that neither left something behind that stops a fresh
    // screen from listing.
    open(Tab::Sessions);
    EXPECT_TRUE(lists({"a"}));
}

TEST_F(ScheduleScreen, ListsEachTopLevelSessionThatTheUserMaySeeOnce) {
    addSession("a", "Keynote", "05-02 09:00");
    addSession("part", "Keynote, second half", "05-02 09:30", {{"parent_activity_oid", "a"}});
    addSession("staff", "Briefing", "05-02 10:00");
    addSession("vip", "Dinner", "05-02 19:00");
    // Two presenters and three tags would turn the keynote into six rows if the query joined them
    // without grouping. The row must come out once.
    m_event.insert("presenters", {"oid", "activity_oid", "person_oid"}, {{"1", "a", "p1"}, {"2", "a", "p2"}});
    m_event.insert("taggings", {"oid", "entity_table_name", "entity_record_oid", "tag_oid"},
                   {{"1", "activities", "a", "t1"}, {"2", "activities", "a", "t2"}, {"3", "activities", "a", "t3"}});
    m_event.insert("tags", {"oid", "name"}, {{"t1", "Design"}, {"t2", "Code"}, {"t3", "Craft"}});
    m_event.insert("bookmarks", {"oid", "entity_table_name", "entity_record_oid"}, {{"b", "activities", "a"}});
    // Two sessions are restricted to a group each. The user is in the staff group, so the briefing
    // is listed and the dinner is not; the keynote has no restriction and needs no group.
    m_event.insert("group_restrictions", {"oid", "group_oid", "entity_table_name", "entity_record_oid"},
                   {{"1", "staff", "activities", "staff"}, {"2", "vips", "activities", "vip"}});
    m_event.insert("user_groups", {{"oid", "staff"}});

    open(Tab::Sessions);
    EXPECT_TRUE(lists({"a", "staff"}));
    // The keynote has the wanted tag among its three and is still listed once. The briefing has no
    // tag and drops out.
    open(Tab::Sessions, {{"dayFilter", "2016-05-02"}, {"tag_oid", "t2"}});
    EXPECT_TRUE(lists({"a"}));
}

TEST_F(ScheduleScreen, TheFirstAddWhileSignedOutAsksOnceAndContinuesLocally) {
    auto &telemetry = test::TelemetryRecorder::start();
    auto &runner = installPort<ProcessRunner, CountingRunner>();
    addSession("a", "Keynote", "05-02 09:00");
    // The part is not listed, but it follows its parent: adding the keynote stores two schedule
    // items, one for each oid.
    addSession("a1", "Keynote, questions", "05-02 09:40", {{"parent_activity_oid", "a"}});
    addSession("b", "Lunch", "05-02 12:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a", "b"}));

    tap("add_to_schedule_button");
    EXPECT_TRUE(promptTexts().contains("Log In"));
    answer("Continue");
    EXPECT_TRUE(sees("Added to My Schedule"));
    EXPECT_TRUE(firstRowBecomes(Type::SessionScheduled));
    EXPECT_EQ(scheduledSessions(), (QStringList{"a", "a1"}));
    const Value metric = telemetry.lastMetric("event_schedule_item");
    EXPECT_EQ(metric["context"], "schedule_view");
    EXPECT_EQ(metric["action"], "created");
    // Two items were written for one tap, but the add asks for a single up-sync.
    EXPECT_EQ(runner.upSyncs, 1);

    // The second button belongs to the second row, Lunch. Its item makes three with the two stored
    // before, and the earlier answer still holds, so no prompt may appear.
    tap(findAll("add_to_schedule_button").value(1));
    EXPECT_TRUE(test::waitUntil([&] { return scheduledSessions().size() == 3; }));
    EXPECT_FALSE(isPromptShown());
}

// The second press of a double tap comes after the first tap's change is made and shown.
TEST_F(ScheduleScreen, ADoubleTapAddsTheSessionOnce) {
    m_event.signIn();
    auto &runner = installPort<ProcessRunner, CountingRunner>();
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    tap("add_to_schedule_button");
    // Waits until the first tap's add is over. A second press sent earlier could be refused
    // because the command was still running, which would prove nothing about double taps.
    ASSERT_TRUE(firstRowBecomes(Type::SessionScheduled));

    QWidget *button = find("add_to_schedule_button");
    const QPointF at = QRectF(button->rect()).center();
    // Qt reports the second press of a double click as its own event type, followed by an ordinary
    // release. On release the left button is the one that changed but is no longer held, hence the
    // different set of buttons. Taken as a tap of its own, this pair could undo the add, as a tap
    // on a scheduled row does in My Schedule.
    for (const QEvent::Type type : {QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent press(type, at, button->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(button, &press);
    }
    // The row already has the expected type, so the checks below would pass at once. Settling
    // first gives a wrongly started removal time to show.
    settle();
    EXPECT_TRUE(sees("Added to My Schedule"));
    EXPECT_TRUE(firstRowBecomes(Type::SessionScheduled));
    EXPECT_EQ(scheduledSessions(), QStringList{"a"});
    EXPECT_EQ(runner.upSyncs, 1);
}

TEST_F(ScheduleScreen, AnAddMarksItsRowScheduledAndSaysWhichRowItWas) {
    m_event.signIn();
    installPort<ProcessRunner, CountingRunner>();
    addSession("a", "Keynote", "05-02 09:00");
    addPicture("a", "keynote.png");
    const test::LogRecorder log;
    const test::NoticeRecorder added({KVQAddedToScheduleTappedNotification});
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    // Lets the picture's download fail before the tap, so the add meets a row whose loading is
    // already over.
    EXPECT_TRUE(test::waitUntil([&] { return log.contains("Failed to download asset ("); }));

    // Holding the pointer keeps this very row alive. The notice must name the same object as its
    // sender, and that object must take the new item's oid itself, with no need to read the list
    // again.
    const ScheduleRowPtr row = rows()[0];
    tap("add_to_schedule_button");
    ASSERT_TRUE(test::waitUntil([&] { return added.count() == 1; }));
    EXPECT_EQ(added.notices()[0].sender, row.get());
    EXPECT_EQ(row->scheduleItemOid(), m_event.column("SELECT oid FROM schedule_items").value(0));
}

// A theme's icon stands in for the session's picture only where the theme has it and the icons are on.
TEST_F(ScheduleScreen, EachRowTakesTheLayoutOfThePictureItCanShow) {
    test::setFeatureFlag(u"Schedule Icons"_s, true);
    const QString iconPath = Home::privateDocumentsFolder() + u"/themes/mic.png"_s;
    QDir().mkpath(QFileInfo(iconPath).path());
    // The write gives a true value on failure, so a false one means that the icon is on disk. It
    // has to be there before the theme names it, as its URL can't supply it.
    ASSERT_FALSE(writeFileAtomically(iconPath, test::pngOf(Qt::red)));
    test::applyTheme({}, {{"mic", Value::Object{{"uri", "http://127.0.0.1:9/mic.png"}, {"path", "themes/mic.png"}}}});
    // With icons on, a session that names an icon is judged by that icon alone: the last case has
    // a photo, but its icon is not in the theme, so its row has no picture. An empty icon name
    // leaves the choice to the photo.
    const struct {
        const char *oid, *icon;
        bool hasPhoto;
        const char *layout;
    } cases[] = {
        {"a-photo", "", true, "ScheduleListViewCellWithImage"},
        {"b-plain", "", false, "ScheduleListViewCellNoImage"},
        {"c-icon", "mic", false, "ScheduleListViewCellWithImage"},
        {"d-unknown-icon", "lectern", true, "ScheduleListViewCellNoImage"},
    };
    QStringList oids;
    for (const auto &row : cases) {
        oids.append(row.oid);
        // The oid doubles as the name. All four start at the same time, so the names put the rows
        // in the order of the cases and the loop below can match them by index.
        addSession(row.oid, row.oid, "05-02 09:00", {{"icon_name", row.icon}});
        if (row.hasPhoto)
            addPicture(row.oid, u"assets/%1.png"_s.arg(row.oid));
    }
    open(Tab::Sessions);
    ASSERT_TRUE(lists(oids));
    for (int index = 0; index < oids.size(); ++index)
        EXPECT_EQ(rows()[index]->reuseIdentifier(), QString(cases[index].layout)) << cases[index].oid;
    for (const QString &layout : {u"ScheduleListViewCellWithImage"_s, u"ScheduleListViewCellNoImage"_s})
        EXPECT_TRUE(
            m_screen->selectedTab().listController()->tableView()->registeredCellIdentifiers().contains(layout));

    // With icons off, the last two cases change places: the session with the theme's icon has
    // nothing else to show, and the one with the unknown icon gets its photo back.
    test::setFeatureFlag(u"Schedule Icons"_s, false);
    open(Tab::Sessions);
    ASSERT_TRUE(lists(oids));
    EXPECT_EQ(rows()[2]->reuseIdentifier(), u"ScheduleListViewCellNoImage"_s);
    EXPECT_EQ(rows()[3]->reuseIdentifier(), u"ScheduleListViewCellWithImage"_s);
}

TEST_F(ScheduleScreen, ARowsTypeComesFromItsSessionItsInvitationOrTheInvitationsSent) {
    // The order of the cases follows what wins. A session's row looks at whether it has a schedule
    // item and ignores the invitation. Without a session, the user's own invitation state comes
    // before the number of invitations sent, and a state that is not recognised counts as pending.
    // An empty state counts as no invitation, and with none sent either the row is a personal
    // item.
    const struct {
        Value::Object columns;
        Type type;
    } cases[] = {
        {{{"activityOid", "a"}}, Type::SessionNotScheduled},
        {{{"activityOid", "a"}, {"scheduleItemOid", "s"}, {"myInvitationState", "declined"}}, Type::SessionScheduled},
        {{{"myInvitationState", "declined"}, {"organizer", "grace"}}, Type::InvitationDeclined},
        {{{"myInvitationState", "accepted"}}, Type::InvitationAccepted},
        {{{"myInvitationState", "accepted"}, {"organizer", "grace"}}, Type::InvitationAcceptedWithOrganizer},
        {{{"myInvitationState", "created"}}, Type::InvitationPending},
        {{{"myInvitationState", "pending"}, {"sentInvitesCount", 2}}, Type::InvitationPending},
        {{{"myInvitationState", "maybe"}}, Type::InvitationPending},
        {{{"myInvitationState", ""}, {"sentInvitesCount", 0}}, Type::PersonalItem},
        {{{"sentInvitesCount", 2}}, Type::MeetingWithInvitations},
    };
    for (int index = 0; index < int(std::size(cases)); ++index) {
        // A new row for each case, so that no value from the case before can decide the type.
        KVQScheduleListItemViewModel row(m_event.database);
        row.updateWithDictionary(cases[index].columns, {});
        EXPECT_EQ(row.type(), cases[index].type) << "case " << index;
    }
}

TEST_F(ScheduleScreen, AnEventThatForbidsAddingOffersNoAddOnAnyRow) {
    m_event.event->activitySchedulingDisabled = true;
    addSession("a", "Keynote", "05-02 09:00");
    addSession("b", "Lunch", "05-02 12:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a", "b"}));
    // Waits until a row is drawn; before that, the missing button would be no evidence.
    ASSERT_TRUE(sees("Lunch"));
    for (const ScheduleRowPtr &row : rows())
        EXPECT_FALSE(row->addToScheduleEnabled) << row->activityOid.toStdString();
    EXPECT_TRUE(doesNotSee("add_to_schedule_button"));
}

// A picture already on the device is in the row as soon as it is filled, with no wait for a download.
TEST_F(ScheduleScreen, ARowShowsAStoredPictureAtOnce) {
    addSession("a", "Keynote", "05-02 09:00");
    // The path has a placeholder for the size. The picture is stored under the path that the
    // scaling function makes of it, which is where the cell must look.
    addPicture("a", "assets/events/e/:size/keynote.png");
    const QString stored =
        Home::privateDocumentsFolder() + u'/' + stringWithScaledAssetPathString(u"assets/events/e/:size/keynote.png"_s);
    QDir().mkpath(QFileInfo(stored).path());
    ASSERT_FALSE(writeFileAtomically(stored, test::pngOf(Qt::blue)));
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));

    // A cell of its own, outside the list, is filled and then read with no wait in between. A
    // picture that arrived on a later turn of the event loop would be missed here.
    KVQScheduleListViewCell cell;
    cell.setViewModel(rows()[0]);
    const auto *picture = cell.findChild<ImageView *>(u"schedule_card_icon_image"_s);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->isHidden());
    EXPECT_EQ(picture->image().toImage().pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ScheduleScreen, AnHoursSectionIsKnownByItsSecondsSince2001) {
    addSession("a", "Keynote", "05-02 09:20");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    const auto sections = m_screen->selectedTab().listController()->dataSourceContainer().sectionObjects();
    ASSERT_EQ(sections.size(), 1);
    const QDateTime start2001(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // The session at 09:20 belongs to the hour from 09:00. From the start of 2001 to 2 May 2016 is
    // 5600 days, which with nine hours makes 483872400 seconds. The printed hour is counted as if
    // it were UTC, so the event's own zone doesn't shift the identifier.
    EXPECT_EQ(sections[0]->uniqueIdentifier(),
              QString::number(start2001.secsTo(QDateTime(QDate(2016, 5, 2), QTime(9, 0), Qt::UTC))));
}

TEST_F(ScheduleScreen, ARowReadAgainAfterASyncMoves) {
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    ASSERT_TRUE(sees("Keynote"));
    // Animations are on only from here, after the first listing, so the fades counted belong to
    // the change that the sync brings.
    Animation::setEnabled(true);
    const test::FadeCounter fades(m_screen->selectedTab().listController()->tableView());
    // The helper that reads a column runs this update too. The screen reads the new name once the
    // notification is posted.
    m_event.column("UPDATE activities SET name = 'Opening Keynote' WHERE oid = 'a'");
    notifications().post(kKVQDownSyncSuceeded);
    EXPECT_TRUE(sees("Opening Keynote"));
    EXPECT_GT(fades.count, 0);
    Animation::setEnabled(false);
}

TEST_F(ScheduleScreen, ASectionsBandIsOfOneColour) {
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    KVQDataListSectionHeaderView *header = findAll<KVQDataListSectionHeaderView>().value(0);
    ASSERT_TRUE(header);
    // Compares a pixel near the top with one near the bottom, so a gradient or a line across the
    // band would show as a difference.
    const QImage band = header->grab().toImage();
    EXPECT_EQ(band.pixelColor(1, 1), band.pixelColor(1, band.height() - 2));
}

/// Holds the up-sync that an add starts, and with it the add, until released.
struct HeldRunner : ProcessRunner {
    void runProcess(const QString &) override {
        isHolding = true;
        // The limit ends the wait even when a test stops early and does not release it.
        released.wait_for(std::chrono::seconds(30));
    }
    std::atomic<bool> isHolding = false;
    // Must be set before the first add, because waiting on a shared future that has no state is
    // undefined.
    std::shared_future<void> released;
};

TEST_F(ScheduleScreen, ARowTakesNoTapWhileItsAddRuns) {
    m_event.signIn();
    std::promise<void> release;
    auto &runner = installPort<ProcessRunner, HeldRunner>();
    runner.released = release.get_future().share();
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    QStringList opened;
    KVQNavigator::sharedInstance().willOpen.connect(m_screen.get(), [&](const QString &url) { opened.append(url); });

    tap("add_to_schedule_button");
    // The runner is reached from the add's own work, so once it holds, the add is certain to be
    // under way and stays so until the release.
    ASSERT_TRUE(test::waitUntil([&] { return runner.isHolding.load(); }));
    EXPECT_TRUE(rows()[0]->isCommandExecuting());
    tap("Keynote");
    EXPECT_TRUE(opened.isEmpty());
    release.set_value();

    ASSERT_TRUE(firstRowBecomes(Type::SessionScheduled));
    // The same tap opens the session now, which shows that the earlier one was refused by the
    // running add and did not simply miss the row.
    tap("Keynote");
    EXPECT_TRUE(test::waitUntil([&] { return opened.size() == 1; }));
}

TEST_F(ScheduleScreen, SigningInReadsTheListsAgainForTheUser) {
    // One meeting with one invitation, which is for the test user. Signed out, the row shows a
    // meeting with an invitation sent; signed in, the same data makes it the user's own declined
    // invitation.
    m_event.insert("schedule_items", {"oid", "name", "organizer", "start_datetime", "end_datetime"},
                   {{"coffee", "Coffee", "grace", "2016-05-02 10:15:00.000", "2016-05-02 10:45:00.000"}});
    m_event.insert(
        "schedule_item_invitees",
        {{"oid", "v-coffee"}, {"schedule_item_oid", "coffee"}, {"ident", test::kTestUserIdent}, {"state", "declined"}});
    open(Tab::MySchedule);
    // Signed out, nobody is the invitee.
    ASSERT_TRUE(firstRowBecomes(Type::MeetingWithInvitations));
    m_event.signIn();
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_TRUE(firstRowBecomes(Type::InvitationDeclined));
}

TEST_F(ScheduleScreen, LoggingInInsteadStoresNothing) {
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    tap("add_to_schedule_button");
    answer("Log In");
    // The row must also be free again: choosing to log in has to end the add's command, or the row
    // would go on refusing taps.
    EXPECT_TRUE(firstRowBecomes(Type::SessionNotScheduled));
    EXPECT_TRUE(scheduledSessions().isEmpty());
}

/// Each device zone in turn, while the event keeps its own.
class UntidyProgramme : public ScheduleScreen, public testing::WithParamInterface<const char *> {};

TEST_P(UntidyProgramme, IsListedOnceAtItsPrintedTimes) {
    // Set before the screen opens. The expected texts below are the same for every zone, so a time
    // converted to the device's zone would fail in at least one of them.
    Clock::setDeviceZone(QTimeZone(GetParam()));
    // The clocks of the event's zone go forward at 2 AM on 13 March.
    setEventDays("2016-03-12", "2016-03-14");
    const auto add = [&](const QString &oid, const QString &name, const QString &start, const QString &end) {
        addSession(oid, name, start, {{"end_datetime", "2016-" + end + ":00.000"}});
    };
    // Starts a minute before the first day and ends within it. The start decides, so it belongs to
    // the bucket before the event.
    add("early", "Set-up", "03-11 23:59", "03-12 00:30");
    // The two lunches share their times and differ in name only by case. Case is ignored, so the
    // oid decides and lunch-1 comes first, although lunch-2 is inserted first.
    add("lunch-2", "Lunch", "03-12 12:00", "03-12 13:00");
    add("lunch-1", "lunch", "03-12 12:00", "03-12 13:00");
    // A session that ends as it starts has no length and must still be listed.
    add("moment", "Minute of silence", "03-12 15:00", "03-12 15:00");
    // Runs past midnight: listed under the 12th with its end date beside the end time, and not
    // again under the 13th.
    add("night", "Night owls", "03-12 23:00", "03-13 01:00");
    // This start doesn't exist on the event's clocks that night. It must still be printed as 2:30
    // AM and not moved by an hour.
    add("gap", "In the lost hour", "03-13 02:30", "03-13 03:30");
    add("dawn", "Sunrise", "03-13 06:00", "03-13 07:00");
    m_event.insert("presenters", {"oid", "activity_oid", "person_oid"}, {{"1", "dawn", "p1"}});
    QStringList rooms;
    for (int room = 10; room < 110; ++room) {
        rooms.append(u"room-%1"_s.arg(room));
        add(rooms.last(), "Workshop", "03-14 09:00", "03-14 10:00");
    }
    // A hundred rooms share name and time, so the oid orders them, and as text: room-10, room-100,
    // room-101 and so on up to room-109, then room-11.
    rooms.sort();

    open(Tab::Sessions, {{"dayFilter", "2016-03-12"}});
    EXPECT_TRUE(lists({"lunch-1", "lunch-2", "moment", "night"}));
    for (const char *time : {"12:00 PM", "3:00 PM", "11:00 PM", "1:00 AM", "Mar 13"})
        EXPECT_TRUE(sees(time)) << time;

    m_screen->selectedTab().setSelectedDate({2016, 3, 13});
    EXPECT_TRUE(lists({"gap", "dawn"}));
    EXPECT_TRUE(sees("2:30 AM"));
    EXPECT_TRUE(sees("3:30 AM"));

    m_screen->selectedTab().setSelectedDate({2016, 3, 14});
    EXPECT_TRUE(lists(rooms));

    // A date ahead of the first day selects the bucket before the event, just as a late one
    // selects the bucket after it.
    m_screen->selectedTab().setSelectedDate({2016, 1, 1});
    EXPECT_TRUE(lists({"early"}));
    EXPECT_TRUE(sees("Friday, March 11"));
    EXPECT_TRUE(sees("11:59 PM"));
}

// UTC, a zone behind it, one ahead, and one whose offset is not a whole number of hours.
INSTANTIATE_TEST_SUITE_P(DeviceZones, UntidyProgramme,
                         testing::Values("UTC", "America/Los_Angeles", "Asia/Tokyo", "Pacific/Chatham"));

TEST_F(ScheduleScreen, AMarkUnderTheMiddleOfTheDaysTakesTheSectionColourOfANewTheme) {
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    View *mark = find<View>(u"schedule_selected_day_indicator"_s);
    ASSERT_TRUE(mark);
    const QWidget *selector = findAll<DaySelector>().value(0);
    // The strip and the mark need not share a parent, so both are mapped to the window before
    // their edges are compared.
    const QRect strip(selector->mapTo(&window(), QPoint()), selector->size());
    const QRect marked(mark->mapTo(&window(), QPoint()), mark->size());
    EXPECT_EQ(marked.center().x(), strip.center().x());
    EXPECT_EQ(marked.bottom(), strip.bottom());
    // As wide as the day above it, not as the strip, which the days arrive in after it is laid out.
    const QWidget *day = find<QWidget>(u"KVQScheduleDaySelectorViewCell"_s);
    ASSERT_TRUE(day);
    EXPECT_EQ(marked.width(), day->width());
    // Applied while the screen is open: the mark has to take the new colour in place, without
    // being built again by a new open.
    test::applyTheme({{"list_section_header_base", "10,120,60"}});
    EXPECT_EQ(mark->backgroundColor(), QColor(10, 120, 60));
}

TEST_F(ScheduleScreen, TheSelectedDayTakesTheBarColoursOfANewTheme) {
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    // Looks the cell up on each call, so the picture taken after the theme change is of the cell
    // that is selected then.
    const auto selectedCell = [&]() -> Button * {
        for (Button *cell : findAll<DaySelector>().value(0)->contentView()->findChildren<Button *>()) {
            if (cell->isSelected())
                return cell;
        }
        return nullptr;
    };
    ASSERT_TRUE(selectedCell());
    test::applyTheme({{"nav_bar_background", "200,30,30"}, {"nav_bar_text", "255,255,255"}});
    // The top of the circle behind the day's number.
    const QImage picture = selectedCell()->grab().toImage();
    // The grabbed picture can have more pixels than the cell has units. At a scale of two, row 32
    // of the cell is row 64 of the picture.
    const QColor circle = picture.pixelColor(picture.width() / 2, 32 * picture.height() / selectedCell()->height());
    EXPECT_EQ(circle, QColor(200, 30, 30));
}

TEST_F(ScheduleScreen, TheSelectedDayIsWhiteTodayHasAWhiteCircleAndOtherDaysAreLightGrey) {
    // Makes Tuesday 3 May today while the query selects Monday, so that the selected day and today
    // are two different cells.
    test::FakeClock clock(test::instant("2016-05-03T12:00:00Z"));
    addSession("a", "Keynote", "05-02 09:00");
    addSession("after", "Hike", "05-06 08:00");
    test::applyTheme({{"nav_bar_background", "200,30,30"}, {"nav_bar_text", "10,20,250"}});
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a"}));
    struct Case {
        const char *day;
        QColor background, circle, word, number;
    };
    const QColor grey = lf_lightGrayColor(), medium = lf_mediumGrayColor();
    // Four kinds of cell: the selected day, today, another day and a bucket. An ordinary day has
    // no circle of its own, so the colour expected there is the background's.
    for (const Case &want :
         {Case{"Monday, May 2", Qt::white, QColor(200, 30, 30), lf_darkGrayColor(), {10, 20, 250}},
          Case{"Tuesday, May 3", grey, Qt::white, medium, medium}, Case{"Sunday, May 1", grey, grey, medium, medium},
          Case{"After the event", grey, grey, medium, medium}}) {
        Button *cell = nullptr;
        for (Button *each : findAll<DaySelector>().value(0)->contentView()->findChildren<Button *>()) {
            if (each->accessibleName() == QLatin1String(want.day))
                cell = each;
        }
        ASSERT_TRUE(cell) << want.day;
        const QImage picture = cell->grab().toImage();
        // Takes cell coordinates and scales them to the grabbed picture, so the points hold at any
        // pixel density.
        const auto pixel = [&](int x, int y) {
            return picture.pixelColor(x * picture.width() / cell->width(), y * picture.height() / cell->height());
        };
        EXPECT_EQ(pixel(2, 2), want.background) << want.day;
        EXPECT_EQ(pixel(cell->width() / 2, cell->height() - 1), want.background)
            << want.day << ": nothing is drawn under a day";
        QList<Label *> labels = cell->findChildren<Label *>();
        ASSERT_FALSE(labels.isEmpty()) << want.day;
        EXPECT_EQ(labels[0]->textColor(), want.word) << want.day;
        // The bucket has no number label, so the circle and number colours listed for it are not
        // compared.
        if (const Label *number = cell->findChild<Label *>(u"date_slider_day_number_label"_s)) {
            EXPECT_EQ(number->textColor(), want.number) << want.day;
            EXPECT_EQ(pixel(cell->width() / 2, 32), want.circle) << want.day;
        }
    }
}

TEST_F(ScheduleScreen, ManyParallelSessionsPageWithoutGapsOrRepeats) {
    QStringList oids;
    // The first 130 sessions, 100 to 229, start at nine and the other 120 at ten. They share one
    // name, so a page of 100 ends in the middle of equal starts and names, and the oid alone tells
    // where the next page begins.
    for (int index = 100; index < 350; ++index) {
        oids.append(QString::number(index));
        addSession(oids.last(), "Round table", index < 230 ? "05-02 09:00" : "05-02 10:00");
    }
    open(Tab::Sessions);
    ASSERT_TRUE(lists(oids.first(100)));
    EXPECT_TRUE(test::waitUntil([&] {
        m_screen->selectedTab().listController()->loadNextPageBelow();
        // Stops at 250 rows or more, so repeated rows end the loop too and are then caught by the
        // exact comparison below.
        return rows().size() >= oids.size();
    }));
    EXPECT_TRUE(lists(oids));
}

TEST_F(ScheduleScreen, AFilterFromTheRouteSurvivesADayChangeUntilAnotherIsChosen) {
    m_event.insert("tracks", {{"oid", "t"}, {"name", "Design"}, {"color", "200,30,30"}});
    addSession("a", "Colour", "05-02 09:00", {{"track_oid", "t"}});
    addSession("b", "Lunch", "05-02 12:00");
    addSession("c", "Type", "05-03 09:00", {{"track_oid", "t"}});
    addSession("d", "Lunch", "05-03 12:00");

    // The key is in capitals while the column is not; the filter must apply all the same.
    open(Tab::Sessions, {{"dayFilter", "2016-05-02"}, {"TRACK_OID", "t"}});
    EXPECT_TRUE(lists({"a"}));
    const auto bar = findAll<KVQCurrentFilterBarView>();
    ASSERT_EQ(bar.size(), 1);
    EXPECT_TRUE(bar[0]->findChild<Label *>()->text().endsWith(" Design"));
    tap("Tuesday, May 3");
    EXPECT_TRUE(lists({"c"}));
    // This is the bar found before the day changed, so the check also shows that the same view
    // stays in place with its filter.
    EXPECT_TRUE(bar[0]->isVisible());
    tap("Filter");
    tap("All");
    // Choosing all brings back the lunch and keeps the day: both rows are of 3 May.
    EXPECT_TRUE(lists({"c", "d"}));
}

TEST_F(ScheduleScreen, ASessionRuleThatRefusesTheAddWritesNothing) {
    installNavigationPorts();
    m_event.signIn();
    test::setFeatureFlag("Session Rules", true);
    // One rule covers both sessions and allows one of them. The panel takes that place below, so
    // the keynote must be refused.
    m_event.insert("entity_policies", {"oid", "policy_type", "parameters"},
                   {{"rule", kEntityPolicyAssociated, R"({"maximum":1})"}});
    m_event.insert("entity_policy_memberships", {"oid", "entity_policy_oid", "entity_type", "entity_oid"},
                   {{"m1", "rule", "activities", "a"}, {"m2", "rule", "activities", "b"}});
    addSession("a", "Keynote", "05-02 09:00");
    addSession("b", "Panel", "05-02 09:00");
    // Added through the model and not by a tap, so the rule's limit is already reached when the
    // screen opens.
    Activity::findInDatabaseQueue(m_event.database, u"b"_s)->addToScheduleInDatabaseQueue(m_event.database);
    open(Tab::Sessions);
    ASSERT_TRUE(lists({"a", "b"}));
    // Both sessions start at nine and Keynote sorts before Panel, so the first button is the
    // keynote's.
    tap("add_to_schedule_button");
    EXPECT_TRUE(promptTexts().contains("Maximum Reached"));
    EXPECT_EQ(scheduledSessions(), QStringList{"b"});
    EXPECT_TRUE(firstRowBecomes(Type::SessionNotScheduled));
}

TEST_F(ScheduleScreen, EditingOnePersonalItemLeavesTheOtherInPlace) {
    m_event.insert("schedule_items", {"oid", "name", "start_datetime", "end_datetime"},
                   {{"p1", "Call home", "2016-05-02 08:00:00.000", "2016-05-02 08:30:00.000"},
                    {"p2", "Pack", "2016-05-02 10:00:00.000", "2016-05-02 10:30:00.000"}});
    open(Tab::MySchedule);
    ASSERT_TRUE(lists({"", ""}));
    const auto item = ScheduleItem::findInDatabaseQueue(m_event.database, u"p1"_s);
    item->name = u"Call the office"_s;
    // Moves the call from 08:00 to 12:00, past the packing at 10:00, so the two rows must change
    // places.
    item->startDatetime = test::dateAt("2016-05-02 12:00");
    item->endDatetime = test::dateAt("2016-05-02 12:30");
    ASSERT_TRUE(item->saveInDatabaseQueue(m_event.database));
    ScheduleItem::sendChangeNotificationForUpdates({item}, {});

    EXPECT_TRUE(test::waitUntil([&] {
        // Title and item oid are compared together, because neither row has a session oid and a
        // mix-up of the two would not show in lists().
        QStringList titles;
        for (const ScheduleRowPtr &row : rows())
            titles.append(row->title.value_or(QString()) + u'/' + row->scheduleItemOid());
        return titles == QStringList{"Pack/p2", "Call the office/p1"};
    }));
}

TEST_F(ScheduleScreen, ARemovedSessionKeepsItsRowUntilMyScheduleIsLeft) {
    m_event.signIn();
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    tap("add_to_schedule_button");
    EXPECT_TRUE(sees("Added to My Schedule"));

    m_screen->setSelectedIndex(int(Tab::MySchedule));
    // Switching tabs by index brings no new query, so the day is chosen on the tab itself.
    m_screen->selectedTab().setSelectedDate({2016, 5, 2});
    ASSERT_TRUE(firstRowBecomes(Type::SessionScheduled));
    // Removes, adds and removes again, with the row staying listed throughout. The last removal
    // leaves a row that is no longer scheduled, which the steps below expect to disappear.
    for (const Type type : {Type::SessionNotScheduled, Type::SessionScheduled, Type::SessionNotScheduled}) {
        tap("add_to_schedule_button");
        ASSERT_TRUE(firstRowBecomes(type));
        EXPECT_TRUE(lists({"a"}));
    }

    // The row goes as the list is left, without a fade.
    const auto myList = m_screen->selectedTab().listController();
    // Turned on just before the switch, so that a fade on removal would really run and be counted.
    Animation::setEnabled(true);
    const test::FadeCounter fades(myList->tableView());
    m_screen->setSelectedIndex(int(Tab::Sessions));
    EXPECT_TRUE(firstRowBecomes(Type::SessionNotScheduled));
    EXPECT_TRUE(
        test::waitUntil([&] { return myList->dataSourceContainer().items<KVQScheduleListItemViewModel>().isEmpty(); }));
    EXPECT_EQ(fades.count, 0);
    Animation::setEnabled(false);
    settle(); // the tab is left on a later turn; what the database answers may come after its return
    m_screen->setSelectedIndex(int(Tab::MySchedule));
    EXPECT_TRUE(sees("schedule_mySchedule_emptySet"));
}

TEST_F(ScheduleScreen, BothTabsFollowASyncThatMovesASession) {
    addSession("a", "Keynote", "05-02 09:00");
    addSession("b", "Lunch", "05-02 12:00");
    for (const char *oid : {"a", "b"})
        Activity::findInDatabaseQueue(m_event.database, QString(oid))->addToScheduleInDatabaseQueue(m_event.database);
    open(Tab::MySchedule);
    ASSERT_TRUE(lists({"a", "b"}));
    m_screen->setSelectedIndex(int(Tab::Sessions));
    m_screen->selectedTab().setSelectedDate({2016, 5, 2});
    ASSERT_TRUE(lists({"a", "b"}));

    // The far later update time makes the session newer than the schedule item made from it, so
    // that the item takes over the new start when the two are synced.
    m_event.column("UPDATE activities SET start_datetime = '2016-05-03 09:00:00.000', "
                   "updated_at = '2099-01-01 00:00:00.000' WHERE oid = 'a'");
    addSession("c", "Breakfast", "05-02 08:00");
    ScheduleItem::syncScheduleItemsWithActivities();
    notifications().post(kKVQDownSyncSuceeded);
    // The keynote is now on 3 May and leaves this day, while the breakfast at 08:00 goes ahead of
    // the lunch at noon. My Schedule lists neither: its keynote has moved and the breakfast was
    // not added.
    EXPECT_TRUE(lists({"c", "b"}));
    m_screen->setSelectedIndex(int(Tab::MySchedule));
    EXPECT_TRUE(lists({"b"}));
}

/// A phone, a tablet, and a phone whose window is widened as a desktop's can be.
class ScheduleLooks : public ScheduleScreen, public testing::WithParamInterface<const char *> {
protected:
    /// However wide a row, its add button, its picture and the state of an invitation end at its trailing edge.
    testing::AssertionResult accessoriesKeepToTheTrailingEdge() {
        QStringList misplaced;
        int checked = 0;
        for (KVQScheduleListViewCell *cell : findAll<KVQScheduleListViewCell>()) {
            // Of the visible buttons and pictures in a row, the one that starts furthest to the
            // right is measured. The others stand before it and have no need to reach the edge.
            const QWidget *last = nullptr;
            for (QWidget *accessory : cell->findChildren<QWidget *>()) {
                const QString name = accessory->objectName();
                if (accessory->isVisible() &&
                    (name == u"add_to_schedule_button"_s || name == u"schedule_card_icon_image"_s) &&
                    (!last || accessory->mapTo(cell, QPoint()).x() > last->mapTo(cell, QPoint()).x()))
                    last = accessory;
            }
            if (!last)
                continue;
            ++checked;
            // In a row 400 px wide, an accessory at 340 with a width of 44 leaves a gap of 16. A
            // gap up to the usual margin is accepted.
            const int gap = cell->width() - (last->mapTo(cell, QPoint()).x() + last->width());
            if (gap > style::kMargin)
                misplaced.append(
                    u"%1 px after %2 in a row %3 px wide"_s.arg(gap).arg(last->objectName()).arg(cell->width()));
        }
        // Without this, a list whose rows show no accessory would pass with nothing measured.
        if (checked == 0)
            return testing::AssertionFailure() << "no row with an accessory in sight";
        return misplaced.isEmpty() ? testing::AssertionSuccess()
                                   : testing::AssertionFailure() << misplaced.join(", ").toStdString();
    }
};

TEST_P(ScheduleLooks, OnEveryDevice) {
    // The device and the window's width are set before the screen opens, so the first layout is
    // already made for them.
    if (GetParam() == u"tablet"_s)
        useTablet();
    if (GetParam() == u"wide"_s)
        window().resize(1200, window().height());
    m_event.signIn();
    m_event.insert("tracks", {"oid", "name", "color"},
                   {{"t1", "Design", "220,70,60"}, {"t2", "Engineering", "40,120,200"}});
    m_event.insert("locations", {"oid", "name"}, {{"l1", "Main Stage"}, {"l2", "Room 2"}});
    addSession("a", "Opening keynote: the craft of calm technology", "05-02 09:00",
               {{"end_datetime", "2016-05-02 09:45:00.000"}, {"track_oid", "t1"}, {"location_oid", "l1"}});
    addSession("b", "Coffee", "05-02 09:45", {{"end_datetime", "2016-05-02 10:00:00.000"}});
    addSession("c", "Type at small sizes", "05-02 10:00",
               {{"end_datetime", "2016-05-02 10:40:00.000"}, {"track_oid", "t1"}, {"location_oid", "l2"}});
    addSession("d", "Shipping offline-first apps that never lose an edit", "05-02 10:00",
               {{"end_datetime", "2016-05-02 11:00:00.000"}, {"track_oid", "t2"}, {"location_oid", "l1"}});
    addSession("e", "Night walk", "05-02 22:00", {{"end_datetime", "2016-05-03 00:30:00.000"}, {"location_oid", "l2"}});
    Activity::findInDatabaseQueue(m_event.database, u"c"_s)->addToScheduleInDatabaseQueue(m_event.database);
    m_event.insert("schedule_items", {"oid", "name", "location", "start_datetime", "end_datetime"},
                   {{"p1", "Call home", "Hotel", "2016-05-02 12:30:00.000", "2016-05-02 13:00:00.000"}});

    open(Tab::Sessions);
    // Two sessions start at ten, and their names decide: Shipping comes before Type, so d is ahead
    // of c. The walk that ends after midnight is listed on the day it starts.
    ASSERT_TRUE(lists({"a", "b", "d", "c", "e"}));
    settle();
    saveScreenshot(u"schedule-%1"_s.arg(GetParam()));
    EXPECT_TRUE(accessoriesKeepToTheTrailingEdge());
    m_screen->setSelectedIndex(int(Tab::MySchedule));
    m_screen->selectedTab().setSelectedDate({2016, 5, 2});
    // The added session starts at ten and the personal item, which has no session oid, at half
    // past twelve.
    ASSERT_TRUE(lists({"c", ""}));
    settle();
    saveScreenshot(u"my-schedule-%1"_s.arg(GetParam()));
    EXPECT_TRUE(accessoriesKeepToTheTrailingEdge());
}

INSTANTIATE_TEST_SUITE_P(Devices, ScheduleLooks, testing::Values("phone", "tablet", "wide"));

} // namespace
} // namespace qh
