/*
 * Checks date parsing, zone conversion, calendar arithmetic and display texts against a clock
 * fixed at noon UTC on 1 May 2016. The fixture installs that clock and an event whose zone a test
 * can change, and the static helpers are then called with no further set-up. Expected values are
 * mostly written as UTC instants, so that a zone mistake shows up as a shift in hours.
 */
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/dates/KVQDateHelper.h"
#include "platform/Port.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using test::instant;

// The event starts at a fixed instant, while its zone is a plain field that tests may change after
// the port is installed.
struct EventInZone : SelectedEventTimes {
    QString zone;
    MaybeText timeZoneName() const override { return zone; }
    std::optional<QDateTime> startDate() const override { return instant("2016-05-04T09:00:00Z"); }
};

class Dates : public testing::Test {
protected:
    // Day and month names and the AM/PM texts depend on the default locale, so it is fixed for all
    // the tests here.
    Dates() { QLocale::setDefault(QLocale("en_US")); }

    // Declared before the clock because members are initialised in this order and the clock starts
    // from it.
    const QDateTime noon = instant("2016-05-01T12:00:00Z");
    test::FakeClock clock{noon};
    EventInZone &event = installPort<SelectedEventTimes, EventInZone>();
};

TEST_F(Dates, ReadsEveryStoredFormatAsUtcInAnyDeviceZone) {
    // Both the process zone and the fake clock's zone are moved to UTC+5:30, so a reading in local
    // time would be off by that much. The last text carries its own offset: 14:00 at +0200 is noon
    // UTC.
    qputenv("TZ", "Asia/Kolkata");
    clock.setDeviceZone("Asia/Kolkata");
    for (const char *text : {"2016-05-01 12:00:00.000", "2016-05-01 12:00:00.000000", "2016-05-01T12:00:00Z",
                             "2016-05-01 12:00:00", "2016-05-01T12:00:00.000Z", "2016-05-01T14:00:00+0200"})
        EXPECT_EQ(KVQDateHelper::dateFromDbString(text), noon) << text;
    // A date without a time, a number and an offset that has a sign but no digits all give no
    // result instead of a guess.
    for (const Value &value : Value::Array{"", {}, 20160501, "2016-05-01", "soon", "2016-05-01T12:00:00+"})
        EXPECT_FALSE(KVQDateHelper::dateFromDbString(value));
    EXPECT_EQ(KVQDateHelper::dateFromHttpDateString("Sun, 01 May 2016 12:00:00 GMT"), noon);
    EXPECT_EQ(KVQDateHelper::restUrlDateStringWithDate(noon.toLocalTime()), u"2016-05-01T12:00:00Z"_s);
}

TEST_F(Dates, FloatsInstantsInTheEventsZoneAndBack) {
    const QDateTime evening = instant("2016-05-01T19:00:00Z");
    event.zone = "America/Los_Angeles";
    // Los Angeles is seven hours behind UTC in May, so 19:00Z reads 12:00 there, and that wall
    // time is then carried as if it were UTC.
    EXPECT_EQ(KVQDateHelper::convertToLocal(evening), noon);
    EXPECT_EQ(KVQDateHelper::convertToUTCFromLocalDate(noon, KVQDateHelper::eventTimezone()), evening);
    // 3 days and 9 hours is the span from 00:00 on 1 May to 09:00 on 4 May; counted from the
    // clock's noon it would be 2 days and 21 hours.
    EXPECT_EQ(KVQDateHelper::daysUntilEventStartDate(), (DateComponents{.day = 3, .hour = 9}));
    // 20:05 plus seven hours is 3:05 on the next day; the result has no padding zeros and does not
    // tell that the day changed.
    EXPECT_EQ(KVQDateHelper::adjustLocalTimeStringToUTC("20:05"), u"3:5"_s);

    // An unknown zone name gives no zone, and the conversion then returns the instant unchanged.
    event.zone = "Nowhere/Land";
    EXPECT_FALSE(KVQDateHelper::eventTimezone());
    EXPECT_EQ(KVQDateHelper::convertToLocal(evening), evening);
}

