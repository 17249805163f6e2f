#include "platform/Format.h"
#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(Value, StrictReadersRefuseWhatLenientOnesConvert) {
    const Value json = Value::Object{{"count", "12.7"}, {"flag", true}, {"huge", 1e300}, {"none", nullptr}};
    EXPECT_EQ(json["count"].asInteger(), std::nullopt);
    EXPECT_EQ(json["count"].toInteger(), 12);
    EXPECT_EQ(json["flag"], Value(1));
    EXPECT_EQ(json["flag"].asText(), std::nullopt);
    EXPECT_EQ(json["huge"].toInteger(), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(json.contains("none"));
    EXPECT_TRUE(json["count"]["deeper"].isNull());

    const auto object = std::make_shared<QString>("boxed");
    EXPECT_EQ(Value(object).object<QString>(), object);
    EXPECT_EQ(Value(object).object<int>(), nullptr);
}

// Texts read as flags the way the platform reads them: blanks, one sign and zeros are skipped, and then only a first
// character of Y, T or 1 to 9 means yes, however long the number that follows.
TEST(Value, TextsReadAsFlagsByTheirFirstCharacterAfterSignAndZeros) {
    const std::pair<const char *, bool> cases[] = {
        {"YES", true},
        {"true", true},
        {" \t1", true},
        {"0007", true},
        {"+y", true},
        {"-0t", true},
        {"99999999999999999999", true},
        {"no", false},
        {"0", false},
        {"-0", false},
        {"0.5", false},
        {"", false},
        {" ", false},
        {"+", false},
        {"x1", false},
        {"+-1", false},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(Value(QString::fromUtf8(text)).toBool(), expected) << text;
}

TEST(Format, FillsConversionsAndNeverScansArguments) {
    EXPECT_EQ(formatText("%@ of %lu, 100%%", "%@", 3), "%@ of 3, 100%");
    EXPECT_EQ(formatText("%02d:%03ld %.1f", 7, -4, 2.26), "07:-04 2.3");
    EXPECT_EQ(formatText("%2$@ %1$@ %3$@", "a", "b"), "b a %3$@");
    const int *address = reinterpret_cast<const int *>(quintptr(0xbeef0));
    EXPECT_EQ(formatText("Found Module: %p", address), "Found Module: 0xbeef0");
    EXPECT_EQ(formatText("%@ %@", MaybeText(), MaybeError(Error{"net", 4, "Down"})),
              "(null) Error Domain=net Code=4 \"Down\"");
}

} // namespace qh::test
