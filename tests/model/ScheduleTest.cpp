/*
 * Runs sessions, schedule entries, reminders, tags and invitees against one test event built
 * around a parent session with two sub-sessions. Most tests change something through the model,
 * then check both the tables and the change notices, since adding, removing or bookmarking the
 * parent reaches its sub-sessions too. Times are stored as the venue's wall clock, so tests that
 * depend on the time fix the clock first. The last test covers server replies, which may change a
 * record only where they hold a usable value.
 */
#include "foundation/Collections.h"
#include "foundation/Json.h"
#include "model/people/Attendee.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "model/schedule/Presenter.h"
#include "model/schedule/Reminder.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/schedule/Tag.h"
#include "model/schedule/Track.h"
#include "platform/Port.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Stands in for the service that takes reminders away and deletes just the row, over the database
// connection it is handed. Only the test that installs it depends on it.
struct DeletingReminderRemover : ReminderRemover {
    void deleteReminder(Reminder &reminder, KVQDatabase &db) override { reminder.deleteInDatabase(db); }
};

// Takes a list of record pointers of whatever type and keeps its order, so a comparison of oids
// checks the order as well.
template <class List>
QStringList oidsOf(const List &records) {
    return lf_map(records, [](const auto &record) { return record->oid; });
}

struct Schedule : testing::Test, TestEvent {
    // The keynote is a member, so it is already stored when this body runs and names it as the
    // parent.
    Schedule() { insert("activities", {"oid", "parent_activity_oid"}, {{"sub1", "keynote"}, {"sub2", "keynote"}}); }

    // Ordering by pk shows the entries in the order they were inserted.
    QStringList scheduled() const { return column("SELECT entity_record_oid FROM schedule_items ORDER BY pk"); }

    /// The sessions that the next change notification lists under the key.
    QStringList announced(const QString &key) {
        // Each call takes the next unread notice and waits for it if need be. Calls must therefore
        // follow the order of the changes, one for each notice, or later calls read the wrong one.
        EXPECT_TRUE(waitUntil([this] { return changes.count() > seenChanges; }));
        return lf_map(changes.notices().value(seenChanges++).userInfo[key].toArray(),
                      [](const Value &entry) { return entry[kChangeNotificationActivityOid].asText(); });
    }

    // The times carry no zone and are the venue's: 14:05 there is 21:05 UTC on this date.
    const Activity::Ptr keynote = add<Activity>({{"oid", "keynote"},
                                                 {"name", "Keynote"},
                                                 {"start_datetime", "2016-05-01 14:05:00.000"},
                                                 {"end_datetime", "2016-05-01 15:00:00.000"},
                                                 {"location_name", "Lawn"},
                                                 {"track_oid", "t1"}});
    NoticeRecorder changes{kChangeNotificationScheduleItems};
    // Index of the first notice that hasn't been read yet.
    qsizetype seenChanges = 0;
};

} // namespace

TEST_F(Schedule, SessionTimesAreThoseOfTheVenue) {
    FakeClock clock;
    // Both ends count: ten minutes before the start, 20:55:00Z, is already soon, and the end
    // itself, 22:00:00Z, is still now. One second to the outside changes the answer.
    const std::pair<const char *, const char *> cases[] = {{"2016-05-01T20:54:59Z", ""},
                                                           {"2016-05-01T20:55:00Z", "soon"},
                                                           {"2016-05-01T21:05:00Z", "now"},
                                                           {"2016-05-01T22:00:00Z", "now"},
                                                           {"2016-05-01T22:00:01Z", "over"}};
    for (const auto &[now, expected] : cases) {
        clock.setNow(instant(now));
        // Joining the three answers also catches two being true at once, which would give a text
        // such as "soonnow".
        const QString state = QString(keynote->willStartWithinMinutes(10) ? "soon" : "") +
                              (keynote->isHappeningNow() ? "now" : "") + (keynote->isOver() ? "over" : "");
        EXPECT_EQ(state, expected) << now;
    }
    EXPECT_EQ(keynote->startTimeToEndTimeString(), "2:05 PM - 3:00 PM");
    EXPECT_EQ(keynote->surveyMetadata()["capturedName"], "Keynote 2016-05-01 14:05:00 PDT");
}

TEST_F(Schedule, SpanningDaysComparesWholeDates) {
    // Four hours can still span two days. Across the end of a month the day number falls from 30
    // to 1, so comparing day numbers alone could miss it. The key that fits no field is ignored.
    const auto item = ScheduleItem::scheduleItemWithDictionary(
        {{"startDatetime", dateAt("2016-06-30 22:00")}, {"endDatetime", dateAt("2016-07-01 02:00")}, {"unknown", 1}});
    EXPECT_TRUE(item->isMultiDayActivity());
    EXPECT_FALSE(keynote->isMultiDayActivity());
}

