#include "platform/NotificationCenter.h"

#include "platform/Dispatch.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace qh::test {

TEST(NotificationCenter, ObservationEndsWithItsOwnerOrConnection) {
    auto object = std::make_unique<QObject>();
    auto lifetime = std::make_unique<Lifetime>();
    auto shared = std::make_shared<int>();
    int calls = 0;
    const auto count = [&](const Notice &) { ++calls; };
    for (const Owner &owner : {Owner(object.get()), Owner(*lifetime), Owner(shared)})
        notifications().observe("changed", owner, count);
    Connection connection = notifications().observe("changed", Owner::forever(), count);
    notifications().observeFrom(&calls, "changed", Owner::forever(), count);

    notifications().post("changed");
    EXPECT_EQ(calls, 4);

    object.reset();
    lifetime.reset();
    shared.reset();
    connection.disconnect();
    notifications().post("changed", {}, &calls);
    EXPECT_EQ(calls, 5);
}

TEST(NotificationCenter, MainThreadOwnersAreCalledThere) {
    struct Model : MainThreadObject {
    } model;
    QObject object;
    QList<bool> wasOnMain;
    for (const Owner &owner : {Owner(&object), Owner(&model)})
        notifications().observe("changed", owner, guarded(owner, [&](const Notice &) { wasOnMain << isMainThread(); }));

    runOnWorker([] { notifications().post("changed"); });
    drainMainQueue();
    EXPECT_EQ(wasOnMain, (QList{true, true}));
}

TEST(NotificationCenter, AnObserverMayBeDestroyedWhileAnotherThreadPosts) {
    struct Observer {
        std::unique_ptr<std::atomic<int>> calls = std::make_unique<std::atomic<int>>(0);
        Lifetime lifetime;
    };
    const std::jthread poster([](const std::stop_token &stop) {
        while (!stop.stop_requested())
            notifications().post("tick");
    });
    for (int round = 0; round < 100; ++round) {
        std::atomic<bool> isInside = false;
        auto observer = std::make_unique<Observer>();
        notifications().observe("tick", observer->lifetime, [&, self = observer.get()](const Notice &) {
            isInside = true;
            ++*self->calls;
            std::this_thread::yield();
            isInside = false;
        });
        while (*observer->calls == 0)
            std::this_thread::yield();
        observer.reset();
        ASSERT_FALSE(isInside);
    }
}

} // namespace qh::test
