/*
 * Drives the debug menu and the app's test hooks as support staff, a tester and UI tests do, and
 * checks who is shown which tools and what is written to disk. Syncs are started through one hook,
 * and their end is noticed by a change in the time that another hook reports as JSON. The sync log
 * journey depends on its order: the logging switch is turned before a sync is asked for, and the
 * log viewer it opens is kept to be read again later.
 */
#include "support/app/AppTest.h"

#include "features/debug/KVQDebugMenuCollectionViewController.h"
#include "features/debug/LFSyncLogViewController.h"
#include "foundation/Json.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "sync/http/ServiceSettings.h"

namespace qh::test {
namespace {

class Diagnosing : public AppTest {
protected:
    template <class Screen>
    std::shared_ptr<Screen> visible() {
        // Declared outside the polling so that the screen found by the last poll can be returned.
        // A timeout is recorded without ending the test, and the result may then be null, so
        // callers assert it.
        std::shared_ptr<Screen> screen;
        EXPECT_TRUE(waitUntil([&] {
            screen = std::dynamic_pointer_cast<Screen>(KVQNavigator::sharedInstance().visibleViewController());
            return screen && screen->isOnScreen();
        }));
        return screen;
    }

    QString lastIncrementalSync() {
        return objectFromJSONString(
                   app.calabashBackDoorGetLastSyncTimes())["last_sync_timestamps"]["sync_aggregate_incremental"]
            .toText();
    }

    /// Asks for a down-sync through the test hook, and waits until it has succeeded.
    void downSync() {
        // Read before the sync is asked for: a sync that ended before this reading would leave
        // nothing to tell its time from.
        const QString before = lastIncrementalSync();
        EXPECT_EQ(app.calabashBackDoorTriggerSync("sync_aggregate"), "sync_aggregate");
        EXPECT_TRUE(waitUntil([&] { return lastIncrementalSync() != before; })) << "the sync's time";
    }
};

TEST_F(Diagnosing, SupportStaffSignedInToTheAppSeeTheAdminTools) {
    start();
    ASSERT_TRUE(open("kv://debug"));
    EXPECT_TRUE(sees("App Info"));
    EXPECT_TRUE(doesNotSee("Admin Tools")) << "an attendee in production";
    tap("Done");
    ASSERT_TRUE(doesNotSee("App Info"));

    signIn(sample::kAdmin);
    ASSERT_TRUE(waitUntil([] { return User::applicationUser()->isAdmin(); }));
    ASSERT_TRUE(open("kv://debug"));
    EXPECT_TRUE(sees("Admin Tools"));
    EXPECT_TRUE(doesNotSee("Debug Additions")) << "in production";
    EXPECT_EQ(app.calabashBackDoorOpenURL("https://example.com"), std::nullopt);
}

TEST_F(Diagnosing, ATesterKeepsTheLogsOfDownSyncsWhileTheSwitchIsOn) {
    startInSampleEvent();
    signIn();
    // As in a development build.
    ServiceSettings::setEnvironment({u"development"_s});
    EXPECT_EQ(app.calabashBackDoorOpenURL("kv://debug"), "Lauched");
    const auto menu = visible<KVQDebugMenuCollectionViewController>();
    ASSERT_TRUE(menu);
    menu->collectionView()->scrollToItem({2, 0});
    tap("syncOptionsButton");
    tap("loggingSwitch");
    downSync();

    tap("viewSyncLogsButton");
    const auto viewer = visible<LFSyncLogViewController>();
    ASSERT_TRUE(viewer);
    // One file for the one down-sync since the switch was turned on; whatever was synced before
    // that left none.
    ASSERT_EQ(viewer->logFiles().size(), 1);
    const QString log = viewer->logFiles()[0].contents;
    EXPECT_TRUE(log.contains("/synchronization/aggregate/")) << log.toStdString();
    EXPECT_TRUE(log.contains("duration: ")) << log.toStdString();
    EXPECT_FALSE(log.contains(services.accessToken())) << "the token";
    EXPECT_TRUE(sees(viewer->logFiles()[0].filename));
    saveScreenshot("diagnosing-sync-log");

    goBack();
    tap("loggingSwitch");
    downSync();
    // The user's sync reads the account anew.
    const QString userAggregate = u"user_aggregate"_s;
    // Counted beforehand, since the sign-in may have read the account already: with 2 requests so
    // far, the wait ends at the third.
    const qsizetype checks = services.requests(u"/oauth/user.json"_s).size();
    EXPECT_EQ(app.calabashBackDoorTriggerSync(userAggregate), userAggregate);
    EXPECT_TRUE(waitUntil([&] { return services.requests(u"/oauth/user.json"_s).size() > checks; }));
    // The viewer is still held here although it has been left, so it can list the files anew. One
    // file still means that neither later sync wrote a log.
    viewer->refreshButtonPressed();
    EXPECT_EQ(viewer->logFiles().size(), 1) << "the switch is off";
}

TEST_F(Diagnosing, TheUITestsProfilerHookWritesTheMeasurementsWhereTheFolderCanBeMade) {
    start();
    const QString folder = Home::documentsFolder() + u"/Profiler"_s;
    EXPECT_EQ(app.profilerCalabashHook(), "Huzzah");
    // Outside development builds the profiler measures nothing, and so writes nothing into it.
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // A file where the folder should be leaves nothing written.
    ASSERT_FALSE(removePath(folder));
    // Both calls answer something false when they succeed, so these two lines demand that the
    // folder is gone and the file stands in its place.
    ASSERT_FALSE(writeFileAtomically(folder, "taken"));
    // The hook's answer is the same as when the folder could be made, so the file's untouched
    // contents are what is checked.
    EXPECT_EQ(app.profilerCalabashHook(u"anything"_s), "Huzzah");
    EXPECT_EQ(readFile(folder), "taken");
}

} // namespace
} // namespace qh::test