TEST_F(Schedule, ASessionLoadsWhatBelongsToIt) {
    insert("tracks", {{"oid", "t1"}, {"name", "Design"}});
    // The keys 10 and 9 show that the order is by number; as text, "10" would come before "9".
    insert("presenters", {"oid", "activity_oid", "sort_order_key"}, {{"p1", "keynote", 10}, {"p2", "keynote", 9}});
    // The keynote stands on one side of the pair, and the session on the other side is the one to
    // be listed.
    insert("related_activities", {{"oid", "r1"}, {"activity_oid_one", "keynote"}, {"activity_oid_two", "sub2"}});
    database.inDatabase([&](KVQDatabase &db) { keynote->loadAllRelatedItemsInDatabase(db); });

    EXPECT_EQ(keynote->track()->name, "Design");
    EXPECT_EQ(oidsOf(keynote->presenters()), (QStringList{"p2", "p1"}));
    EXPECT_EQ(oidsOf(keynote->subsessions()), (QStringList{"sub1", "sub2"}));
    EXPECT_EQ(oidsOf(keynote->relatedActivities()), QStringList{"sub2"});
    EXPECT_EQ(keynote->location(), nullptr);
    EXPECT_EQ(keynote->displayableLocationName(), "Lawn");
    // Setting a link is enough to switch off the session's own location text, even though no such
    // location exists, so the name goes from "Lawn" to none.
    keynote->locationOid = "gone";
    EXPECT_EQ(keynote->displayableLocationName(), std::nullopt);
}

TEST_F(Schedule, TagsComeByNameAndLeadToTheirLists) {
    // Sorting ignores case: by bytes, "beta" would come after "Gamma". The taggings are inserted
    // in another order, so that order can't pass for the right one.
    insert("tags", {"oid", "name", "tag_type"},
           {{"b", "beta", "roles"}, {"a", "Alpha", "topics"}, {"g", "Gamma", "Topics"}});
    for (const char *tag : {"g", "b", "a"})
        insert("taggings",
               {{"oid", tag}, {"tag_oid", tag}, {"entity_table_name", "activities"}, {"entity_record_oid", "keynote"}});

    const Tag::List tags = Tag::objectsForEntityTableName("activities", "keynote", database);
    ASSERT_EQ(oidsOf(tags), (QStringList{"a", "b", "g"}));
    EXPECT_EQ(tags[0]->launchUrl(), "kv://multilevelList/?listName=ScheduleByTopic&listLevel=2&tag_oid=a");
    // The type is matched by exact case, so "Topics" leads nowhere while "topics" has a list.
    EXPECT_EQ(tags[2]->launchUrl(), std::nullopt);
    // The features are looked at when the address is asked for, so tags already loaded follow the
    // change.
    event->features = QStringList{"updated_schedule_format"};
    EXPECT_EQ(tags[0]->launchUrl(), "kv://activities/?tag_oid=a");
}

TEST_F(Schedule, AParentBringsItsSubSessionsAndOnlySyncedEntriesLeaveTombstones) {
    // A last_sync date marks this entry as known to the server. It is also on the schedule before
    // its parent is added.
    insert("schedule_items", {{"oid", "synced"},
                              {"entity_table_name", "activities"},
                              {"entity_record_oid", "sub1"},
                              {"last_sync", "2016-04-01 00:00:00.000"}});

    EXPECT_TRUE(keynote->addToScheduleInDatabaseQueue(database));
    EXPECT_EQ(scheduled(), (QStringList{"sub1", "sub2", "keynote"}));
    // The first sub-session was there already, so it is neither inserted again nor announced. The
    // parent comes last, after its sub-sessions.
    EXPECT_EQ(announced(kChangeNotificationUpdatedOids), (QStringList{"sub2", "keynote"}));
    EXPECT_EQ(keynote->scheduleItem()->location, "Lawn");

    EXPECT_TRUE(keynote->removeFromScheduleInDatabaseQueue(database));
    EXPECT_EQ(scheduled(), QStringList());
    // Removal announces the three entries alike, but only the one with a last_sync leaves a row in
    // deleted_items; the other two were never synced.
    EXPECT_EQ(announced(kChangeNotificationRemovedOids), (QStringList{"sub1", "sub2", "keynote"}));
    EXPECT_EQ(column("SELECT entity_table_name || ' ' || entity_record_oid FROM deleted_items"),
              QStringList{"ScheduleItem synced"});
    // With nothing left to remove, the call reports false.
    EXPECT_FALSE(keynote->removeFromScheduleInDatabaseQueue(database));
}

