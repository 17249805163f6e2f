/*
 * Fills a test event's tables with launch items, restrictions, activities and notifications, then
 * opens the home screen or its quick feed and checks what they show. Rows go in before the screen
 * is opened, since it builds its launcher from them; a row added later shows up after a down-sync
 * notification that names its table. Taps and sign-ins are judged by the routes that end up in
 * openedRoutes. The quick feed test drives a model and its strip directly, under a fake clock.
 */
#include "features/home/KVQEventGuideController.h"
#include "features/home/KVQEventGuideView.h"
#include "features/home/launcher/KVQLaunchItemView.h"
#include "features/home/quick_feed/KVQQuickTessel.h"
#include "platform/NotificationCenter.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/down_sync/DownSyncNotifications.h"

#include <QTest>

namespace qh {
namespace {

class HomeTest : public test::NavigationTest {
protected:
    // The name serves as both oid and title, so tests can tap an item or restrict it by the same
    // word. Sequence numbers run 1, 2, 3 in call order, which is why the n-th item added is found
    // at row n - 1.
    void addItem(const QString &name, const QString &url, bool needsSignIn = false) {
        event.insert("launch_items", {{"oid", name},
                                      {"display_name", name},
                                      {"url", url},
                                      {"icon_name", "speakers"},
                                      {"sequence_number", ++m_itemCount},
                                      {"auth_required", needsSignIn}});
    }

    // The query is glued on behind root=true, so it must begin with an ampersand. The route is
    // registered anew on each call, and a test may call this several times.
    std::shared_ptr<KVQEventGuideController> openHome(const QString &query = {}) {
        routes().from("kv://eventGuide").toViewController<KVQEventGuideController>();
        return open<KVQEventGuideController>("kv://eventGuide?root=true" + query);
    }

    test::TestEvent event;

private:
    // GoogleTest makes a new fixture for each test, so numbering starts over at 1.
    int m_itemCount = 0;
};

TEST_F(HomeTest, FillsPagesByTheSizeOfTheScreen) {
    for (int number = 1; number <= 10; ++number)
        addItem(u"Item %1"_s.arg(number), "kv://list");

    for (const auto &[screen, expected] : {std::pair{ScreenClass::Phone47Inch, QList<qsizetype>{9, 1}},
                                           {ScreenClass::Phone55Inch, {10}},
                                           {ScreenClass::Phone35Inch, {6, 4}}}) {
        // The profile is set before the controller is made, so that its pages are dealt for this
        // screen. Ten items become 9 + 1, a single page of 10, or 6 + 4.
        Device::setProfile({.screenClass = screen});
        const auto home = std::make_shared<KVQEventGuideController>();
        show(home);
        QList<qsizetype> sizes;
        for (const auto &page : home->pages())
            sizes.append(page.size());
        EXPECT_EQ(sizes, expected);
    }
    // x = 250 is two thirds of the width 375, the start of a third column, as fits index 5 counted
    // from zero in rows of three.
    EXPECT_EQ(LauncherGeometry::forScreen(ScreenClass::Phone47Inch).frameOfItem(5, 375), QRect(250, 141, 110, 121));
}

TEST_F(HomeTest, BadgesTheFeedAndRebuildsOnlyForSyncsThatMatter) {
    addItem("Feed", "kv://EventTessel?fragment=notifications");
    addItem("Fixed", "kv://eventTessel?badge_count=3");
    addItem("Other", "kv://list?badge_count=3");
    // Two of the three are unread, so the feed item shows 2. A badge_count in the url counts for
    // the eventTessel item, which shows 3, and is ignored for the list item, which shows 0.
    event.insert("notifications", {"oid", "notification_state"}, {{"n1", "unread"}, {"n2", "read"}, {"n3", "unread"}});
    const KVQLauncherView *launcher = openHome()->eventGuideView()->launcher();
    EXPECT_EQ(launcher->viewForItem(0, 0)->badgeCount(), 2);
    EXPECT_EQ(launcher->viewForItem(0, 1)->badgeCount(), 3);
    EXPECT_EQ(launcher->viewForItem(0, 2)->badgeCount(), 0);

    addItem("New", "kv://list");
    // The new row is already in the database, but this sync names just activities, so the launcher
    // must stay as it was. Settling first gives an unwanted rebuild the time to show itself.
    notifications().post(kKVQDownSyncSuceeded, {{kTablesUpdatedAndNewKey, QStringList{"activities"}}});
    settle();
    EXPECT_FALSE(find("New"));
    notifications().post(kKVQDownSyncSuceeded, {{kTablesDeletedKey, QStringList{"launch_items"}}});
    EXPECT_TRUE(sees("New"));
}

TEST_F(HomeTest, AnIconShowsItsDefaultPictureAtOnceAndOneWithoutAnySaysSo) {
    addItem("Speakers", "kv://list");
    // Inserted by hand because addItem gives its items the icon speakers. Sequence number 2 places
    // it behind the one item added above, at row 1.
    event.insert("launch_items", {{"oid", "Lounge"},
                                  {"display_name", "Lounge"},
                                  {"url", "kv://lounge"},
                                  {"icon_name", "no_such_picture"},
                                  {"sequence_number", 2}});
    // Recording has to begin before the screen opens, as the missing picture is logged while the
    // launcher loads.
    const test::LogRecorder log;
    const KVQLauncherView *launcher = openHome()->eventGuideView()->launcher();
    EXPECT_TRUE(launcher->viewForItem(0, 0)->image());
    EXPECT_FALSE(launcher->viewForItem(0, 1)->image());
    EXPECT_TRUE(log.contains(u"Did not download launch icon image successfully for page: 0 row: 1"_s))
        << log.text().toStdString();
}

TEST_F(HomeTest, AnIconLooksTheSameWhilePressed) {
    addItem("Speakers", "kv://list");
    KVQLaunchItemView *icon = openHome()->eventGuideView()->launcher()->viewForItem(0, 0);
    ASSERT_TRUE(icon);
    settle();
    const QImage before = icon->grab().toImage();
    // Mouse events go to the window's handle, so the point is mapped from the icon to window
    // coordinates.
    const QPoint middle = icon->mapTo(&window(), icon->rect().center());
    QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, middle);
    settle();
    EXPECT_TRUE(icon->grab().toImage() == before) << "A pressed icon changes its look";
    // Let go of elsewhere, it opens nothing.
    QTest::mouseMove(window().windowHandle(), middle + QPoint(0, 300));
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, middle + QPoint(0, 300));
    settle();
    EXPECT_TRUE(openedRoutes.isEmpty());
}

