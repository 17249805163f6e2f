/*
 * Checks that tick counts of the steady clock are written as milliseconds with six decimals, both
 * for a given span and for the time since a marker.
 */
#include "polling/session/LogUtils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace qh::test {

TEST(LogUtils, ElapsedTicksAreWrittenAsMillisecondsAndAMarkerMeasuresFromItself) {
    using Ticks = std::chrono::steady_clock::duration;
    const auto ticksOf = [](std::chrono::nanoseconds span) {
        return qint64(std::chrono::duration_cast<Ticks>(span).count());
    };
    // 1500 microseconds are 1.5 ms.
    EXPECT_EQ(LogUtils::debugTimeElapsed(ticksOf(std::chrono::microseconds(1500))), "1.500000 ms");
    EXPECT_EQ(LogUtils::debugTimeElapsed(0), "0.000000 ms");
    EXPECT_EQ(LogUtils::debugTimeElapsed(ticksOf(std::chrono::seconds(2))), "2000.000000 ms");

    const qint64 marker = LogUtils::debugTimeMarker();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const QString elapsed = LogUtils::debugTime(marker);
    ASSERT_TRUE(elapsed.endsWith(QLatin1String(" ms"))) << elapsed.toStdString();
    // Dropping the last three characters removes " ms". A sleep may run long but not short, so
    // only a lower bound holds.
    EXPECT_GE(elapsed.chopped(3).toDouble(), 2.0) << "at least the time slept";
}

} // namespace qh::test