TEST_F(Schedule, BookmarksCascadeAndACheckInHappensOnce) {
    // A bookmark spreads to the sub-sessions in both directions: setting it writes three rows,
    // clearing it deletes them.
    database.inDatabase([&](KVQDatabase &db) { keynote->setBookmark(true, db); });
    EXPECT_EQ(column("SELECT entity_record_oid FROM bookmarks ORDER BY pk"), (QStringList{"sub1", "sub2", "keynote"}));
    database.inDatabase([&](KVQDatabase &db) { keynote->setBookmark(false, db); });
    EXPECT_EQ(column("SELECT oid FROM bookmarks"), QStringList());

    EXPECT_TRUE(keynote->checkIn());
    // A second check-in is refused and adds no row, which the single result below confirms.
    EXPECT_FALSE(keynote->checkIn());
    EXPECT_EQ(column("SELECT share_type || updated_by FROM tessel_items"), QStringList{"checkinC"});
}

TEST_F(Schedule, EntriesFollowTheirSessions) {
    keynote->addToScheduleInDatabaseQueue(database);
    // The dates decide what is copied. The second statement renames the three sessions but leaves
    // their dates equal to those of their entries; the third makes only the keynote newer than its
    // entry.
    execute(database,
            "UPDATE schedule_items SET updated_at = '2016-04-02 00:00:00.000', last_sync = '2016-04-02 00:00:00.000';"
            "UPDATE activities SET name = 'Moved', updated_at = '2016-04-02 00:00:00.000';"
            "UPDATE activities SET updated_at = '2016-04-03 00:00:00.000' WHERE oid = 'keynote'");
    ScheduleItem::syncScheduleItemsWithActivities();
    // The sub-sessions were renamed too, but aren't newer, so their entries keep the old name.
    EXPECT_EQ(column("SELECT entity_record_oid FROM schedule_items WHERE name = 'Moved'"), QStringList{"keynote"});

    // The entry goes with its session and leaves no tombstone although its last_sync is set,
    // unlike one the user takes off the schedule.
    EXPECT_TRUE(Activity::deleteFromDatabaseQueue(database, "sub1"));
    EXPECT_EQ(scheduled(), (QStringList{"sub2", "keynote"}));
    EXPECT_EQ(column("SELECT oid FROM deleted_items"), QStringList());
}

// A place without text is no place, whether it is empty or missing, so an entry that the server wrote with an empty
// place does not count as changed by a session without one.
TEST_F(Schedule, AnEntryCopiesOnlyWhatDiffersFromItsSession) {
    const ScheduleItem::Ptr item = ScheduleItem::scheduleItemWithActivity(keynote);
    // The result tells whether anything was copied; an entry just made from the session has
    // nothing to take over.
    EXPECT_FALSE(item->updateWithActivity(*keynote));

    keynote->locationName.reset();
    item->location = u""_s;
    EXPECT_FALSE(item->updateWithActivity(*keynote));
    EXPECT_EQ(item->location, u""_s);

    keynote->locationName = u"Lawn"_s;
    EXPECT_TRUE(item->updateWithActivity(*keynote));
    EXPECT_EQ(item->location, u"Lawn"_s);
}

// The calendar export keeps the session's description beside the entry, and the debug text shows it.
TEST_F(Schedule, AnEntrysDebugTextNamesTheDescriptionItCarries) {
    const ScheduleItem::Ptr item = ScheduleItem::scheduleItemWithActivity(keynote);
    item->entityDescription = u"Opening words"_s;
    EXPECT_TRUE(item->description().endsWith(u"activity name=\"Opening words\""_s))
        << item->description().toStdString();
}

TEST_F(Schedule, AReminderFiresBeforeTheStartInEventTime) {
    // Tokyo is 16 hours ahead of the venue on this date, so a reminder worked out in the device's
    // zone would miss the expected times by far.
    FakeClock clock;
    clock.setDeviceZone("Asia/Tokyo");
    const Reminder::Ptr made = Reminder::reminderWithTableName("activities", "keynote");
    // The lead is given in seconds: 900 before 14:05 is 13:50 at the venue, or 20:50 UTC. The
    // offset read back below is the same number, made negative.
    made->aimAt(*keynote, 15 * 60);
    ASSERT_TRUE(made->saveInDatabaseQueue(database));

    // Reads the reminder back instead of using the one just made, so the checks cover how its date
    // is stored too.
    const Reminder::Ptr reminder = Reminder::reminderWithEntityRecordOid("keynote", database);
    EXPECT_EQ(KVQDateHelper::convertToLocal(*reminder->fireDate), dateAt("2016-05-01 13:50"));
    EXPECT_EQ(reminder->fireDate, instant("2016-05-01T20:50:00Z"));
    EXPECT_EQ(reminder->offset(), -900);
    EXPECT_EQ(reminder->reminderText, u"Starts at 02:05 PM\u2014 Keynote"_s);
    EXPECT_EQ(reminder->remindableInDatabaseQueue(database)->displayableName(), "Keynote");
    EXPECT_EQ(reminder->detailURL(), "kvquillhaven://detail/?tableName=activities&oid=keynote&eventOid=" + oid);
}

