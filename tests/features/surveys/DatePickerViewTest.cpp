/*
 * Checks how the picker turns a choice's JSON options into a range, wheel rows and stored text,
 * for dates when its first argument is true and for times when it is false. Each test parses a
 * small survey, builds a picker on its single choice, then reads the range or sets a value and
 * reads the text back. Tests that depend on the present day or time freeze the shared clock before
 * building the picker, and the fixture releases it afterwards.
 */
#include "features/surveys/DatePickerView.h"
#include "kit/forms/Wheel.h"
#include "platform/Clock.h"
#include "support/kit/ScreenTest.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// The key names the member that holds the options, so one survey shape serves both date and time
// choices. Parsed surveys stay in a static list until the program ends, so the survey behind a
// returned choice lasts as long as any test.
TXPChoice choiceWith(const char *key, const TXPJson &options) {
    const TXPJson survey = {{"id", 7},
                            {"questions",
                             {{{"id", "6B1F4E2A-0000-4000-8000-000000000001"},
                               {"questionType", "DATE_TIME"},
                               {"choices", {{{"id", "6B1F4E2A-0000-4000-8000-000000000011"}, {key, options}}}}}}}};
    static std::vector<TXPSurveyPtr> kept;
    kept.push_back(TXPSurvey::initWithValues(survey));
    return kept.back()->questions().front().choices().front();
}

// A null result is an ordinary answer here: the time test reads it as a picker that has no AM or
// PM wheel.
Wheel *wheelNamed(QWidget &picker, const QString &name) {
    for (Wheel *wheel : picker.findChildren<Wheel *>()) {
        if (wheel->accessibleName() == name)
            return wheel;
    }
    return nullptr;
}

class DatePickerViewTest : public ScreenTest {
public:
    void TearDown() override { Clock::reset(); }
};

TEST_F(DatePickerViewTest, ARangeThatHoldsNoTodayStartsInItsMiddleAndNoRangeSpansTheWholeCalendar) {
    Clock::freeze(QDateTime(QDate(2026, 12, 30), QTime(9, 0), QTimeZone::utc()));
    DatePickerView future(true,
                          choiceWith("dateChoiceOptions", {{"minimumDateAllowed", "2030-03-01T12:00:00.000+0000"},
                                                           {"maximumDateAllowed", "2030-03-31T12:00:00.000+0000"}}));
    // From 1 to 31 March is 30 days; half of that, 15, added to the 1st gives the 16th.
    EXPECT_EQ(future.sensibleDate(), QDate(2030, 3, 16));

    DatePickerView around(true,
                          choiceWith("dateChoiceOptions", {{"minimumDateAllowed", "2026-01-01T12:00:00.000+0000"},
                                                           {"maximumDateAllowed", "2027-01-01T12:00:00.000+0000"}}));
    EXPECT_EQ(around.sensibleDate(), QDate(2026, 12, 30)) << "today, when the range holds it";

    DatePickerView open(true, choiceWith("dateChoiceOptions", TXPJson::object()));
    EXPECT_EQ(open.sensibleDate(), QDate(2026, 12, 30));
    const QStringList years = wheelNamed(open, u"Year"_s)->items();
    EXPECT_EQ(years.first(), u"01"_s);
    EXPECT_EQ(years.last(), u"4001"_s);

    // A maximum before the minimum leaves the one day of the maximum.
    DatePickerView inverted(true,
                            choiceWith("dateChoiceOptions", {{"minimumDateAllowed", "2031-05-20T12:00:00.000+0000"},
                                                             {"maximumDateAllowed", "2031-05-10T12:00:00.000+0000"}}));
    EXPECT_EQ(inverted.minimumDate(), QDate(2031, 5, 10));
    EXPECT_EQ(inverted.maximumDate(), QDate(2031, 5, 10));
}

TEST_F(DatePickerViewTest, TurnedWheelsReadTheirRowsAndADateOutsideTheRangeBecomesItsNearestEnd) {
    DatePickerView picker(true,
                          choiceWith("dateChoiceOptions", {{"minimumDateAllowed", "2016-03-10T12:00:00.000+0000"},
                                                           {"maximumDateAllowed", "2017-08-20T12:00:00.000+0000"}}));
    // Stands in for a user's turn. The row is set before the notification, so a listener that
    // reads the wheel finds the new row.
    const auto turn = [&](const QString &name, int index) {
        Wheel *wheel = wheelNamed(picker, name);
        wheel->setCurrentIndex(index);
        wheel->turned.notify(index);
    };
    struct Case {
        const char *stored, *wheel;
        int index;
        const char *expected;
    };
    // The range runs from 10 March 2016 to 20 August 2017, so Year row 0 is 2016 and row 1 is
    // 2017. In the last case the turn to February keeps the year, and day 31 shrinks to 28.
    const Case cases[] = {
        {"15/01/2017", "Year", 0, "10/03/2016"}, // 15 January 2016 lies before the minimum
        {"15/06/2017", "Year", 0, "15/06/2016"},
        {"20/10/2016", "Year", 1, "20/08/2017"}, // past the maximum
        {"31/01/2017", "Month", 1, "28/02/2017"},
    };
    for (const Case &row : cases) {
        // Storing a fresh date for each row lets one picker serve them all, with no trace of the
        // previous turn.
        picker.setStoredValue(QString::fromUtf8(row.stored));
        turn(QString::fromUtf8(row.wheel), row.index);
        EXPECT_EQ(picker.storedText(), QString::fromUtf8(row.expected)) << row.stored << " " << row.wheel;
    }
}

TEST_F(DatePickerViewTest, ATimeIsOnATwelveHourClockUnlessItsChoiceAsksForTwentyFour) {
    struct Case {
        TXPJson options;
        bool hasMeridiem;
    };
    // The flag may be a boolean or a number, and a missing one counts as false.
    const Case cases[] = {{TXPJson::object(), true},
                          {{{"time24Hours", false}}, true},
                          {{{"time24Hours", 0}}, true},
                          {{{"time24Hours", true}}, false},
                          {{{"time24Hours", 1}}, false}};
    for (const Case &row : cases) {
        DatePickerView picker(false, choiceWith("timeChoiceOptions", row.options));
        Wheel *meridiem = wheelNamed(picker, u"AM or PM"_s);
        EXPECT_EQ(meridiem != nullptr, row.hasMeridiem) << row.options.dump();
        if (!meridiem)
            continue;
        EXPECT_EQ(meridiem->items(), (QStringList{u"AM"_s, u"PM"_s}));
        // Half past midnight is the awkward hour: it must show as 12 with AM, yet read back as 00,
        // not 12.
        picker.setStoredValue(u"00:30"_s);
        EXPECT_EQ(wheelNamed(picker, u"Hour"_s)->items().value(wheelNamed(picker, u"Hour"_s)->currentIndex()), u"12"_s);
        EXPECT_EQ(meridiem->currentIndex(), 0);
        EXPECT_EQ(picker.storedText(), u"00:30"_s);
    }
    // Without a stored time the wheels start at the time it is.
    Clock::freeze(QDateTime(QDate(2026, 12, 30), QTime(9, 41), QTimeZone::utc()));
    DatePickerView picker(false, choiceWith("timeChoiceOptions", TXPJson::object()));
    picker.setStoredValue(std::nullopt);
    EXPECT_EQ(picker.storedText(), u"09:41"_s);
}

} // namespace
} // namespace qh::test
