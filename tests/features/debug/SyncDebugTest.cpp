#include "features/debug/KVQCalabashBackdoors.h"
#include "features/debug/LFSyncDebugMenuCollectionViewController.h"
#include "features/debug/LFSyncLogViewController.h"
#include "kit/controls/Switch.h"
#include "platform/UserDefaults.h"
#include "support/foundation/FeatureFlags.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "sync/scheduler/KVQSyncHelper.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qh::test {
namespace {

class SyncDebug : public ScreenTest {
protected:
    TestEvent test;
};

TEST_F(SyncDebug, TheLogViewerShowsTheLogsOldestFirstAndCopiesThem) {
    const QDateTime start(QDate(2016, 5, 1), QTime(9, 0), Qt::UTC);
    for (int run = 0; run < 3; ++run)
        LFEventSyncLogger::writeSyncResponsesToFile(test.oid, {{"run", run}}, start.addSecs(run));
    const auto viewer = std::make_shared<LFSyncLogViewController>();
    showInStack(viewer);
    ASSERT_EQ(viewer->logFiles().size(), 3);
    const QString oldest = viewer->logFiles()[0].filename;
    EXPECT_TRUE(sees(oldest));
    EXPECT_TRUE(viewer->logFiles()[0].contents.contains("run: \n 0"));
    saveScreenshot("debug-sync-logs");

    TableView &table = *viewer->tableView();
    const auto background = [&](int section) {
        table.scrollToSection(section);
        settle();
        Cell *cell = table.cellAt({section, 0});
        return cell ? cell->backgroundColor() : QColor();
    };
    EXPECT_EQ(background(1), QColor(0xF2, 0xF2, 0xF2));
    EXPECT_EQ(background(2), QColor(Qt::white));
    EXPECT_EQ(background(0), QColor(Qt::white));

    viewer->handleCopyFileButtonPressed(1);
    const SyncLogFile &second = viewer->logFiles()[1];
    EXPECT_EQ(QGuiApplication::clipboard()->text(), second.filename + " \n " + second.contents);
    viewer->handleCopyFileButtonPressed(3);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), second.filename + " \n " + second.contents) << "no such log";
    viewer->copyAllPressed();
    const QString all = QGuiApplication::clipboard()->text();
    EXPECT_EQ(all.count(" \n\n===============\n===============\n\n"), 3);
    EXPECT_TRUE(all.startsWith(oldest + " \n {"));

    LFEventSyncLogger::writeSyncResponsesToFile(test.oid, {}, start.addSecs(60));
    EXPECT_EQ(viewer->logFiles().size(), 3) << "only a refresh reads them again";
    viewer->refreshButtonPressed();
    EXPECT_EQ(viewer->logFiles().size(), 4);
}

TEST_F(SyncDebug, TheSwitchesAreTheOpenEventsAndStoreNothingWithoutOne) {
    showView(new LFSaveSyncResponsesCell);
    auto *toggle = find<Switch>("loggingSwitch");
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
    tap(toggle);
    EXPECT_TRUE(userDefaults().boolean(test.oid + "-LogSyncResponses"));

    showView(new LFSyncNotificationToggleCell);
    tap("notificationSwitch");
    EXPECT_TRUE(userDefaults().boolean(test.oid + "-ShowSyncNotifications"));
    showView(new LFSaveSyncResponsesCell);
    EXPECT_TRUE(find<Switch>("loggingSwitch")->isOn()) << "as stored";

    Event::setSelectedEvent(nullptr);
    showView(new LFSaveSyncResponsesCell);
    EXPECT_FALSE(find<Switch>("loggingSwitch")->isOn());
    const QStringList keys = userDefaults().keys();
    tap("loggingSwitch");
    EXPECT_EQ(userDefaults().keys(), keys);
}

TEST_F(SyncDebug, ForcingSyncsAsksForEveryProcessAndTheGamesWithItsFlag) {
    const QStringList eight{"downsync",
                            "aggregate_sync",
                            "upsync",
                            "contact_sync",
                            "theme_sync",
                            "notification_sync",
                            "user_info_sync_operation_event_level",
                            "attendee_list_sync"};
    setFeatureFlag("Game", false);
    EXPECT_EQ(KVQDebugForceIncrementalSyncCollectionViewCell::periodicSyncIdentifiers(), eight);
    setFeatureFlag("Game", true);
    EXPECT_EQ(KVQDebugForceIncrementalSyncCollectionViewCell::periodicSyncIdentifiers(),
              eight + QStringList("game_sync_operation"));
}

TEST_F(SyncDebug, TheMenuListsItsFiveToolsAndHandsTheTimesToTheirScreen) {
    const auto menu = std::make_shared<LFSyncDebugMenuCollectionViewController>();
    showInStack(menu);
    EXPECT_EQ(menu->collectionView()->numberOfItems(0), 5);
    saveScreenshot("debug-sync-menu");
    tap("Last Sync Times");
    ASSERT_TRUE(sees("Timestamps"));
    EXPECT_TRUE(seesTextContaining("*** Note: All times are UTC ***"));
    saveScreenshot("debug-timestamps");
}

TEST(SyncTimestamps, ReadAsFiveHeadingsWhateverTheyHold) {
    LFCalabashSyncTimestampsViewController screen;
    EXPECT_EQ(screen.buildString(), "");
    screen.setTimestamps(Value::Object{{"current_timestamp", "2016-05-01 09:00:00.000"}});
    EXPECT_EQ(screen.buildString(), "") << "without the syncs";
    screen.setTimestamps(Value::Object{{"current_timestamp", "2016-05-01 09:00:00.000"},
                                       {"last_sync_timestamps", Value::Object{{"user_aggregate", "2016-05-01"}}}});
    EXPECT_EQ(screen.buildString(),
              "*** Note: All times are UTC ***\n\ncurrent timestamp: \n2016-05-01 09:00:00.000\n\n"
              "sync aggregate incremental: \n\n\nsync aggregate big sync: \n\n\n"
              "user aggregate: \n2016-05-01\n\nattendee sync: \n\n");
}

TEST(TestHooks, OpenOnlyRoutesAndAnswerTheSyncTheyWereGiven) {
    EXPECT_EQ(KVQCalabashBackdoors::openURL("https://x.example"), std::nullopt);
    EXPECT_EQ(KVQCalabashBackdoors::openURL(""), std::nullopt);
    EXPECT_EQ(KVQCalabashBackdoors::openURL("kv://nowhere"), "Lauched");
    for (const char *name : {"sync_aggregate", "SYNC_AGGREGATE", "", "anything"})
        EXPECT_EQ(KVQCalabashBackdoors::triggerSync(name), name);
}

} // namespace
} // namespace qh::test
