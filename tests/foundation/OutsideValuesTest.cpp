/*
 * Pins how values from a reply are narrowed to ids, numbers, dates, objects and pictures. A value
 * of the wrong kind or out of range mostly becomes nothing, while clamping moves a number to the
 * nearest bound and a future basis date is pulled back to now. Pictures are tested for being
 * whole, for their size limits when decoded and for bounded results when scaled. Many cases sit
 * right at a limit, so changing a comparison or the order of rounding and checking shows up here.
 */
#include "foundation/OutsideValues.h"

#include "foundation/Json.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(OutsideValues, AnIdIsANonEmptyText) {
    const Value reply = jsonObject(R"({"a":"x1","empty":"","n":7,"null":null,"list":["x"]})");
    EXPECT_EQ(outside::id(reply["a"]), u"x1"_s);
    for (const char *key : {"empty", "n", "null", "list", "missing"})
        EXPECT_EQ(outside::id(reply[key]), std::nullopt) << key;
    // Nulls, empty texts, numbers and objects drop out, the second "b" is a duplicate, and
    // first-seen order stays: "b" before "a", unsorted.
    EXPECT_EQ(outside::ids(jsonObject(R"({"l":["b",null,"","a",3,"b",{}]})")["l"]), QStringList({"b", "a"}));
}

TEST(OutsideValues, ANumberFitsItsTypeOrIsNone) {
    const Value reply = jsonObject(R"({"small":5,"half":2.5,"negative":-3,"huge":1e300,"big":9007199254740993,
                                       "intMax":2147483647,"over":2147483648,"text":"12","yes":true,"null":null})");
    // One row lists what the same key must give in three types; nullopt means that the type
    // refuses the value. The text "12" is refused by all three, though the boolean true reads as
    // 1.
    struct Case {
        const char *key;
        std::optional<int> asInt;
        std::optional<qint64> asInt64;
        std::optional<unsigned> asUnsigned;
    } cases[] = {
        {"small", 5, 5, 5u},
        {"half", 2, 2, 2u}, // to the nearest even, as the rounding mode has it
        {"negative", -3, -3, std::nullopt},
        {"huge", std::nullopt, std::nullopt, std::nullopt},
        {"big", std::nullopt, 9007199254740993, std::nullopt},
        {"intMax", 2147483647, 2147483647, 2147483647u},
        {"over", std::nullopt, 2147483648, 2147483648u},
        {"text", std::nullopt, std::nullopt, std::nullopt},
        {"yes", 1, 1, 1u},
        {"null", std::nullopt, std::nullopt, std::nullopt},
        {"missing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(outside::integer<int>(reply[c.key]), c.asInt) << c.key;
        EXPECT_EQ(outside::integer<qint64>(reply[c.key]), c.asInt64) << c.key;
        EXPECT_EQ(outside::integer<unsigned>(reply[c.key]), c.asUnsigned) << c.key;
    }
    // The limit of qint64 is about 9.22e18. The refusal has to come before the cast, since C++
    // leaves converting an out-of-range double to an integer undefined.
    EXPECT_EQ(outside::integer<qint64>(Value(9.3e18)), std::nullopt);
    EXPECT_EQ(outside::integer<qint64>(Value(-9.3e18)), std::nullopt);

    // Both bounds are inclusive, and a value outside them is refused, not moved.
    EXPECT_EQ(outside::integer(reply["small"], 1, 5), 5);
    EXPECT_EQ(outside::integer(reply["small"], 6, 9), std::nullopt);
    // Clamping judges the number itself and not its int reading: 1e300 fits no int, yet gives the
    // upper bound 500. Text has no number to clamp, so it still gives none.
    EXPECT_EQ(outside::clamped(reply["huge"], 0, 500), 500);
    EXPECT_EQ(outside::clamped(reply["negative"], 0, 500), 0);
    EXPECT_EQ(outside::clamped(reply["big"], 0, 500), 500);
    EXPECT_EQ(outside::clamped(Value(-1e300), 0, 500), 0);
    EXPECT_EQ(outside::clamped(reply["text"], 0, 500), std::nullopt);
    EXPECT_EQ(outside::real(reply["huge"]), 1e300);
    EXPECT_EQ(outside::real(Value(std::numeric_limits<double>::infinity())), std::nullopt);
}

