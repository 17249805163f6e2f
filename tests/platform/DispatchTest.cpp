/*
 * Checks that a serial queue keeps one order for both kinds of job, and that a group notifies once
 * its jobs have ended.
 */
#include "platform/Dispatch.h"

#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <latch>

namespace qh::test {

TEST(SerialQueue, QueuedAndWaitingJobsKeepOneOrder) {
    SerialQueue queue("test");
    QList<int> order;
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 2)
            queue.sync([&] { order.append(i); });
        else
            queue.async([&, i] { order.append(i); });
    }
    // The last job, 299, went through `sync`, so all earlier ones have ended and the list can be
    // read without a lock.
    EXPECT_EQ(order.size(), 300);
    EXPECT_TRUE(std::ranges::is_sorted(order));
}

TEST(DispatchGroup, NotifiesOnceAllJobsEndEvenWhenTheyWaitForOneAnother) {
    constexpr int kJobs = 40;
    // Each job blocks until all 40 have started, so running fewer at once would hang here.
    std::latch allStarted(kJobs);
    const DispatchGroup group;
    for (int i = 0; i < kJobs; ++i)
        group.async(globalQueue(), [&] { allStarted.arrive_and_wait(); });
    bool isDone = false;
    group.notify(mainQueue(), [&] { isDone = allStarted.try_wait() && isMainThread(); });
    EXPECT_TRUE(waitUntil([&] { return isDone; }));
}

} // namespace qh::test
