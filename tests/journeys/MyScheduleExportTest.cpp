#include "support/app/AppTest.h"

#include "platform/CalendarStore.h"
#include "views/KVQNotificationBarViewController.h"
#include "views/LFBottomNotificationView.h"

namespace qh::test {

using MyScheduleExport = DeviceJourney;

TEST_P(MyScheduleExport, MyScheduleGoesIntoTheCalendarOnceConfirmed) {
    startInSampleEvent();
    signIn();
    const QString title = addFirstSessionToMySchedule();
    const Value session =
        services.query(u"SELECT start_datetime, end_datetime FROM activities WHERE name = '%1'"_s.arg(title)).first();

    // The button is offered by a My Schedule that opens with something in it.
    ASSERT_TRUE(open("kv://mySchedule"));
    tap("Export Button");
    // An achievement won meanwhile may announce itself over the alert; its banner is no part of the alert.
    KVQNotificationBarViewController::sharedInstance().showBottomNotificationWithView(
        LFBottomNotificationView::notificationView(u"First pick"_s, u"Your first session is on your schedule."_s, 20,
                                                   false));
    ASSERT_TRUE(sees("achievementBanner"));
    EXPECT_EQ(promptTexts(),
              (QStringList{"Export My Schedule", "Export all items from My Schedule into my default calendar", "Cancel",
                           "OK"}));
    answer("OK");
    EXPECT_TRUE(sees("My Schedule items exported successfully to Calendar."));
    picture("exported");

    // The calendar is named after the event; a day either side is wide enough for any time zone.
    const auto day = [](const Value &stamp) {
        return QDateTime(QDate::fromString(stamp.toText().left(10), Qt::ISODate), {}, Qt::UTC);
    };
    CalendarStore calendars;
    const QString calendar = calendars.calendarWithTitle(services.eventRecord().value("name").toText());
    EXPECT_TRUE(
        calendars
            .eventTitles(calendar, day(session["start_datetime"]).addDays(-1), day(session["end_datetime"]).addDays(2))
            .contains(title));
}

INSTANTIATE_TEST_SUITE_P(On, MyScheduleExport, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