TEST(OutsideValues, EveryIntegralTypeKeepsItsWholeRange) {
    constexpr quint64 kAll = std::numeric_limits<quint64>::max();
    // The largest quint64 becomes -1 as a signed 64-bit number, so bounds compared as signed would
    // shut out even 5.
    EXPECT_EQ(outside::integer<quint64>(Value(5), quint64(0), kAll), 5u);
    EXPECT_EQ(outside::integer<quint64>(Value(1e19), quint64(0), kAll), quint64(1e19));
    EXPECT_EQ(outside::integer<quint64>(Value(2e19)), std::nullopt);
    EXPECT_EQ(outside::clamped<quint64>(Value(5), 0, kAll), 5u);
    // The sign must be looked at before converting, as -5 turned into quint64 is a huge number and
    // would clamp to the top.
    EXPECT_EQ(outside::clamped<quint64>(Value(-5), 0, kAll), 0u);
    // A whole number that the type holds, written as a real, is the number; one past it is none.
    EXPECT_EQ(outside::integer<int>(Value(2147483647.0)), 2147483647);
    // Rounding comes first and the range check second: 2147483646.6 becomes 2147483647 and fits,
    // while 2147483647.5 goes to the even 2147483648, one too many.
    EXPECT_EQ(outside::integer<int>(Value(2147483646.6)), 2147483647);
    EXPECT_EQ(outside::integer<int>(Value(2147483647.5)), std::nullopt);
    // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
    EXPECT_EQ(outside::integer<int>(Value(-2147483648.4)), -2147483647 - 1);
    EXPECT_EQ(outside::integer<unsigned>(Value(-0.4)), 0u);
    // This is 2^63 - 1024, the largest double below 2^63. The next double is 2^63 itself, which a
    // comparison with the qint64 maximum converted to double would let through.
    EXPECT_EQ(outside::integer<qint64>(Value(9223372036854774784.0)), Q_INT64_C(9223372036854774784));
    EXPECT_EQ(outside::integer<qint64>(Value(9223372036854775808.0)), std::nullopt);
}

TEST(OutsideValues, ADateStaysInsideTheWindowAndABasisNoLaterThanNow) {
    const QDateTime now(QDate(2027, 1, 1), QTime(9, 0), QTimeZone::utc());
    EXPECT_EQ(outside::dateFromMilliseconds(Value(1798794000000.0)), now);
    EXPECT_EQ(outside::dateFromSeconds(Value(1798794000)), now);
    // 253402300799000 is the last second of the year 9999 in milliseconds, a valid date but
    // outside the window. Digits given as text are refused as well.
    for (const Value &value : Value::Array{1e300, -1e300, 253402300799000.0, "1798794000000", Value(), Value::Array{}})
        EXPECT_EQ(outside::dateFromMilliseconds(value), std::nullopt) << value.description().toStdString();
    EXPECT_EQ(outside::date(QDateTime(QDate(9999, 12, 31), QTime(0, 0), QTimeZone::utc())), std::nullopt);
    EXPECT_EQ(outside::date(now), now);

    const QDateTime ahead(QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc());
    // A date ahead becomes now, an earlier one stays, and a missing one stays missing instead of
    // turning into now.
    EXPECT_EQ(outside::noLaterThan(ahead, now), now);
    EXPECT_EQ(outside::noLaterThan(now.addSecs(-5), now), now.addSecs(-5));
    EXPECT_EQ(outside::noLaterThan(std::nullopt, now), std::nullopt);
}

TEST(OutsideValues, AListKeepsItsObjectsPastNullsAndOtherKinds) {
    const test::LogRecorder log;
    // The null, the text and the empty list make up the three elements counted in the log; the two
    // objects keep their order.
    const auto found = outside::objects(jsonObject(R"([{"a":1},null,"x",[],{"a":2}])"), u"posts");
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[1].value("a"), Value(2));
    EXPECT_TRUE(log.contains("Passed over 3 elements of posts"));
    // An object where a list belongs is not treated as a list of one.
    EXPECT_TRUE(outside::objects(jsonObject(R"({"a":1})"), u"posts").isEmpty());
}

// A JPEG file is whole once its end marker comes, whatever follows it or rides in it; a progressive one has many scans.
TEST(OutsideValues, APictureIsWholeOnlyWhenItsLastScanEnds) {
    QImage picture(120, 90, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 2, y * 3, (x * y) % 256));
    const auto encoded = [](const QImage &image, const char *format, bool progressive = false) {
        QBuffer buffer;
        QImageWriter writer(&buffer, format);
        writer.setProgressiveScanWrite(progressive);
        EXPECT_TRUE(writer.write(image));
        return buffer.data();
    };
    const QByteArray jpeg = encoded(picture, "JPEG"), progressive = encoded(picture, "JPEG", true),
                     png = encoded(picture, "PNG");
    // A camera's thumbnail rides in a segment of its own, and ends before the picture does.
    const QByteArray small = encoded(picture.scaled(24, 18), "JPEG");
    QByteArray segmentLength(2, '\0');
    // A JPEG segment's length is a big-endian 16-bit number that counts its own two bytes, hence
    // the 2. The thumbnail is kept small so that its size fits this field.
    qToBigEndian(quint16(small.size() + 2), segmentLength.data());
    // The segment goes right behind the two-byte start marker, so the thumbnail's end marker comes
    // long before the picture's own.
    const QByteArray thumbnail = jpeg.left(2) + QByteArray::fromHex("ffe1") + segmentLength + small + jpeg.mid(2);
    EXPECT_TRUE(outside::isWholePicture(jpeg));
    EXPECT_TRUE(outside::isWholePicture(progressive));
    EXPECT_TRUE(outside::isWholePicture(jpeg + "trailing bytes"));
    EXPECT_TRUE(outside::isWholePicture(thumbnail));
    for (const QByteArray &whole : {jpeg, progressive, thumbnail}) {
        // The cuts leave just the start marker, a third, a half, and everything but the two-byte
        // end marker. In the last case all picture data is there, and it must still count as
        // incomplete.
        for (const qsizetype length : {qsizetype(2), whole.size() / 3, whole.size() / 2, whole.size() - 2})
            EXPECT_FALSE(outside::isWholePicture(whole.left(length))) << length << " of " << whole.size();
    }
    // Other kinds fail to decode when cut short, and are left to their decoders.
    EXPECT_TRUE(outside::isWholePicture(png.left(png.size() / 2)));
    // Empty data passes here as well; it is the decoding that turns it into a null picture.
    EXPECT_TRUE(outside::isWholePicture({}));
}

