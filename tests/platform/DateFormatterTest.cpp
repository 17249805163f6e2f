/*
 * Checks a date formatter built from a pattern string, both writing instants as text and reading
 * text back to instants. Nearly every test walks a table of literal cases, and `instant` turns ISO
 * text into the moment to write or to expect. Variants for a zone come from `inTimeZone` and
 * variants for a locale from `fromTemplate`. Both yield formatters that are used just like one
 * made from a pattern.
 */
#include "platform/DateFormatter.h"

#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using test::instant;

// The instant lies just after midnight and has small fields, so padding shows. Hour 0 reads 12 on
// the twelve-hour clock, and 7 ms gives "0" for S but "007000" for SSSSSS, because those letters
// count digits of a fraction rather than pad a number.
TEST(DateFormatter, WritesEachPatternLetter) {
    const std::pair<QString, QString> cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS", "2016-05-01 00:05:03.007"},
        {"yyyyMMdd'T'HHmmssZ", "20160501T000503+0000"},
        {"EEE, dd MMM yyyy HH:mm:ss zzz", "Sun, 01 May 2016 00:05:03 GMT"},
        {"EEEE M/d/yy h:mm a", "Sunday 5/1/16 12:05 AM"},
        {"hh 'o''clock' S SSSSSS", "12 o'clock 0 007000"},
    };
    for (const auto &[pattern, text] : cases)
        EXPECT_EQ(DateFormatter(pattern).stringFromDate(instant("2016-05-01T00:05:03.007Z")), text);
    // This instant is one millisecond before the epoch, a count of -1. Fields worked out by
    // division that rounds towards zero would come out wrong here.
    EXPECT_EQ(DateFormatter(u"yyyy-MM-dd HH:mm:ss.SSS").stringFromDate(instant("1969-12-31T23:59:59.999Z")),
              u"1969-12-31 23:59:59.999"_s);
}

// A date from outside may be any count of milliseconds: the formatter writes those that its calendar holds, in any
// zone, and nothing for the rest.
TEST(DateFormatter, WritesAnyInstantItIsHandedOrNothing) {
    const DateFormatter utc(u"yyyy-MM-dd HH:mm:ss.SSS");
    const DateFormatter ahead = utc.inTimeZone(QTimeZone("Pacific/Kiritimati"));
    const DateFormatter behind = utc.inTimeZone(QTimeZone("Pacific/Pago_Pago"));
    // The last millisecond of 9999 in UTC, and the start of the year 10,000 Gregorian years before
    // 0001-01-01. That early year is written without a sign, so both ends read 9999.
    const qint64 latest = 253'402'300'799'999;
    const qint64 earliest = -377'705'116'800'000;
    const struct {
        qint64 milliseconds;
        const char *inUtc, *ahead, *behind;
    } cases[] = {
        {latest, "9999-12-31 23:59:59.999", "", "9999-12-31 12:59:59.999"},
        {latest - 14 * 3'600'000, "9999-12-31 09:59:59.999", "9999-12-31 23:59:59.999", "9999-12-30 22:59:59.999"},
        // Long before their first rules, the two zones keep their local mean times, 10:29:20 behind and 12:37:12 ahead.
        {earliest, "9999-01-01 00:00:00.000", "", "9999-01-01 12:37:12.000"},
        {latest + 1, "", "", ""},
        {earliest - 1, "", "", ""},
        {std::numeric_limits<qint64>::max(), "", "", ""},
        {std::numeric_limits<qint64>::min(), "", "", ""},
        {4'102'444'800'000, "2100-01-01 00:00:00.000", "2100-01-01 14:00:00.000", "2099-12-31 13:00:00.000"},
    };
    // The limit applies to the local date, not the UTC one. At `latest` the zone 14 hours ahead is
    // already in the year 10000 and writes nothing, while 14 hours earlier it writes its own last
    // millisecond.
    for (const auto &[milliseconds, inUtc, inAhead, inBehind] : cases) {
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
        SCOPED_TRACE(milliseconds);
        EXPECT_EQ(utc.stringFromDate(date), QString::fromLatin1(inUtc));
        EXPECT_EQ(ahead.stringFromDate(date), QString::fromLatin1(inAhead));
        EXPECT_EQ(behind.stringFromDate(date), QString::fromLatin1(inBehind));
    }
}

