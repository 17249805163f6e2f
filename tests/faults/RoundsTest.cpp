/*
 * Checks that seeds are read over their full 64-bit range, that bad texts are refused, and that
 * equal seeds repeat their damage.
 */
#include "faults/Rounds.h"
#include "faults/Mutator.h"

#include <gtest/gtest.h>

#include <limits>

namespace qh::test {

TEST(Rounds, EverySeedThatATestPrintsReplaysThatTest) {
    // Covers the edges: space around the largest value is accepted, and one more than it is not.
    const std::pair<QByteArray, std::optional<quint64>> texts[] = {
        {"0", 0},
        {"2147483648", quint64(1) << 31},
        {"4294967297", (quint64(1) << 32) + 1},
        {" 18446744073709551615\n", std::numeric_limits<quint64>::max()},
        {"18446744073709551616", std::nullopt},
        {"-1", std::nullopt},
        {"12abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[text, seed] : texts)
        EXPECT_EQ(Rounds::numberFrom(text), seed) << text.toStdString();

    // Seeds that differ only above their lowest 32 bits are different rounds.
    const QByteArray input(64, 'a');
    // 4294967297 is 2^32 + 1, so cut to 32 bits it would be 1 and the second check would fail.
    EXPECT_EQ(Mutator(4294967297).mutateBytes(input), Mutator(4294967297).mutateBytes(input));
    EXPECT_NE(Mutator(4294967297).mutateBytes(input), Mutator(1).mutateBytes(input));
}

} // namespace qh::test