TEST_F(HomeTest, OpensARestrictedItemOnlyAfterTheSignIn) {
    auto &telemetry = test::TelemetryRecorder::start();
    addItem("Perks", "kv://perks", true);
    addItem("Lounge", "kv://lounge");
    // Lounge needs no sign-in but is kept for the group vip, and nothing here puts the user into
    // that group.
    event.insert("group_restrictions", {"oid", "entity_table_name", "entity_record_oid", "group_oid"},
                 {{"r", "launch_items", "Lounge", "vip"}});
    openHome();
    tap("Perks");
    EXPECT_EQ(telemetry.lastMetric("event_item_selected")["title"], "Perks");
    EXPECT_TRUE(openedRoutes.isEmpty());
    answer("Log In");
    EXPECT_TRUE(lastRoute().contains("touched_launch_item_oid")) << lastRoute().toStdString();

    event.signIn();
    openedRoutes.clear();
    // Signed in, the user comes back home with the touched item's oid. Lounge stays shut by its
    // restriction and Perks opens, so the list holds one route for two visits.
    openHome("&touched_launch_item_oid=Lounge");
    openHome("&touched_launch_item_oid=Perks");
    EXPECT_EQ(openedRoutes, QStringList{"kv://perks"});
}

TEST_F(HomeTest, QuickFeedFollowsTheEventFromCountdownToEnd) {
    const auto at = [](const char *time) { return "2016-05-" + QString(time) + ":00.000"; };
    // Start times are the event's local time. Board Meeting comes an hour before Keynote but is
    // restricted, so at 14:00Z, 07:00 local, the strip must pass over it and announce Keynote.
    event.insert("activities", {"oid", "name", "start_datetime"},
                 {{"secret", "Board Meeting", at("01 08:00")},
                  {"keynote", "Keynote", at("01 09:00")},
                  {"a", "Panel", at("02 10:00")},
                  {"b", "Panel", at("02 10:00")}});
    event.insert("group_restrictions", {"oid", "entity_table_name", "entity_record_oid", "group_oid"},
                 {{"r", "activities", "secret", "vip"}});
    // This time is read as UTC, unlike the activities' starts: the update shows at 19:05Z, five
    // minutes after it, and has given way to the panels by 20:00Z.
    event.insert("notifications", {"oid", "message", "notification_state", "published_at"},
                 {{"n", "Lunch has moved", "unread", at("01 19:00")}});

    test::FakeClock clock(test::instant("2016-04-01T00:00:00Z"));
    auto *strip = new KVQQuickTessel;
    showView(strip);
    KVQQuickTesselModel model(strip);

    // The event is seven hours behind.
    const std::tuple<const char *, QString, QString> moments[] = {
        {"2016-04-19T19:00:00Z", "Your event is 12 days away", ""},
        {"2016-05-01T06:00:00Z", "Your event starts tomorrow", ""},
        {"2016-05-01T14:00:00Z", "Keynote, Sunday at 9:00 AM", "oid=keynote"},
        {"2016-05-01T16:10:00Z", "Keynote, Happening Now", "oid=keynote"},
        {"2016-05-01T19:05:00Z", "Important Update, Lunch has moved", "fragment=notifications"},
        {"2016-05-01T20:00:00Z", "Panel, and 1 other on Monday at 10:00 AM", "kv://activities"},
        {"2016-05-03T20:00:00Z", "There are no more activities in your schedule.", ""},
        {"2016-05-04T08:00:00Z", "This event has ended., Thank you for attending!", ""},
    };
    for (const auto &[now, text, route] : moments) {
        clock.setNow(test::instant(now));
        // Each row is thus checked a minute after its time: 06:00Z becomes 06:01Z, which is 23:01
        // on 30 April at the event, so it still starts tomorrow.
        clock.advance(60s);
        EXPECT_EQ(strip->accessibleName(), text);
        EXPECT_EQ(model.url().has_value(), !route.isEmpty()) << now;
        // Routes are compared by their ending. An empty one matches anything here, so for those
        // rows the has_value check does the work.
        EXPECT_TRUE(model.url().value_or(u""_s).endsWith(route)) << now;
    }
}

} // namespace
} // namespace qh
