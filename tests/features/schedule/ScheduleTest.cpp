#include "features/schedule/screens/KVQScheduleController.h"
#include "features/schedule/screens/KVQScheduleTabBarController.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "sync/down_sync/DownSyncNotifications.h"

namespace qh {
namespace {

using Tab = KVQScheduleTabBarController::Tab;
using Type = KVQScheduleListItemType;

/// The event runs from 1 to 3 May.
class ScheduleScreen : public test::ScreenTest {
protected:
    void addSession(const QString &oid, const QString &name, const QString &start, Value::Object more = {}) {
        more.insert({{"oid", oid}, {"name", name}, {"start_datetime", "2016-" + start + ":00.000"}});
        m_event.insert("activities", more);
    }

    void open(Tab tab, const Value::Object &query = {{"dayFilter", "2016-05-02"}}) {
        m_screen = std::make_shared<KVQScheduleTabBarController>(m_event.event, tab);
        m_screen->setQueryParams(query);
        showInStack(m_screen);
    }

    QList<ScheduleRowPtr> rows() const {
        const auto &list = m_screen->selectedTab().listController();
        return list ? list->dataSourceContainer().items<KVQScheduleListItemViewModel>() : QList<ScheduleRowPtr>();
    }

    /// Waits for these sessions, in this order.
    testing::AssertionResult lists(const QStringList &expected) const {
        QStringList oids;
        const bool isListed = test::waitUntil([&] {
            oids.clear();
            for (const ScheduleRowPtr &row : rows())
                oids.append(row->activityOid);
            return oids == expected;
        });
        return testing::AssertionResult(isListed) << oids.join(' ').toStdString();
    }

    bool firstRowBecomes(Type type) const {
        return test::waitUntil(
            [&] { return !rows().isEmpty() && rows()[0]->type() == type && !rows()[0]->isCommandExecuting(); });
    }

    test::TestEvent m_event;
    std::shared_ptr<KVQScheduleTabBarController> m_screen;
};

TEST_F(ScheduleScreen, AnUntidyProgrammeIsListedOnceAtItsPrintedTimes) {
    Clock::setDeviceZone(QTimeZone("Asia/Tokyo"));
    addSession("early", "Set-up", "04-30 23:59");
    addSession("night", "Night owls", "05-02 23:00", {{"end_datetime", "2016-05-03 01:00:00.000"}});
    addSession("b", "talk", "05-02 09:00");
    addSession("a", "Talk", "05-02 09:00");
    addSession("z", "a warm-up", "05-02 09:00");
    addSession("part", "Exercise", "05-02 09:10", {{"parent_activity_oid", "a"}});
    addSession("midnight", "Stargazing", "05-03 00:00");
    m_event.insert("presenters", {"oid", "activity_oid", "person_oid"}, {{"1", "a", "p1"}, {"2", "a", "p2"}});

    open(Tab::Sessions);
    EXPECT_TRUE(lists({"z", "a", "b", "night"}));
    EXPECT_TRUE(seesTextContaining("11:00"));
    EXPECT_TRUE(sees("May 3"));
    EXPECT_TRUE(doesNotSee("After the event"));
    tap("Tuesday, May 3");
    EXPECT_TRUE(lists({"midnight"}));
    m_screen->selectedTab().setSelectedDate({2016, 1, 1});
    EXPECT_TRUE(lists({"early"}));
    EXPECT_TRUE(sees("Before the event"));
    EXPECT_TRUE(sees("Saturday, April 30"));
}

TEST_F(ScheduleScreen, ManyParallelSessionsPageWithoutGapsOrRepeats) {
    QStringList oids;
    for (int index = 100; index < 350; ++index) {
        oids.append(QString::number(index));
        addSession(oids.last(), "Round table", index < 230 ? "05-02 09:00" : "05-02 10:00");
    }
    open(Tab::Sessions);
    ASSERT_TRUE(lists(oids.first(100)));
    EXPECT_TRUE(test::waitUntil([&] {
        m_screen->selectedTab().listController()->loadNextPageBelow();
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

    open(Tab::Sessions, {{"dayFilter", "2016-05-02"}, {"TRACK_OID", "t"}});
    EXPECT_TRUE(lists({"a"}));
    tap("Tuesday, May 3");
    EXPECT_TRUE(lists({"c"}));
    tap("Filter");
    tap("All");
    EXPECT_TRUE(lists({"c", "d"}));
}

TEST_F(ScheduleScreen, ARemovedSessionKeepsItsRowUntilMyScheduleIsLeft) {
    m_event.signIn();
    addSession("a", "Keynote", "05-02 09:00");
    open(Tab::Sessions);
    tap("add_to_schedule_button");
    EXPECT_TRUE(sees("Added to My Schedule"));

    m_screen->setSelectedIndex(int(Tab::MySchedule));
    m_screen->selectedTab().setSelectedDate({2016, 5, 2});
    ASSERT_TRUE(firstRowBecomes(Type::SessionScheduled));
    for (const Type type : {Type::SessionNotScheduled, Type::SessionScheduled, Type::SessionNotScheduled}) {
        tap("add_to_schedule_button");
        ASSERT_TRUE(firstRowBecomes(type));
        EXPECT_TRUE(lists({"a"}));
    }

    m_screen->setSelectedIndex(int(Tab::Sessions));
    EXPECT_TRUE(firstRowBecomes(Type::SessionNotScheduled));
    settle();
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

    m_event.column("UPDATE activities SET start_datetime = '2016-05-03 09:00:00.000', "
                   "updated_at = '2099-01-01 00:00:00.000' WHERE oid = 'a'");
    addSession("c", "Breakfast", "05-02 08:00");
    ScheduleItem::syncScheduleItemsWithActivities();
    notifications().post(kKVQDownSyncSuceeded);
    EXPECT_TRUE(lists({"c", "b"}));
    m_screen->setSelectedIndex(int(Tab::MySchedule));
    EXPECT_TRUE(lists({"b"}));
}

} // namespace
} // namespace qh
