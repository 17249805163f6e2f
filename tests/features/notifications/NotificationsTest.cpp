/*
 * Fills a test event's table with notifications in different states, opens the list over them, and
 * checks what it shows and what it writes back. Rows added while the list is open appear once the
 * read-count notification is posted, as an arrival would do.
 */
#include "features/notifications/KVQNotificationsController.h"
#include "model/content/Notification.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/Recorders.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"

#include <gmock/gmock.h>

namespace qh {
namespace {

using testing::ElementsAre;

class NotificationsTest : public test::NavigationTest {
protected:
    void announce(const QString &message, int hour, const QString &state, const Value &route = {}) {
        // The hour serves as the key, the time and the sort order, so each call needs its own. It
        // should have two digits: 9 would be written "9:00" and sort after "18:00" as text.
        m_event.insert("notifications", {{"oid", u"n%1"_s.arg(hour)},
                                         {"message", message},
                                         {"published_at", u"2016-05-01 %1:00:00.000"_s.arg(hour)},
                                         {"notification_state", state},
                                         {"kv_url", route}});
    }

    QStringList messages() {
        settle();
        QStringList texts;
        for (QWidget *label : findAll("notification_message"))
            texts.append(label->accessibleName());
        return texts;
    }

    test::TestEvent m_event;
};

TEST_F(NotificationsTest, ListsTheNewestFirstMarksThemReadAndOpensTheirRoutes) {
    const QString moved = "The keynote has moved to the Main Hall, and starts ten minutes later than planned.";
    announce("Welcome!", 16, "read");
    announce(moved, 18, "unread", "kv://activities");
    announce("Old news", 17, "cleared");
    // Has to listen before the list is pushed, because opening it marks the notifications read.
    // Two are shown but one was unread, and one change is announced.
    const test::NoticeRecorder changes({kKVQNotificationDidChangeNotificationReadCount});

    push(std::make_shared<KVQNotificationsController>());
    EXPECT_THAT(messages(), ElementsAre(moved, "Welcome!"));
    EXPECT_EQ(Notification::unreadCount(), 0);
    EXPECT_EQ(changes.count(), 1);
    saveScreenshot("notifications");

    tap("Welcome!");
    tap(moved);
    // "Welcome!" was tapped first but has no route, so only the other one opens anything.
    EXPECT_THAT(openedRoutes, ElementsAre("kv://activities"));
}

TEST_F(NotificationsTest, FollowsArrivalsAndClearsBySwipe) {
    push(std::make_shared<KVQNotificationsController>());
    EXPECT_TRUE(sees("No notifications yet"));
    saveScreenshot("notifications-empty");

    announce("Lunch is served", 19, "unread");
    notifications().post(kKVQNotificationDidChangeNotificationReadCount);
    ASSERT_TRUE(sees("Lunch is served"));
    EXPECT_TRUE(doesNotSee("No notifications yet"));

    const int y = find("Lunch is served")->mapTo(&window(), QPoint()).y();
    drag({300, y}, {100, y});
    tap("Clear");
    EXPECT_TRUE(sees("No notifications yet"));
    // Clearing changes the state and keeps the row, as with "Old news" above, which is stored but
    // not listed.
    EXPECT_THAT(m_event.column("SELECT notification_state FROM notifications"), ElementsAre("cleared"));
}

} // namespace
} // namespace qh
