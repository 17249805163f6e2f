#include "platform/Timer.h"

#include "platform/Dispatch.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(Timer, AdvancingFiresEachTimerAtItsOwnMoment) {
    FakeClock clock(instant("2016-05-01T12:00:00Z"));
    QStringList calls;
    const auto note = [&](const char *name) { return [&, name] { calls << name + Clock::now().toString(" ss"); }; };
    Timer repeating;
    Timer replaced;
    repeating.startRepeating(10s, note("tick"));
    replaced.start(5s, note("dropped"));
    replaced.start(15s, note("once"));

    clock.advance(29s);
    EXPECT_EQ(calls, (QStringList{"tick 10", "once 15", "tick 20"}));
    EXPECT_FALSE(replaced.isActive());
    EXPECT_EQ(Clock::now(), instant("2016-05-01T12:00:29Z"));
}

TEST(Timer, NothingFiresForWhatIsGone) {
    FakeClock clock;
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    callAfter(2s, owner.get(), [&] { calls += 100; });
    auto timer = std::make_unique<Timer>();
    timer->startRepeating(1s, [&] {
        timer.reset();
        owner.reset();
        ++calls;
    });
    clock.advance(10s);
    EXPECT_EQ(calls, 1);
}

TEST(Timer, RunsInRealTimeOnTheMainThreadWhenStartedByAWorker) {
    Timer distant;
    distant.start(1h, [] {});
    drainMainQueue();
    std::optional<bool> wasOnMain;
    runOnWorker([&] { callAfter(20ms, Owner::forever(), [&] { wasOnMain = isMainThread(); }); });
    ASSERT_TRUE(waitUntil([&] { return wasOnMain.has_value(); }));
    EXPECT_TRUE(*wasOnMain);
}

} // namespace qh::test