QByteArray encoded(const QImage &image, const char *format) {
    QBuffer buffer;
    EXPECT_TRUE(QImageWriter(&buffer, format).write(image));
    return buffer.data();
}

// Every reader decodes through one door: a picture cut short, or larger than any that is shown, is none.
TEST(OutsideValues, APictureDecodesOnlyWholeAndWithinItsBounds) {
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    const QByteArray jpeg = encoded(small, "JPEG");
    // One bit per pixel keeps the oversized samples cheap: 9000 by 8000 is 72 million pixels but
    // about 9 MB in memory.
    const auto blank = [](int width, int height) {
        QImage image(width, height, QImage::Format_Mono);
        image.fill(0);
        return encoded(image, "PNG");
    };
    EXPECT_EQ(outside::picture(jpeg).size(), QSize(40, 30));
    // The longest side allowed is itself still accepted; the "too wide" and "too tall" rows below
    // go one pixel past it.
    EXPECT_EQ(outside::picture(blank(outside::kLargestPictureSide, 1)).size(), QSize(outside::kLargestPictureSide, 1));
    // 9000 by 8000 stays within the side limit, so that row is refused for its area alone.
    const std::pair<const char *, QByteArray> refused[] = {
        {"a JPEG cut short", jpeg.left(jpeg.size() * 2 / 3)},
        {"no picture", "<html>No</html>"},
        {"empty", {}},
        {"too wide", blank(outside::kLargestPictureSide + 1, 1)},
        {"too tall", blank(1, outside::kLargestPictureSide + 1)},
        {"too many pixels", blank(9000, 8000)},
    };
    for (const auto &[kind, data] : refused)
        EXPECT_TRUE(outside::picture(data).isNull()) << kind;

    // Read straight into a box: fitted within it, and filling it only where that shrinks the picture.
    EXPECT_EQ(outside::picture(jpeg, {.fitting = QSize(20, 20)}).size(), QSize(20, 15));
    // To fill the box, 40 by 30 shrinks until its height is 20; the width of 26.67 is cut to 26.
    EXPECT_EQ(outside::picture(jpeg, {.fitting = QSize(20, 20), .mode = Qt::KeepAspectRatioByExpanding}).size(),
              QSize(26, 20));
    // Filling 200 by 200 would enlarge this strip 200 times, to 200 by 3,200,000, so it keeps its
    // own size.
    EXPECT_EQ(
        outside::picture(blank(1, 16000), {.fitting = QSize(200, 200), .mode = Qt::KeepAspectRatioByExpanding}).size(),
        QSize(1, 16000));
}

// A picture far longer than it is wide is never enlarged or filled into millions of pixels.
TEST(OutsideValues, AScalingOfAPictureIsBoundedBothWays) {
    // The factor is the largest whole one at which both sides fit: 1 by 100 in 400 by 400 gives 4,
    // set by the height. It never drops below 1, neither for a picture larger than the box nor for
    // an empty one, whose zero sides must not be divided by.
    const struct {
        QSize size, within;
        int times;
    } enlargements[] = {
        {{25, 25}, {400, 400}, 16}, {{1, 20000}, {400, 400}, 1}, {{20000, 1}, {400, 400}, 1},
        {{1, 100}, {400, 400}, 4},  {{800, 800}, {400, 400}, 1}, {{0, 0}, {400, 400}, 1},
    };
    for (const auto &[size, within, times] : enlargements)
        EXPECT_EQ(outside::enlargement(size, within), times) << size.width() << "x" << size.height();

    QImage strip(1, 16000, QImage::Format_RGB32);
    strip.fill(Qt::red);
    // Scaled whole to a width of 160, the strip would be 2,560,000 high, some 410 million pixels,
    // although the result needs just 160 by 160.
    EXPECT_EQ(outside::filledSquare(strip, 160).size(), QSize(160, 160));
    EXPECT_TRUE(outside::filledSquare(QImage(), 160).isNull());
}

} // namespace
} // namespace qh
