#include "kit/Animation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qh::test {
namespace {

// A spring leaves at its initial velocity, swings past its end as far as its damping allows, and stands at its end
// when the time is up, whatever the damping.
TEST(SpringTest, LeavesAtItsVelocityAndComesToRestWhenItsTimeIsUp) {
    constexpr Seconds kTime{0.5};
    const struct {
        qreal damping;
        qreal velocity;
    } cases[] = {{0.9, 0.9}, {0.5, 0}, {1, 0}, {1, 2}, {0.3, 5}};
    for (const auto &[damping, velocity] : cases) {
        SCOPED_TRACE(testing::Message() << "damping " << damping << ", velocity " << velocity);
        const Spring spring{damping, velocity};
        EXPECT_EQ(spring.valueAt(0, kTime), 0);
        EXPECT_EQ(spring.valueAt(1, kTime), 1);
        constexpr qreal kMoment = 1e-5;
        EXPECT_NEAR(spring.valueAt(kMoment, kTime) / (kMoment * kTime.count()), velocity, 0.01);
        EXPECT_NEAR(spring.valueAt(0.99, kTime), 1, 0.01);

        qreal highest = 0;
        for (int step = 0; step <= 1000; ++step)
            highest = std::max(highest, spring.valueAt(step / 1000.0, kTime));
        // Leaving at rest, it swings past the end as far as its damping lets it, and with critical damping not at all.
        if (velocity == 0) {
            const qreal overshoot = damping < 1 ? std::exp(-M_PI * damping / std::sqrt(1 - damping * damping)) : 0;
            EXPECT_NEAR(highest, 1 + overshoot, 0.001);
        }
        EXPECT_GE(highest, 1);
    }
}

} // namespace
} // namespace qh::test
