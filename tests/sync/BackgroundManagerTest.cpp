/*
 * Drives a KVQBackgroundManager with a fake clock and an operation that lasts until the test
 * releases it, so that timing and overlap can be checked to the second. The fixture's factory
 * appends each operation it makes to `runs`, so the size of the list counts the runs and its last
 * entry is the newest. Tests register the process, move the clock or ask for runs, let go of the
 * current one with endRun() and look at the count again.
 */
#include "sync/scheduler/KVQBackgroundManager.h"

#include "platform/ApplicationState.h"
#include "platform/NotificationCenter.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

/// Runs until the test lets go of `end`.
struct HeldOperation : KVQBackgroundOperation {
    HeldOperation() : KVQBackgroundOperation("Held") {}
    void execute() override {
        // The finisher is stored before the atomic flag is raised, so a test that has seen
        // `isHeld` may touch `end` from another thread.
        end = finisher();
        isHeld = true;
    }

    std::function<void()> end;
    std::atomic<bool> isHeld = false;
};

} // namespace

class BackgroundManager : public testing::Test {
protected:
    void endRun() {
        const auto run = runs.last();
        ASSERT_TRUE(waitUntil([&] { return run->isHeld.load(); }));
        // Dropping the finisher without calling it has to be enough to end the operation.
        run->end = {};
        // The manager may start a waiting run at once, so either a newer entry or an idle process
        // counts as the end.
        ASSERT_TRUE(waitUntil([&] { return runs.last() != run || !isRunning(); }));
    }

    bool isRunning() const { return manager.isBackgroundProcessWithIdentifierRunning("sync"); }

    FakeClock clock;
    QList<std::shared_ptr<HeldOperation>> runs;
    const KVQBackgroundManager::ProcessClass process = [this] {
        return BackgroundOperations{runs.emplaceBack(std::make_shared<HeldOperation>())};
    };
    // Declared last and so destroyed first, while the list and the factory that its processes use
    // still exist.
    KVQBackgroundManager manager;
};

TEST_F(BackgroundManager, RequestsDuringARunComeNewestFirstAndTheIntervalCountsFromTheEnd) {
    manager.addTimedBackgroundProcessClass(process, "sync", 60s);
    manager.startProcessing();
    manager.startProcessing();
    manager.runBackgroundProcessWithIdentifier("sync", {{"name", "A"}});
    manager.runBackgroundProcessWithIdentifier("sync", {{"name", "B"}});
    // The first run has no user info, hence the empty name; B, asked for after A, comes before it.
    // The 100 s spent inside each run exceed the 60 s interval but add no fourth run.
    for (const char *name : {"", "B", "A"}) {
        EXPECT_EQ(runs.last()->userInfo().value("name").toText(), name);
        clock.advance(100s);
        endRun();
    }

    clock.advance(59s);
    EXPECT_EQ(runs.size(), 3);
    clock.advance(1s);
    EXPECT_EQ(runs.size(), 4);
    endRun();
}

TEST_F(BackgroundManager, NothingTimedRunsWhileInactiveYetItCatchesUpAfterwards) {
    manager.addTimedBackgroundProcessClass(process, "sync", 60s);
    setApplicationState(ApplicationState::Inactive);
    manager.startProcessing();
    clock.advance(150s);
    EXPECT_EQ(runs.size(), 0);

    setApplicationState(ApplicationState::Active);
    // 150 s and 30 s make 180 s, the third multiple of the interval; the times missed while
    // inactive bring one run, not one each.
    clock.advance(30s);
    ASSERT_EQ(runs.size(), 1);
    endRun();
}

TEST_F(BackgroundManager, EveryStopWaitsForTheRunEvenOfARemovedProcess) {
    manager.addTimedBackgroundProcessClass(process, "sync", 60s);
    manager.startProcessing();
    manager.removeBackgroundProcessWithIdentifier("sync");
    int stops = 0;
    manager.stopProcessing([&] { ++stops; });
    manager.stopProcessing([&] { ++stops; });
    // Gives a stop callback that came too early the chance to show itself.
    drainMainQueue();
    EXPECT_TRUE(runs[0]->isCancelled());
    EXPECT_EQ(stops, 0);

    endRun();
    ASSERT_TRUE(waitUntil([&] { return stops == 2; }));
    manager.stopProcessing([&] { ++stops; });
    EXPECT_EQ(stops, 3);
}

TEST_F(BackgroundManager, ANotificationRunsAnEnabledProcessAndIsNotLostDuringARun) {
    manager.addNotificationTriggeredBackgroundProcess(process, "sync", "userUpdated");
    notifications().post("userUpdated");
    manager.startProcessing();
    EXPECT_EQ(runs.size(), 0);

    // The first post starts a run and the other two fall into it, where they merge into one: three
    // posts, two runs.
    for (int post = 0; post < 3; ++post)
        notifications().post("userUpdated");
    endRun();
    endRun();
    EXPECT_EQ(runs.size(), 2);
}

TEST_F(BackgroundManager, HeldRunsWaitForTheRelease) {
    manager.addTimedBackgroundProcessClass(process, "sync", 60s);
    manager.holdRuns();
    manager.runBackgroundProcessWithIdentifier("sync");
    manager.startProcessing();
    clock.advance(120s);
    EXPECT_EQ(runs.size(), 0);

    // The request, the start and two elapsed intervals leave a single run behind.
    manager.releaseRuns();
    ASSERT_EQ(runs.size(), 1);
    endRun();
    EXPECT_FALSE(isRunning());
}

// An event context made anew registers its processes again while the manager runs, and starts the manager once more.
TEST_F(BackgroundManager, AProcessRegisteredAnewWhileRunningIsEnabledByTheNextStart) {
    manager.addTimedBackgroundProcessClass(process, "sync", 60s);
    manager.startProcessing();
    manager.addTimedBackgroundProcessClass(process, "sync", 60s);
    manager.runBackgroundProcessWithIdentifier("sync");
    manager.startProcessing();
    EXPECT_TRUE(manager.isBackgroundProcessWithIdentifierEnabled("sync"));
    endRun();
    endRun();
    EXPECT_EQ(runs.size(), 2);

    clock.advance(60s);
    ASSERT_EQ(runs.size(), 3);
    endRun();
}

} // namespace qh::test
