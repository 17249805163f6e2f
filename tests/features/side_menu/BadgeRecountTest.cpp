#include "features/side_menu/SidebarBadges.h"
#include "platform/Dispatch.h"
#include "platform/Owner.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <QScopeGuard>

#include <atomic>
#include <semaphore>

namespace qh::test {
namespace {

// A count that waits for its database leaves the main thread free, and the changes that come meanwhile, however many,
// make one more count, which shows the latest.
TEST(BadgeRecount, CountsOffTheMainThreadAndOnceMoreAfterChangesThatCameMeanwhile) {
    std::counting_semaphore<> database(0);
    // A count still waiting when the test ends is let through.
    const auto letThrough = qScopeGuard([&] { database.release(2); });
    std::atomic<bool> counterOnMainThread = false;
    std::atomic<int> runs = 0;
    QList<QList<int>> shown;
    const Lifetime lifetime;
    BadgeRecount recount(
        Owner(lifetime).onMainThread(),
        [&] {
            const int run = ++runs;
            return QList<BadgeCounter>{[&, run] {
                counterOnMainThread = counterOnMainThread || isMainThread();
                database.acquire();
                return run * 10;
            }};
        },
        [&](const QList<int> &counts) { shown.append(counts); });
    recount.refresh();
    for (int change = 0; change < 1000; ++change)
        recount.refresh();
    EXPECT_EQ(runs, 1);
    database.release();
    ASSERT_TRUE(waitUntil([&] { return runs == 2; }));
    EXPECT_EQ(shown, QList<QList<int>>{{10}});
    database.release();
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.last(), QList<int>{20});
    EXPECT_FALSE(counterOnMainThread);
}

} // namespace
} // namespace qh::test
