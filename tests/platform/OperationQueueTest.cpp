#include "platform/OperationQueue.h"

#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <latch>

namespace qh::test {
namespace {

struct OpenEndedOperation : Operation {
    void start() override {}
    using Operation::finish;
};

} // namespace

TEST(OperationQueue, AnOperationHoldsItsPlaceAndItsDependentsUntilItFinishes) {
    OperationQueue serial(1);
    OperationQueue other;
    const auto open = std::make_shared<OpenEndedOperation>();
    std::atomic<bool> hasCompleted = false;
    open->addCompletion([&] { hasCompleted = true; });
    const auto dependent = std::make_shared<BlockOperation>([&] { EXPECT_TRUE(hasCompleted); });
    dependent->addDependency(open);
    other.addOperation(dependent);
    serial.addOperation(open);
    const auto next = serial.addOperation([&] { EXPECT_TRUE(hasCompleted); });
    const auto cancelled = serial.addOperation([] { ADD_FAILURE(); });
    cancelled->cancel();
    int batchEnds = 0;
    whenAllFinished({open, dependent, next, cancelled}, [&] { ++batchEnds; });

    ASSERT_TRUE(waitUntil([&] { return open->isExecuting(); }));
    EXPECT_EQ(serial.operationCount(), 3);
    open->finish();
    open->finish();
    ASSERT_TRUE(waitUntil([&] { return batchEnds == 1; }));
    EXPECT_EQ(serial.operationCount(), 0);
}

TEST(OperationQueue, OperationsThatBlockOnOneAnotherAllGetAThread) {
    constexpr int kCount = 64;
    std::latch allRunning(kCount);
    OperationQueue queue;
    for (int index = 0; index < kCount; ++index)
        queue.addOperation([&] { allRunning.arrive_and_wait(); });
    runOnWorker([&] { queue.waitUntilAllOperationsAreFinished(); });
}

} // namespace qh::test
