/*
 * Checks how the server's date is read from an answer and stored as a setting of the event, and
 * how the stamps of the last syncs are kept per event and given out as JSON.
 */
#include "sync/scheduler/KVQSyncHelper.h"

#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh::test {

TEST(SyncHelper, TheServersDateIsKeptInOneRowOfTheEvent) {
    const TestEvent test;
    EXPECT_EQ(KVQSyncHelper::parseDateFromHTTPResponse({.headers = {{"Date", "2016-05-01"}}}), std::nullopt);
    const auto date =
        KVQSyncHelper::parseDateFromHTTPResponse({.headers = {{"date", "Sun, 01 May 2016 12:00:00 GMT"}}});
    ASSERT_EQ(date, instant("2016-05-01T12:00:00Z"));

    FakeClock clock(instant("2016-05-02T08:00:00Z"));
    KVQSyncHelper::persistSyncEventSetting("lastDownSyncUTC", *date);
    clock.advance(1s);
    // The second write under the same name changes the value in the existing row, from
    // 12:00:00.000 to 12:00:00.250. Both of the row's own stamps stay at 08:00:00, although the
    // clock stands at 08:00:01 by then.
    KVQSyncHelper::persistSyncEventSetting("lastDownSyncUTC", date->addMSecs(250));
    EXPECT_EQ(test.column("SELECT attribute_value || ' made ' || created_at || ', changed ' || updated_at "
                          "FROM event_settings WHERE attribute_name = 'lastDownSyncUTC'"),
              QStringList{"2016-05-01 12:00:00.250 made 2016-05-02 08:00:00.000, changed 2016-05-02 08:00:00.000"});
    EXPECT_EQ(KVQSyncHelper::fetchSyncEventSetting("lastDownSyncUTC"), date->addMSecs(250));
}

TEST(SyncHelper, StampsBelongToOneEvent) {
    FakeClock clock(instant("2016-05-01T12:00:00Z"));
    KVQSyncHelper::updateLastSuccessfulSyncTimestampForSync(kSyncAggregateBigTimestamp, "one");
    // Written for another event, so "attendee_sync" must stay empty in the answer for "one".
    KVQSyncHelper::updateLastSuccessfulSyncTimestampForSync(kSyncAttendeeTimestamp, "other");
    // Sets the time of asking apart from the time of the sync: current_timestamp reads 12:00:01,
    // the stamp 12:00:00.
    clock.advance(1s);
    EXPECT_EQ(KVQSyncHelper::getLastSyncTimesJSONDataForEvent("one"),
              R"({"current_timestamp":"2016-05-01 12:00:01.000","last_sync_timestamps":{"attendee_sync":"",)"
              R"("sync_aggregate_big_sync":"2016-05-01 12:00:00.000","sync_aggregate_incremental":"",)"
              R"("user_aggregate":""}})");
}

} // namespace qh::test