// Fields that a pattern lacks come from 1970-01-01 00:00, and a two-digit 16 means 2016. Offsets
// are taken off: 14:00 at +0200 is 12:00 UTC. The digits after the point are a fraction, so "01.5"
// read with SSS is 1.500 seconds.
TEST(DateFormatter, ReadsOnlyWholeTextsThatNameRealDates) {
    const std::tuple<QString, QString, const char *> cases[] = {
        {"yyyyMMddHHmmssZ", "20160501140000+0200", "2016-05-01T12:00:00Z"},
        {"yyyy-MM-dd'T'HH:mm:ssZ", "2016-05-01T06:30:00-05:30", "2016-05-01T12:00:00Z"},
        {"EEE, d MMM yyyy HH:mm:ss z", "Sun, 1 May 2016 05:00:00 PDT", "2016-05-01T12:00:00Z"},
        {"M/d/yy h:mm a", "2/29/16 12:30 AM", "2016-02-29T00:30:00Z"},
        {"h:mm a", "12:30 pm", "1970-01-01T12:30:00Z"},
        {"ss.SSS", "01.5", "1970-01-01T00:00:01.500Z"},
    };
    for (const auto &[pattern, text, expected] : cases)
        EXPECT_EQ(DateFormatter(pattern).dateFromString(text), instant(expected)) << text.toStdString();

    // The refusals cover an empty text, a 29 February outside a leap year, a month, day and hour
    // out of range, a missing minute, text left over after the pattern ends, and a year too big
    // for 32 bits.
    for (const QString text : {"", "2015-02-29 12:00", "2016-13-01 12:00", "2016-05-00 12:00", "2016-05-01 24:00",
                               "2016-05-01 12:", "2016-05-01 12:00:00", "99999999999-05-01 12:00"})
        EXPECT_FALSE(DateFormatter(u"yyyy-MM-dd HH:mm").dateFromString(text)) << text.toStdString();
}

TEST(DateFormatter, FollowsItsZoneAcrossClockChanges) {
    const auto formatter = DateFormatter(u"yyyy-MM-dd HH:mm").inTimeZone(QTimeZone("America/New_York"));
    EXPECT_EQ(formatter.stringFromDate(instant("2016-05-01T02:00:00Z")), u"2016-04-30 22:00"_s);
    // Clocks jump from 02:00 to 03:00 that day, so 02:30 does not exist. It is read with the
    // winter offset of five hours, giving 07:30 UTC, which the local clock shows as 03:30.
    EXPECT_EQ(formatter.dateFromString(u"2016-03-13 02:30"), instant("2016-03-13T07:30:00Z")) << "skipped";
    EXPECT_EQ(formatter.dateFromString(u"2016-03-13 09:00"), instant("2016-03-13T13:00:00Z"));
    // 01:30 happens at 05:30 UTC and, once the clock has gone back, at 06:30 UTC. The earlier one
    // is expected.
    EXPECT_EQ(formatter.dateFromString(u"2016-11-06 01:30"), instant("2016-11-06T05:30:00Z")) << "occurs twice";
}

// A template says which fields to show, while the locale decides their order, words and
// punctuation. "jj" takes the locale's own clock, so 14:05 becomes 2:05 PM in en_US and stays
// 14:05 in en_GB.
TEST(DateFormatter, ArrangesTemplatesByLocale) {
    const std::tuple<QString, QString, QString> cases[] = {
        {"en_US", "MMMd", "Jan 3"},
        {"en_US", "MMMMdEEEE", "Sunday, January 3"},
        {"en_US", "EEEMMMdyyyyjjmm", "Sun, Jan 3, 2016, 2:05 PM"},
        {"en_GB", "EEEMMMdjjmm", "Sun, 3 Jan, 14:05"},
        {"de_DE", "MMMMdEEEE", "Sonntag, 3. Januar"},
        {"es_ES", "MMMMd", "3 de enero"},
        {"ja_JP", "MMMd", "1月3日"},
        // An hour of 12 or 24 asks for that clock whatever the locale's own.
        {"en_US", "EEE, MMM d, h:mm a", "Sun, Jan 3, 2:05 PM"},
        {"en_GB", "EEE, MMM d, h:mm a", "Sun, 3 Jan, 2:05 pm"},
        {"de_DE", "h:mm a", "2:05 PM"},
        {"en_US", "HH:mm", "14:05"},
    };
    for (const auto &[locale, fields, text] : cases)
        EXPECT_EQ(DateFormatter::fromTemplate(fields, QLocale(locale)).stringFromDate(instant("2016-01-03T14:05:00Z")),
                  text);
}

} // namespace
} // namespace qh