TEST_F(Dates, DaysFollowTheWallClock) {
    event.zone = "Europe/Berlin";
    // Berlin moves its clocks forward on this day, so its two midnights are only 23 hours apart,
    // and adding 24 hours to the first would miss the second.
    const QDateTime shortDay = instant("2016-03-27T10:00:00Z");
    EXPECT_EQ(KVQDateHelper::midnightNightBeforeFromDate(shortDay), instant("2016-03-26T23:00:00Z"));
    EXPECT_EQ(KVQDateHelper::midnightNextDayFromDate(shortDay), instant("2016-03-27T22:00:00Z"));
    EXPECT_EQ(KVQDateHelper::midnightUtcNextDayFromDate(shortDay), instant("2016-03-28T00:00:00Z"));

    // 22:30Z is already 00:30 on 2 May in Berlin, so the same instant is today in one calendar and
    // tomorrow in the other.
    const QDateTime lateEvening = instant("2016-05-01T22:30:00Z");
    EXPECT_TRUE(GregorianCalendar().dateIsToday(lateEvening));
    EXPECT_TRUE(GregorianCalendar(QTimeZone("Europe/Berlin")).dateIsTomorrow(lateEvening));
    EXPECT_FALSE(GregorianCalendar().isSameDayAsDate({}, {}));
}

TEST_F(Dates, CountsWholeUnitsInEitherDirection) {
    using enum CalendarUnit;
    const QDateTime start = instant("2016-02-01T13:00:00Z");
    // Larger units are taken first: two months lead to 1 April 13:00, 29 days to 30 April 13:00,
    // and 23 hours remain until noon.
    EXPECT_EQ(KVQDateHelper::components({Month, Day, Hour}, start, noon),
              (DateComponents{.month = 2, .day = 29, .hour = 23}));
    EXPECT_EQ(KVQDateHelper::components({Month}, start, instant("2016-03-01T13:00:00Z")).month, 1);
    // Backwards, all parts are negative and cut towards zero: 89 days and 23 hours, the hours
    // given as 1380 minutes.
    EXPECT_EQ(KVQDateHelper::components({Day, Minute}, noon, start), (DateComponents{.day = -89, .minute = -23 * 60}));
}

TEST_F(Dates, TellsHowLongAgo) {
    // A time in the future counts as 0 seconds ago. The last two rows are a second apart and mark
    // where the longer text changes from days to a date, at exactly seven days.
    const std::tuple<int, QString, QString> cases[] = {
        {-30, "moments ago", "0 seconds ago"},
        {59, "moments ago", "59 seconds ago"},
        {61, "1 minute", "1 minute ago"},
        {7500, "2 hours", "2 hours ago"},
        {30 * 3600, "Sat, 30 Apr", "1 day ago"},
        {7 * 86'400 - 1, "Sun, 24 Apr", "6 days ago"},
        {7 * 86'400, "Sun, 24 Apr", "Apr 24, 2016"},
    };
    clock.setDeviceZone("UTC");
    for (const auto &[seconds, brief, ago] : cases) {
        EXPECT_EQ(KVQDateHelper::relativeDateStringForDate(noon.addSecs(-seconds)), brief);
        EXPECT_EQ(KVQDateHelper::relativeDateStringAgoSinceDate(noon.addSecs(-seconds)), ago);
    }
}

TEST_F(Dates, RangesRepeatNeitherDayNorYear) {
    const auto range = KVQDateFormatterManager::dateStringForStartDate;
    // The end repeats the day only if it differs from the start's, and both ends show the year
    // once the years differ.
    EXPECT_EQ(range(noon, noon.addSecs(3600)), u"Sun, May 1, 12:00 PM - 1:00 PM"_s);
    EXPECT_EQ(range(noon, noon.addDays(1)), u"Sun, May 1, 12:00 PM - Mon, May 2, 12:00 PM"_s);
    EXPECT_EQ(range(noon.addYears(-1), noon), u"Fri, May 1, 2015, 12:00 PM - Sun, May 1, 2016, 12:00 PM"_s);
    EXPECT_EQ(KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::ShortDateTime, noon), u"5/1/16, 12:00 PM"_s);
    EXPECT_EQ(KVQDateHelper::adjust24HrTimeStringTo12Hr("00:30"), u"12:30 AM"_s);
    EXPECT_EQ(KVQDateHelper::adjust24HrTimeStringTo12Hr("13:05"), u"1:05 PM"_s);
}

} // namespace
} // namespace qh
