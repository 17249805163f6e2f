/*
 * Exercises the event model: merging details from JSON into an event, selecting and deselecting
 * it, deriving file paths from its oid, placing a moment before, within or after its dates,
 * choosing a sharing level and searching for hidden events by name. TestEvent supplies an event
 * with its application database, and FakeClock fixes the current time and the device's zone, so
 * that the results do not depend on the machine that runs the tests.
 */
#include "model/event/Event.h"
#include "platform/Home.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"

#include <gtest/gtest.h>

namespace qh::test {

using Position = Event::RangePosition;

TEST(Event, DetailsOverwriteOnlyTheColumnsTheyName) {
    TestEvent test({{"venue", "Pier 9"}, {"locality", "San Francisco"}});
    // Members that are present replace their columns, even when they hold nothing usable: locality
    // is sent as null and end_date as a number, and both end up empty. The venue is not sent, so
    // it keeps Pier 9.
    const auto event = Event::eventFromEventDetails(Value::Object{{"oid", test.oid},
                                                                  {"name", "Renamed"},
                                                                  {"locality", nullptr},
                                                                  {"end_date", 7},
                                                                  {"features", QStringList{"polls"}}});

    EXPECT_EQ(event->name, "Renamed");
    EXPECT_EQ(event->venue, "Pier 9");
    EXPECT_EQ(event->locality, std::nullopt);
    EXPECT_EQ(event->endDate, std::nullopt);
    EXPECT_TRUE(event->pollingEnabled());
    // The new name is only in the returned object. The stored row still has the old one, here
    // joined to its updated_by mark, C.
    EXPECT_EQ(column(test.app, "SELECT name || updated_by FROM events"), QStringList{"Test ConferenceC"});
    EXPECT_EQ(Event::eventFromEventDetails(Value::Object{{"name", "No oid"}}), nullptr);
}

TEST(Event, EverySelectionIsAnnounced) {
    TestEvent test;
    // The recorder has to exist before the first selection, or it would miss that notice.
    const NoticeRecorder changes{kKVQSelectedEventDidChange};
    Event::setSelectedEvent(test.event);
    Event::setSelectedEvent(nullptr);

    // Stops the test on a wrong count, because the next line indexes the first notice.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.notices()[0].sender, test.event.get());
    EXPECT_FALSE(currentEventDatabaseQueue());
    EXPECT_EQ(User::currentUser(), User::applicationUser());
}

TEST(Event, AnOidThatCouldLeaveItsFolderGivesNoPath) {
    Event event;
    event.oid = "e1";
    EXPECT_EQ(event.assetsPath(), Home::privateDocumentsFolder() + "/assets/events/e1/");
    EXPECT_EQ(event.databaseBackupPath(), Home::temporaryFolder() + "/e1.sqlite3.bak");

    // The _s literal knows its own length, so the last oid really contains the null character and
    // does not end at "a".
    for (const QString &oid : {u""_s, u"."_s, u".."_s, u"../app"_s, u"a\0b"_s}) {
        event.oid = oid;
        for (const MaybeText &path : {event.databasePath(), event.attendeeDatabasePath(), event.gameDatabasePath(),
                                      event.databaseDirectory(), event.assetsPath(), event.bundledDatabasePath(),
                                      event.databaseDownloadPath(), event.databaseBackupPath()})
            EXPECT_EQ(path, std::nullopt) << oid.toStdString();
    }
}

TEST(Event, RunsForWholeDaysInItsOwnZone) {
    TestEvent test;
    FakeClock clock;
    // Tokyo's days start at 15:00 UTC and the event's at 07:00 UTC, so using the device's zone by
    // mistake would shift each of the boundaries below.
    clock.setDeviceZone("Asia/Tokyo");
    // The start belongs to the range and the end does not: three whole days run from 07:00:00Z on
    // May 1 up to, but not including, 07:00:00Z on May 4.
    const std::pair<const char *, Position> cases[] = {{"2016-05-01T06:59:59Z", Position::Before},
                                                       {"2016-05-01T07:00:00Z", Position::Within},
                                                       {"2016-05-04T06:59:59Z", Position::Within},
                                                       {"2016-05-04T07:00:00Z", Position::After}};
    for (const auto &[now, position] : cases) {
        SCOPED_TRACE(now);
        clock.setNow(instant(now));
        EXPECT_EQ(test.event->eventDateRangeTest(), position);
        EXPECT_EQ(test.event->isOccuringNow(), position == Position::Within);
        // A negative padding widens the range just as a positive one does. With -2 it starts two
        // days earlier and ends two days later, so moving the early moments back and the late ones
        // forward by two days must keep each position: 2016-05-01T07:00:00Z becomes
        // 2016-04-29T07:00:00Z, the first moment within.
        const int shift = instant(now) < instant("2016-05-02T00:00:00Z") ? -2 : 2;
        EXPECT_EQ(test.event->eventDateRangePaddedByDays(-2, instant(now).addDays(shift)), position);
    }
    EXPECT_EQ(test.event->eventLengthInDays(), 3);
}

TEST(Event, PaddedDaysOfAnEventWithoutAKnownZoneAreTheDevicesDays) {
    TestEvent test({{"time_zone", "Atlantis/Poseidonis"}});
    FakeClock clock;
    clock.setDeviceZone("Asia/Tokyo");
    // May 1 to May 3, padded by one day on each side, is April 30 to May 4. In Tokyo those days
    // run from 15:00Z on April 29 to 15:00Z on May 4.
    const std::pair<const char *, Position> cases[] = {{"2016-04-29T14:59:59Z", Position::Before},
                                                       {"2016-04-29T15:00:00Z", Position::Within},
                                                       {"2016-05-04T14:59:59Z", Position::Within},
                                                       {"2016-05-04T15:00:00Z", Position::After}};
    for (const auto &[now, position] : cases)
        EXPECT_EQ(test.event->eventDateRangePaddedByDays(1, instant(now)), position) << now;
}

TEST(Event, SharingFollowsTheFeaturesAndThenTheOlderSetting) {
    TestEvent test;
    EXPECT_EQ(test.event->eventSharingLevel(), SharingLevel::Off);
    test.setSetting("disable_sharing", "1");
    // The setting stays at 1 for all four cases, but it decides only the first, where no feature
    // is listed. After that the features alone count: social_feed by itself gives Off, and
    // external_sharing wins over internal_sharing.
    const std::pair<QStringList, SharingLevel> cases[] = {
        {{}, SharingLevel::External},
        {{"social_feed"}, SharingLevel::Off},
        {{"social_feed", "internal_sharing"}, SharingLevel::Internal},
        {{"internal_sharing", "external_sharing"}, SharingLevel::External}};
    for (const auto &[features, level] : cases) {
        test.event->features = features;
        EXPECT_EQ(test.event->eventSharingLevel(), level) << features.join(',').toStdString();
    }
}

TEST(Event, HiddenEventsAreFoundByALiteralPartOfTheirName) {
    // This event's name contains the searched text too, but the event is not hidden and must stay
    // out of the result. "500 Club" would be found if the percent sign acted as an SQL wildcard.
    TestEvent test({{"name", "50% visible"}});
    for (const char *name : {"Save 50% Days", "500 Club"})
        insertRow(test.app, "events", {{"oid", name}, {"name", name}, {"is_downloaded", 1}, {"is_hidden", 1}});

    const Event::List found = Event::downloadedHiddenEventsByName("50%");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0]->name, "Save 50% Days");
}

} // namespace qh::test
