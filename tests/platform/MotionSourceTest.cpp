#include "platform/motion/MotionSource.h"

#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(MotionSource, AMachineWithoutAnAccelerometerHasNoneToStart) {
    const LogRecorder log;
    const auto sensor = MotionSource::create();
    ASSERT_TRUE(sensor);
    EXPECT_FALSE(log.text().contains(u"Could not load the motion sensors"_s)) << "the plugin loads";
    if (sensor->isAvailable())
        GTEST_SKIP() << "this machine has an accelerometer";
    EXPECT_FALSE(sensor->start(std::chrono::milliseconds(10), [](const Acceleration &) {}));
    EXPECT_FALSE(sensor->isActive());
}

} // namespace qh::test