TEST_F(Schedule, AnAppointmentTakesItsReminderAlongButASessionKeepsIts) {
    // Must come before the deletion below, since deleting an appointment hands its reminder to the
    // installed remover.
    installPort<ReminderRemover, DeletingReminderRemover>();
    // An appointment's reminder is found by the entry's own oid, a session's by the oid of the
    // session. The second can therefore outlive the entry, which is added and removed below.
    insert("reminders", {"oid", "entity_record_oid"}, {{"r1", "lunch"}, {"r2", "keynote"}});
    add<ScheduleItem>({{"oid", "lunch"}})->deleteInDatabaseQueue(database);
    keynote->addToScheduleInDatabaseQueue(database);
    keynote->removeFromScheduleInDatabaseQueue(database);
    EXPECT_EQ(column("SELECT oid FROM reminders"), QStringList{"r2"});
}

TEST_F(Schedule, AnInviteeSurvivesAReplyThatSaysNothingAboutIt) {
    // The attendee is stored so that the invitee, once read back, can find it again.
    const auto attendee = add<Attendee>({{"oid", "at1"}, {"ident", "grace"}});
    const auto invitee =
        ScheduleItemInvitee::scheduleItemInviteeWithAttendee(*attendee, *add<ScheduleItem>({{"oid", "lunch"}}));
    invitee->oid = "i1";
    // Taken before the replies, this is what the invitee must still look like after each of them.
    const Value created = invitee->lf_JSONObject();
    // These replies lack the wrapping object, have something else in its place, or hold only null,
    // empty or wrongly typed values. The third has usable values, but outside the wrapper, where
    // they don't count.
    for (const char *reply :
         {"{}", "[]", R"({"oid": "x", "state": "accepted"})", R"({"schedule_item_invitee": 1})",
          R"({"schedule_item_invitee": {}})", R"({"schedule_item_invitee": {"state": null, "oid": ""}})",
          R"({"schedule_item_invitee": {"schedule_item_oid": "", "ident": "", "oid": 7}})"}) {
        invitee->lf_updateWithJSONObject(objectFromJSONString(reply));
        EXPECT_EQ(invitee->lf_JSONObject(), created) << reply;
    }

    // Nor is an appointment's id taken from a reply that gives it as empty.
    const auto appointment = add<ScheduleItem>({{"oid", "dinner"}, {"entity_record_oid", "talk-1"}});
    // The reply's activity_oid goes to entityRecordOid. Fields are judged one by one: the two
    // empty ids are passed over, while the note beside them is taken.
    appointment->lf_updateWithJSONObject(
        objectFromJSONString(R"({"schedule_item": {"oid": "", "activity_oid": "", "note": "Booked"}})"));
    EXPECT_EQ(appointment->oid, "dinner");
    EXPECT_EQ(appointment->entityRecordOid, "talk-1");
    EXPECT_EQ(appointment->note, "Booked");

    // The state is the only field in this reply, so the ident and the oids set earlier must
    // survive it for the lookups below to work.
    invitee->lf_updateWithJSONObject(objectFromJSONString(R"({"schedule_item_invitee": {"state": "accepted"}})"));
    ASSERT_TRUE(invitee->saveInDatabaseQueue(database));
    // If nothing was stored, value gives a null pointer here, and the assertion stops the test
    // before it is used.
    const auto stored = ScheduleItemInvitee::fetchScheduleItemInviteesForScheduleItemWithOid("lunch").value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->attendee()->oid, "at1");
    EXPECT_EQ(stored->upsyncUpdatePath(), "schedule_items/lunch/schedule_item_invitees/i1");
    // An update sends the state alone; the oids of the item and the invitee are already in the
    // path.
    EXPECT_EQ(jsonString(stored->lf_updateJSONObject()), R"({"schedule_item_invitee":{"state":"accepted"}})");
    // States are matched by exact case, and one that isn't known counts as pending.
    EXPECT_TRUE(add<ScheduleItemInvitee>({{"oid", "i2"}, {"state", "ACCEPTED"}})->isPending());
}

} // namespace qh::test
