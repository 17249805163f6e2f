/*
 * Schedules notifications under a fake clock and checks that each arrives once and on time, across
 * restarts and a sleep of the machine. In the background they pass through a desktop program,
 * played here by a small script, before they come back to the application.
 */
#include "platform/LocalNotifications.h"

#include "platform/ApplicationState.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qh::test {
namespace {

struct LocalNotificationsTest : testing::Test {
    // The clock is a member, so it is in place before this body creates the first store.
    // `lifetime` is declared last and goes first, which ends the connection before the list it
    // fills is destroyed.
    LocalNotificationsTest() { restart(); }

    void restart() {
        // `emplace` destroys the old store before it builds the new one, so whatever is pending
        // must come from what was saved. The handler is connected before delivery starts, or a
        // notification already due could be missed.
        store.emplace();
        store->received.connect(lifetime, [this](const LocalNotification &fired) { received.append(fired); });
        store->startDelivering();
    }

    LocalNotification schedule(const QString &body, int seconds) {
        const LocalNotification notification{Clock::now().addSecs(seconds), body, "View", {{"oid", body}}};
        store->schedule(notification);
        return notification;
    }

    FakeClock clock;
    std::optional<LocalNotificationStore> store;
    QList<LocalNotification> received;
    Lifetime lifetime;
};

TEST_F(LocalNotificationsTest, EachFiresOnceAndOnTimeAcrossRestarts) {
    const auto late = schedule("late", 600);
    const auto early = schedule("early", 90);
    schedule("cancelled", 30);
    store->cancel([](const LocalNotification &each) { return each.alertBody == "cancelled"; });
    restart();

    // One second short of the 90, nothing may arrive.
    clock.advance(89s);
    EXPECT_TRUE(received.isEmpty());
    clock.advance(1s);
    EXPECT_EQ(received, QList{early});

    // "late" falls due while no store exists. It must arrive after the restart, and "early" must
    // not arrive again.
    store.reset();
    clock.advance(1h);
    restart();
    clock.advance(0s);
    EXPECT_EQ(received, (QList{early, late}));
}

TEST_F(LocalNotificationsTest, NoticesThatTheMachineHasSlept) {
    schedule("tomorrow", 86400);
    // The wall clock jumps a day without the timers running, as after a sleep. The notification
    // must arrive within the next minute, so waiting on one timer of a day would not do.
    clock.setNow(Clock::now().addDays(1));
    clock.advance(60s);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(LocalNotificationsTest, GoesToTheDesktopWhileInactiveAndComesBackWhenClicked) {
    const QString program = Home::temporaryFolder() + "/notify-send";
    // The script writes its arguments to a log, one to a line, and prints "default" as if the
    // notification had been clicked.
    writeFileAtomically(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.log\"\necho default\n");
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", Home::temporaryFolder().toUtf8());
    installPort<DesktopNotifier, NotifySendNotifier>();
    setApplicationState(ApplicationState::Background);

    schedule("-u <b>Q&A</b> $(x)", 1);
    clock.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    // "--" keeps a body that begins with "-u" from being read as an option. Markup is escaped, and
    // $(x) arrives unchanged because no shell sees it.
    EXPECT_TRUE(readFile(program + ".log").value().endsWith("--\nQuillhaven\n-u &lt;b&gt;Q&amp;A&lt;/b&gt; $(x)\n"));

    removePath(program);
    schedule("not lost without the program", 1);
    clock.advance(1s);
    EXPECT_TRUE(waitUntil([&] { return received.size() == 2; }));
}

} // namespace
} // namespace qh::test
