/*
 * Runs the down-sync of an event against local services and compares the device's database with
 * theirs after good, broken, refused, misshapen and misdated answers. A run asks for a summary of
 * the changed tables, then table by table for deletions and for new and updated rows, and stores
 * the dates from which later runs ask. Most tests change rows on the services, prepare a fault,
 * call sync() and then check rows, dates, requests and notices. Replacement covers the other path,
 * in which a whole new database is downloaded while the background manager stands still. The last
 * test writes overridden fields back into an event.
 */
#include "database/DatabaseContexts.h"
#include "database/files/KVQFileManager.h"
#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/schedule/Activity.h"
#include "model/schedule/ScheduleItem.h"
#include "model/schedule/Track.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Printers.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/RecordingScreens.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/down_sync/KVQDownSyncHelper.h"
#include "sync/down_sync/KVQDownSyncOperation.h"
#include "sync/down_sync/LFPostSyncOperation.h"
#include "sync/down_sync/LFSyncController.h"
#include "sync/scheduler/LFEventSyncLogger.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQMetricsManager.h"

#include <QFile>

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Runs unchanged on the device and on the services, so that both lists can be compared directly.
// The alias `row` is the key that contentOnServer() reads, and the ordering makes the lists
// comparable. It shows oids and names; a difference in another field goes unseen.
const QString kContentQuery =
    u"SELECT oid || name AS row FROM activities UNION SELECT oid || organization_name FROM organizations "
    "UNION SELECT oid || name FROM tracks ORDER BY 1"_s;

// The oids count from 1: newRows(25) gives new-1 to new-25. Tests that refuse one row by its oid
// depend on this numbering.
Value::Array newRows(int count) {
    Value::Array rows;
    for (int i = 1; i <= count; ++i)
        rows.append(Value::Object{{"oid", u"new-%1"_s.arg(i)}, {"name", "Late addition"}});
    return rows;
}

struct DownSync : testing::Test, SampleEvent {
    DownSync() : SampleEvent({.sessions = 40}) {}

    /// Answers whether the run succeeded. `meanwhile` runs while the services hold its request for tracks.
    bool sync(const Job &meanwhile = {}) {
        // `watch` refers to local variables, so it is queued under a lifetime that ends with this
        // call.
        const Lifetime watcher;
        // Queues itself again until the request for tracks has reached the services. At that point
        // the tables before it have been handled, and `meanwhile` can act in the middle of the
        // run.
        Job watch = [&] {
            if (services.requests("/tracks/").isEmpty())
                return mainQueue().async(watcher, watch);
            meanwhile();
            services.release();
        };
        if (meanwhile) {
            // Prepared before the run starts, or the request could be answered before `meanwhile`
            // had its turn.
            services.stall({.path = "/tracks/"}, 1);
            mainQueue().async(watcher, watch);
        }
        // Kept in a variable so that the operation outlives its run and can still be asked whether
        // it failed.
        const BackgroundOperations run = KVQDownSyncOperation::operations();
        runOperations(run);
        return !static_cast<KVQDownSyncOperation &>(*run.front()).didFail();
    }

    /// Changes that take five requests after the summary.
    void changeThreeTables(int round = 1) {
        // Round 1 deletes talk-2 and org-2, round 2 talk-3 and org-3, so the renamed first rows
        // are not among those deleted. The name differs by round, which makes each update a real
        // change. Activities and organizations take two requests each, tracks one.
        const QString name = u"Renamed %1"_s.arg(round);
        services.deleteRows("activities", {u"talk-%1"_s.arg(round + 1)});
        services.putRow("activities", {{"oid", "talk-1"}, {"name", name}});
        services.deleteRows("organizations", {u"org-%1"_s.arg(round + 1)});
        services.putRow("organizations", {{"oid", "org-1"}, {"organization_name", name}});
        services.putRow("tracks", {{"oid", "track-1"}, {"name", name}});
    }

    QStringList content() { return column(kContentQuery); }
    QStringList syncDates() {
        // Covers the date of the whole run and those of the single tables. Name and value are
        // joined, so a date that moved shows up as a changed line.
        return column("SELECT attribute_name || attribute_value FROM event_settings "
                      "WHERE attribute_name LIKE '%DownSync%' ORDER BY 1");
    }
    QStringList contentOnServer() {
        QStringList rows;
        for (const Value &row : services.query(kContentQuery))
            rows.append(row["row"].toText());
        return rows;
    }
    void addBookmark(const QString &bookmark) {
        insert("bookmarks", {{"oid", bookmark}, {"entity_record_oid", bookmark}, {"updated_by", "C"}});
    }
    QStringList bookmarks() { return column("SELECT oid FROM bookmarks ORDER BY oid"); }
    MaybeText successStamp() {
        return KVQSyncHelper::getLastSuccessfulSyncTimestampForSync(kSyncAggregateIncrementalTimestamp, oid);
    }

    // Listens from the construction of the fixture, so the counts in the tests include each
    // successful run since then.
    NoticeRecorder successes{kKVQDownSyncSuceeded};
};

TEST_F(DownSync, AppliesDeletionsThenRowsAndMovesTheScheduleBeforeAnnouncingThem) {
    // The schedule item copies its start from the session; the test checks that it follows when
    // the session moves.
    ScheduleItem::scheduleItemWithActivity(Activity::findInDatabaseQueue(database, u"talk-1"_s))
        ->saveInDatabaseQueue(database);
    const auto before = KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting);
    const QString since = before->toString(Qt::ISODate);
    services.deleteRows("activities", {"talk-2"});
    services.putRows("activities", newRows(25));
    services.putRow("activities", {{"oid", "talk-1"}, {"start_datetime", "2030-01-01 10:00:00.000"}});
    QStringList announcedStart;
    // The schedule is read inside the handler, not after the run: a schedule that moved after the
    // announcement would show its old start here.
    notifications().observe(kKVQDownSyncSuceeded, Owner::forever(), [&](const Notice &) {
        announcedStart = column("SELECT start_datetime FROM schedule_items");
    });

    ASSERT_TRUE(sync());
    // Deletions are asked for before rows, and both requests start from the date stored before the
    // run.
    EXPECT_THAT(services.requestLines("/activities/"),
                ElementsAre("GET /e/northlight/activities/deleted/" + since + ".js",
                            "GET /e/northlight/activities/new_and_updated/" + since + ".js"));
    // The event's content is requested without the user's authorization.
    EXPECT_FALSE(services.requests("/activities/").value(0).headers.asObject()->contains("authorization"));
    EXPECT_EQ(content(), contentOnServer());
    EXPECT_THAT(column("SELECT DISTINCT updated_by FROM activities"), ElementsAre("S"));
    EXPECT_THAT(announcedStart, ElementsAre("2030-01-01 10:00:00.000"));
    EXPECT_GT(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting), before);
    EXPECT_GT(KVQSyncHelper::fetchSyncEventSetting("activitiesLastDownSyncDateForTableUTC"), before);
    EXPECT_FALSE(QFile::exists(*KVQFileManager::temporaryBackupPathForPath(database.path())));
    // 25 new rows, one updated and one deleted make 27.
    EXPECT_EQ(KVQMetricsManager::sharedInstance().valueOfProperty(kMetricEventSession, "sync_total_records"), 27);

    services.clearRequests();
    ASSERT_TRUE(sync());
    // Nothing changed since, so the second run stops after the summary. It still announces its
    // success, with an empty notice.
    EXPECT_EQ(services.requests().size(), 1);
    const Value tables = QStringList{"activities"};
    ASSERT_EQ(successes.count(), 2);
    EXPECT_EQ(Value(successes.notices()[0].userInfo),
              Value(Value::Object{
                  {kTablesUpdatedAndNewKey, tables}, {kTablesDeletedKey, tables}, {kTablesAllSetKey, tables}}));
    EXPECT_THAT(successes.notices()[1].userInfo, IsEmpty());
    EXPECT_TRUE(successStamp());
}

TEST_F(DownSync, WhicheverRequestFailsNothingChangesAndTheNextRunCompletes) {
    constexpr int kRequestCount = 6;
    // A table whose deleted rows fail to come still asks for its new and updated rows.
    constexpr qsizetype kRequestsMade[kRequestCount] = {1, 3, 3, 5, 5, 6};
    const std::function<void(const LocalServices::Match &)> faults[] = {
        [&](const auto &match) { services.fail(match); },
        [&](const auto &match) { services.cutOff(match); },
        [&](const auto &match) { services.answer(match, "<html>Sign in to the hotel network</html>"); },
        [&](const auto &match) { services.answer(match, R"({"error": "busy"})"); },
    };
    addBookmark("b1");
    for (int nth = 1; nth <= kRequestCount; ++nth) {
        // The changes are made once a round and stay on the services through the failing runs, so
        // the good run at the end has all of them to fetch.
        changeThreeTables(nth);
        const QStringList before = content() + syncDates();
        const MaybeText stamp = successStamp();
        for (const auto &fault : faults) {
            SCOPED_TRACE(testing::Message() << "request " << nth << ", fault " << &fault - faults);
            // Leaves the requests of this one run to be counted.
            services.clearRequests();
            fault({.nth = nth});
            EXPECT_FALSE(sync());
            // Request 1 is the summary, 2 and 3 belong to activities, 4 and 5 to organizations, 6
            // to tracks. If request 2 fails, 3 is still made and the run ends there, hence 3 for
            // both; in the same way 4 and 5 both give 5.
            EXPECT_EQ(services.requests().size(), kRequestsMade[nth - 1]);
            EXPECT_EQ(content() + syncDates(), before);
            EXPECT_EQ(successStamp(), stamp);
        }
        services.clearRequests();
        ASSERT_TRUE(sync());
        EXPECT_EQ(services.requests().size(), kRequestCount);
        EXPECT_EQ(content(), contentOnServer());
        EXPECT_THAT(bookmarks(), ElementsAre("b1"));
        // The four failed runs of a round announce nothing, so after round 3 there are three
        // notices, not fifteen.
        EXPECT_EQ(successes.count(), nth);
    }
}

TEST_F(DownSync, AFailedRunKeepsWhatTheUserDidMeanwhile) {
    addBookmark("removed");
    changeThreeTables();
    const QStringList before = content() + syncDates();
    // Makes the last table fail when it is written, after the earlier tables have already changed
    // the database.
    execute(database, "CREATE TRIGGER refuse BEFORE UPDATE ON tracks BEGIN SELECT RAISE(ABORT, 'no'); END");

    EXPECT_FALSE(sync([&] {
        // Shows that the run has really written something by now; without that, the comparison
        // after the failure would prove nothing.
        EXPECT_NE(content() + syncDates(), before);
        addBookmark("added");
        execute(database, "DELETE FROM bookmarks WHERE oid = 'removed'");
        insert("deleted_items", {{"oid", "d1"}, {"entity_record_oid", "removed"}});
        KVQSettingsHelper::setValue(u"on"_s, "myChoice", true);
    }));
    // The event's content and dates go back to where they were, but the bookmarks, the deletion
    // and the setting made during the run stay. Putting back a copy of the whole database would
    // lose them.
    EXPECT_EQ(content() + syncDates(), before);
    EXPECT_THAT(bookmarks(), ElementsAre("added"));
    EXPECT_THAT(column("SELECT entity_record_oid FROM deleted_items"), ElementsAre("removed"));
    EXPECT_EQ(KVQSettingsHelper::settingValueForName("myChoice"), "on");
}

TEST_F(DownSync, RowsAreWrittenTenAtATimeUpToTheFirstFailure) {
    const auto added = [&] { return column("SELECT oid FROM tracks WHERE oid LIKE 'new-%'").size(); };
    // Refuses one row inside a group of ten, on inserting and on deleting, to show what happens to
    // its neighbours.
    execute(database, "CREATE TRIGGER no_insert BEFORE INSERT ON tracks WHEN new.oid = 'new-13' "
                      "BEGIN SELECT RAISE(ABORT, 'no'); END;"
                      "CREATE TRIGGER no_delete BEFORE DELETE ON tracks WHEN old.oid = 'new-3' "
                      "BEGIN SELECT RAISE(ABORT, 'no'); END");
    const EntityClass &tracks = Track::entityClass();
    // The text "no record" must yield no object. If it took a place, the first group would hold
    // nine rows and the count below would be 9.
    const DataObjects objects = LFSyncController::parseObjectsOfClass(tracks, Value::Array{"no record"} + newRows(25));
    EXPECT_TRUE(LFSyncController(database, false).persistObjects(objects).error);
    // new-1 to new-10 are written as the first group. new-13 breaks the second, so new-11 and
    // new-12 are undone with it, and the third is not tried.
    EXPECT_EQ(added(), 10);

    using Item = KVQSyncAggregateDeletedItem;
    // Ten items without an oid fill the first group, so new-1 comes in the second: a group with
    // nothing to delete must not end the work.
    QList<Item> items(10);
    items.append({.entityRecordOid = "new-1"});
    EXPECT_FALSE(Item::deleteByOidItems(items, tracks, database).error);
    // new-2 and new-3 share a group. The refusal of new-3 brings new-2 back, so of the ten rows
    // only new-1 is gone.
    EXPECT_TRUE(Item::deleteByOidItems({{{}, "new-2"}, {{}, "new-3"}}, tracks, database).error);
    EXPECT_EQ(added(), 9);
}

TEST_F(DownSync, DeletionsReachTheirDateInTheServicesOrder) {
    using Item = KVQSyncAggregateDeletedItem;
    const QDateTime later = Clock::now();
    const QDateTime earlier = later.addDays(-1);
    const SyncProgress progress = Item::deleteByOidItems(
        {{later, "track-1"}, {earlier, "track-2"}, {later.addDays(1), {}}}, Track::entityClass(), database);
    // The date is that of track-2, the last item that names a row. It is neither the latest date
    // in the list nor that of the item without an oid.
    EXPECT_EQ(progress.date, earlier);
    // The fields are given as table, inserts, updates, deletes, while the text puts the updates
    // first: 1, 2, 3 reads updates=2, inserts=1, deletes=3.
    EXPECT_EQ((SyncRowCount{"tracks", 1, 2, 3}.description()),
              R"(<SyncRowCount> table="tracks", updates=2, inserts=1, deletes=3)");
}

TEST_F(DownSync, ARecordWithoutAnOidIsPassedOverAndTheRestApplied) {
    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"a deletion with an empty oid",
         [&] {
             services.deleteRows("activities", {"", "talk-2"});
         }},
        {"a deletion with an empty oid alone", [&] { services.deleteRows("organizations", {""}); }},
        {"rows without an oid or with an empty one",
         [&] {
             // The changed row comes last in the prepared answer, so it arrives only if the
             // nameless ones before it are passed over.
             services.putRow("tracks", {{"oid", "track-1"}, {"name", "Renamed"}});
             const Value::Array rows{Value::Object{{"track", Value::Object{{"name", "Nameless"}}}},
                                     Value::Object{{"oid", ""}, {"name", "Blank"}},
                                     Value::Object{{"oid", Value()}, {"name", "Void"}},
                                     services.query("SELECT * FROM tracks WHERE oid = 'track-1'").value(0)};
             services.answer({.path = "/tracks/new_and_updated/"}, jsonString(rows)->toUtf8());
         }},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        test.change();
        ASSERT_TRUE(sync());
        EXPECT_EQ(content(), contentOnServer());
        EXPECT_THAT(column("SELECT name FROM tracks WHERE oid IS NULL OR oid = ''"), IsEmpty());
        // A second run that makes one request shows that the dates have moved past the odd records
        // and that they are not asked for again.
        services.clearRequests();
        ASSERT_TRUE(sync());
        EXPECT_EQ(services.requests().size(), 1);
    }
}

// The summary's list names the tables to sync; what else it holds must not keep them from syncing.
TEST_F(DownSync, OddLinesOfTheSummaryKeepNoTableFromSyncing) {
    // The counts are passed as values, so a line can hold numbers as text, null or nonsense.
    const auto line = [](const Value &table, const Value &added, const Value &deleted) {
        return Value(Value::Object{{"sync_row_count", Value::Object{{"table_name", table},
                                                                    {"new_count", added},
                                                                    {"updated_count", "0"},
                                                                    {"deleted_count", deleted}}}});
    };
    // Lines that name no table fail the run, as they stood for changes that its date must not pass.
    const struct {
        const char *name;
        Value::Array extra;
        bool succeeds;
    } cases[] = {
        {"a null and a number", {Value(), 7}, false},
        {"a line without its table", {line(Value(), "1", "0"), line("", "1", "0")}, false},
        {"counts that overflow when added",
         {line("organizations", "9223372036854775807", "9223372036854775807")},
         true},
        {"a negative count", {line("organizations", "0", "-1")}, true},
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        services.putRow("tracks", {{"oid", "track-1"}, {"name", u"Renamed %1"_s.arg(++round)}});
        // Taking the Z away and adding it back below gives exactly one, whether or not toString()
        // wrote it.
        const QString since =
            KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting)->toString(Qt::ISODate).replace("Z", "");
        Value::Array summary =
            services.send("GET", "/e/northlight/synchronization/aggregate/" + since + "Z.js").json.toArray();
        ASSERT_FALSE(summary.isEmpty());
        // The odd lines are added behind the real ones, so the summary still names the table that
        // changed.
        summary.append(test.extra);
        services.answer({.path = "/synchronization/aggregate/"}, *dataWithJsonObject(summary));
        // Each count in the overflow case is the largest signed 64-bit number, so their sum does
        // not fit; the line must neither fail the run nor hide the tracks.
        EXPECT_EQ(sync(), test.succeeds);
        // Expected in the failing cases as well: the run reports failure but keeps what it could
        // read.
        EXPECT_EQ(column("SELECT name FROM tracks WHERE oid = 'track-1'"), QStringList{u"Renamed %1"_s.arg(round)});
    }
}

// The line of a changed table, read as no change, would let the run's date pass that change for good.
TEST_F(DownSync, ASummaryLineThatCannotBeReadLosesNoChange) {
    FakeClock clock;
    // Leaves just the count of new rows open, as the cases at the end of the list differ in that
    // alone.
    const auto counts = [](const Value &added) {
        return Value::Object{
            {"table_name", "activities"}, {"new_count", added}, {"updated_count", "0"}, {"deleted_count", "0"}};
    };
    const struct {
        const char *name;
        Value line;
        // A line that names its table but not how much changed syncs that table all the same.
        bool arrivesAtOnce;
    } cases[] = {
        {"no counts", Value(), false},
        {"empty counts", Value::Object{}, false},
        {"counts of another type", "activities", false},
        {"no table", Value::Object{{"new_count", "0"}, {"updated_count", "1"}, {"deleted_count", "0"}}, false},
        {"a table of another type", Value::Object{{"table_name", 7}, {"updated_count", "1"}}, false},
        {"no count of new rows", Value::Object{{"table_name", "activities"}, {"deleted_count", "0"}}, true},
        {"a null count of new rows", counts(Value()), true},
        {"an empty count of new rows", counts(""), true},
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString renamed = u"Renamed %1"_s.arg(++round);
        services.putRow("activities", {{"oid", "talk-1"}, {"name", renamed}});
        services.putRow("tracks", {{"oid", "track-1"}, {"name", renamed}});
        // A function, because the name is read before the run, after it and after the repair.
        const auto sessionName = [&] { return column("SELECT name FROM activities WHERE oid = 'talk-1'"); };
        const QStringList before = sessionName();

        // The real summary, with the line of the sessions' table in a shape that cannot be read.
        const auto since = KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting);
        // The test asks for the summary that the app is about to ask for, so the altered copy
        // matches the real one but for a single line.
        const QString sinceText = since->toString(Qt::ISODate).replace("Z", "");
        Value::Array summary;
        for (const Value &line :
             services.send("GET", "/e/northlight/synchronization/aggregate/" + sinceText + "Z.js").json.toArray())
            summary.append(line["sync_row_count"]["table_name"] == "activities"
                               ? Value(Value::Object{{"sync_row_count", test.line}})
                               : line);
        // Both changed tables must be in the summary, or replacing the line of the activities
        // would have had no effect.
        ASSERT_EQ(summary.size(), 2);
        services.answer({.path = "/synchronization/aggregate/"}, *dataWithJsonObject(summary));

        EXPECT_EQ(sync(), test.arrivesAtOnce);
        EXPECT_EQ(sessionName(), test.arrivesAtOnce ? QStringList{renamed} : before);
        // The date has to stand still here: the next run asks from it, and a later date would
        // leave the rename behind.
        if (!test.arrivesAtOnce)
            EXPECT_EQ(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting), since);
        // The other tables go on.
        EXPECT_EQ(column("SELECT name FROM tracks WHERE oid = 'track-1'"), QStringList{renamed});

        // Well answered, the change arrives, also once the event's contexts are opened again.
        clock.advance(60s);
        // Drops the open contexts and cached settings, so that the next run has to work from what
        // was stored.
        LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
        KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
        ASSERT_TRUE(sync());
        EXPECT_EQ(sessionName(), QStringList{renamed});
        EXPECT_EQ(content(), contentOnServer());
    }
}

// Each line of a table would ask the services for that table again: a summary that names it ten thousand times made as
// many requests.
TEST_F(DownSync, ATableNamedOnManyLinesOfTheSummaryIsAskedForOnceForAllThatTheyAsk) {
    services.putRow("activities", {{"oid", "talk-1"}, {"name", "Renamed"}});
    services.deleteRows("activities", {"talk-2"});
    const QString since =
        KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting)->toString(Qt::ISODate).replace("Z", "");
    Value::Array summary;
    Value updated, deleted;
    for (const Value &line :
         services.send("GET", "/e/northlight/synchronization/aggregate/" + since + "Z.js").json.toArray()) {
        if (line["sync_row_count"]["table_name"] != "activities") {
            summary.append(line);
            continue;
        }
        // The first lines tell only of the rename; a later one only of the deletion.
        Value::Object counts = line["sync_row_count"].toObject();
        // `counts` is reused for both kinds of line. The line for the rename is built before the
        // numbers are changed again, so each keeps its own.
        counts["deleted_count"] = "0";
        updated = Value::Object{{"sync_row_count", counts}};
        counts["deleted_count"] = "1";
        counts["new_count"] = counts["updated_count"] = "0";
        deleted = Value::Object{{"sync_row_count", counts}};
    }
    // Fails if the services' summary had no line for the activities, since both prepared lines
    // would then be null.
    ASSERT_FALSE(updated.isNull());
    for (int line = 0; line < 500; ++line)
        summary.append(updated);
    // With this there are 501 lines for one table. The deletion stands in the last, so taking the
    // first line as the answer for the table would lose it.
    summary.append(deleted);
    services.answer({.path = "/synchronization/aggregate/"}, *dataWithJsonObject(summary));
    // Forgets the test's own request for the summary as well.
    services.clearRequests();

    ASSERT_TRUE(sync());
    EXPECT_EQ(column("SELECT name FROM activities WHERE oid = 'talk-1'"), QStringList{u"Renamed"_s});
    EXPECT_TRUE(column("SELECT name FROM activities WHERE oid = 'talk-2'").isEmpty());
    // One request of each kind serves all the lines together.
    EXPECT_EQ(services.requests("/activities/new_and_updated/").size(), 1);
    EXPECT_EQ(services.requests("/activities/deleted/").size(), 1);
    EXPECT_EQ(content(), contentOnServer());
}

// A summary whose lines come one level down would read as nothing to sync, and pass for a run that succeeded.
TEST_F(DownSync, ASummaryOfAnotherShapeFailsTheRun) {
    services.putRow("tracks", {{"oid", "track-1"}, {"name", "Renamed"}});
    const QString since =
        KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting)->toString(Qt::ISODate).replace("Z", "");
    const Value summary = services.send("GET", "/e/northlight/synchronization/aggregate/" + since + "Z.js").json;
    ASSERT_FALSE(summary.toArray().isEmpty());
    // The lines are intact but sit under a key, so they are reachable only by a reader that
    // accepts another shape.
    services.answer({.path = "/synchronization/aggregate/"}, *dataWithJsonObject(Value::Object{{"data", summary}}));
    EXPECT_FALSE(sync());
    // No earlier run has succeeded in this test, so there must be no stamp at all.
    EXPECT_FALSE(successStamp());
    // The prepared answer has been used up; the real summary comes now, and the change must still
    // be in it.
    ASSERT_TRUE(sync());
    EXPECT_EQ(column("SELECT name FROM tracks WHERE oid = 'track-1'"), QStringList{"Renamed"});
}

// A service whose clock or data is wrong may date one row, or one deletion of a row the device never held, far ahead.
struct FarAhead : DownSync {
    /// Makes a change, has the services answer for it with `dateFarAhead` applied, and checks that a later change
    /// still arrives.
    void expectLaterChangeToArrive(const std::function<QString()> &change,
                                   const std::function<void(Value::Array &)> &dateFarAhead) {
        // Takes the newest change the services hold and turns it into the form used in requests:
        // "2030-01-01 10:00:00.000" becomes "2030-01-01T10:00:00Z". The first 19 characters leave
        // out the fraction.
        const QString since =
            services.query("SELECT max(updated_at) AS stamp FROM activities")[0]["stamp"].toText().left(19).replace(
                u' ', u'T') +
            u'Z';
        // Must follow the line above: with `since` taken before the change, the answer holds that
        // change alone, which the size check confirms.
        const QString path = change();
        Value::Array answer = services.send("GET", "/e/northlight" + path + since + ".js").json.toArray();
        ASSERT_EQ(answer.size(), 1);
        dateFarAhead(answer);
        services.answer({.path = path}, *dataWithJsonObject(answer));
        ASSERT_TRUE(sync());
        ASSERT_EQ(content(), contentOnServer());

        // A change to another row, made a minute after a sync, arrives with the next, also once the app has started
        // anew.
        for (const bool restarted : {false, true}) {
            SCOPED_TRACE(restarted ? "after a restart" : "without a restart");
            if (restarted) {
                LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
                KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
            }
            // The clocks of the device and the services move together. The change comes 60 s after
            // the last sync and the next sync 60 s after the change, so a basis dated ahead would
            // skip it.
            clock.advance(60s);
            services.advanceClock(60);
            services.putRow("activities", {{"oid", "talk-3"}, {"name", restarted ? "Restarted" : "A minute later"}});
            clock.advance(60s);
            services.advanceClock(60);
            ASSERT_TRUE(sync());
            EXPECT_EQ(column("SELECT name FROM activities WHERE oid = 'talk-3'"),
                      QStringList{restarted ? "Restarted" : "A minute later"});
        }

        services.clearRequests();
        services.putRow("activities", {{"oid", "talk-1"}, {"name", "Later"}});
        ASSERT_TRUE(sync());
        EXPECT_EQ(content(), contentOnServer());
        // The far date must not show up as the start of a request, since nothing changed before
        // 2099 would be sent from there.
        EXPECT_FALSE(services.requestLines().join(u' ').contains("2099"))
            << services.requestLines().join(u' ').toStdString();
    }

    FakeClock clock;
};

TEST_F(FarAhead, ARowDatedFarAheadHoldsBackNoLaterChange) {
    expectLaterChangeToArrive(
        [&] {
            services.putRow("activities", {{"oid", "talk-1"}, {"name", "Renamed"}});
            return u"/activities/new_and_updated/"_s;
        },
        [](Value::Array &rows) {
            // Only the date is altered. The rename itself stays true, so the device has to store
            // the row while not trusting its date as a basis.
            Value::Object row = rows[0].toObject();
            row["updated_at"] = "2099-01-01 00:00:00.000";
            rows[0] = row;
        });
}

TEST_F(FarAhead, ADeletionDatedFarAheadHoldsBackNoLaterChange) {
    expectLaterChangeToArrive(
        [&] {
            services.deleteRows("activities", {"talk-2"});
            return u"/activities/deleted/"_s;
        },
        [](Value::Array &items) {
            // Added next to the real deletion, this one names a row the device does not have, so
            // there is nothing to delete and just the date could do harm.
            items.append(Value::Object{{"deleted_item", Value::Object{{"deleted_at", "2099-03-01 00:00:00.000"},
                                                                      {"entity_table_name", "activities"},
                                                                      {"entity_record_oid", "never-held"}}}});
        });
}

// The summary's own date is a value from outside too: one answer dated far ahead, while a row dated far ahead is
// stored, must not become every later basis.
TEST_F(DownSync, ASummaryDatedFarAheadOrBehindHoldsBackNoChange) {
    FakeClock clock;
    // A row dated far ahead is already stored, so the newest date in the table cannot be used to
    // correct the summary's.
    execute(database, "UPDATE activities SET updated_at = '2099-01-01 00:00:00.000' WHERE oid = 'talk-2'");
    int round = 0;
    for (const QDateTime &dated : {instant("2099-06-01T00:00:00Z"), instant("1970-01-02T00:00:00Z")}) {
        SCOPED_TRACE(dated.toString(Qt::ISODate).toStdString());
        const QString renamed = u"Renamed %1"_s.arg(++round);
        services.putRow("activities", {{"oid", "talk-1"}, {"name", renamed}});
        // The rows and counts stay as they are; the date of the answer is what changes, once far
        // ahead and once far back.
        services.redate({.path = "/synchronization/aggregate/"}, dated);
        // The result is left unchecked on purpose: the run may accept or reject such an answer, as
        // long as no change is lost afterwards.
        sync();

        // Whatever the app made of that answer, the change arrives, and so does a later one, also once the event's
        // contexts are opened again.
        for (const QString &name : {renamed, renamed + " again"}) {
            clock.advance(60s);
            services.advanceClock(60);
            services.putRow("activities", {{"oid", "talk-1"}, {"name", name}});
            LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
            KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
            ASSERT_TRUE(sync());
            EXPECT_EQ(column("SELECT name FROM activities WHERE oid = 'talk-1'"), QStringList{name});
        }
        // Whatever date was stored has to stay within a day of the present.
        EXPECT_LT(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting), Clock::now().addDays(1));
        EXPECT_FALSE(services.requestLines().join(u' ').contains("2098"))
            << services.requestLines().join(u' ').toStdString();
    }
}

// A table that the services refuse, as they would again, must not hold back the others' changes run after run.
TEST_F(DownSync, ATableThatTheServicesRefuseHoldsBackNoOtherTable) {
    FakeClock clock;
    const auto aMinuteLater = [&] {
        clock.advance(60s);
        services.advanceClock(60);
    };
    const struct {
        const char *name;
        QString refused;
        std::function<void(int round)> change;
    } cases[] = {
        {"deletions in the middle table", "/organizations/deleted/",
         [&](int round) { services.deleteRows("organizations", {u"org-%1"_s.arg(round + 1)}); }},
        {"rows of the last table", "/tracks/new_and_updated/",
         [&](int round) {
             services.putRow("tracks", {{"oid", "track-1"}, {"name", u"Refused %1"_s.arg(round)}});
         }},
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        // The text before the first slash is field 0, so field 1 of "/organizations/deleted/" is
        // "organizations".
        const QString refusedTable = test.refused.section(u'/', 1, 1);
        const auto refusedRows = [&] {
            return column("SELECT oid || " + QString(refusedTable == "tracks" ? "name" : "organization_name") +
                          " FROM " + refusedTable + " ORDER BY 1");
        };
        const auto since = KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting);
        const MaybeText stamp = successStamp();
        // Stays in force over both runs until clearFaults(), unlike the faults that spoil a single
        // answer.
        services.answer({.path = test.refused, .times = LocalServices::kAlways}, "Not Found", 404);
        // The refused table's change is made at once, and again a minute later, while the others change every run.
        for (const int run : {1, 2}) {
            SCOPED_TRACE(run);
            ++round;
            const QStringList before = refusedRows();
            test.change(round);
            services.putRow("activities", {{"oid", "talk-1"}, {"name", u"Renamed %1"_s.arg(round)}});
            services.clearRequests();
            const qsizetype announced = successes.count();

            // The run counts as failed, yet it keeps and announces the other tables' rows. A
            // refusal with 404 concerns one table, whereas a broken connection undoes the whole
            // run.
            EXPECT_FALSE(sync());
            EXPECT_EQ(column("SELECT name FROM activities WHERE oid = 'talk-1'"),
                      QStringList{u"Renamed %1"_s.arg(round)});
            EXPECT_EQ(refusedRows(), before);
            QStringList requests = services.requestLines();
            // removeDuplicates() returns how many it took out, so 0 means that no address was
            // asked twice.
            EXPECT_EQ(requests.removeDuplicates(), 0) << requests.join(u'\n').toStdString();
            EXPECT_EQ(services.requests(test.refused).size(), 1);
            ASSERT_EQ(successes.count(), announced + 1);
            EXPECT_FALSE(
                successes.notices().last().userInfo.value(kTablesAllSetKey).toTextList().contains(refusedTable));
            // As the date of the whole run stays put, the next summary names the refused table
            // again.
            EXPECT_EQ(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting), since);
            EXPECT_EQ(successStamp(), stamp);
            // The backup has to go after a partly failed run too.
            EXPECT_FALSE(QFile::exists(*KVQFileManager::temporaryBackupPathForPath(database.path())));
            aMinuteLater();
        }

        services.clearFaults();
        ASSERT_TRUE(sync());
        EXPECT_EQ(content(), contentOnServer());
        EXPECT_GT(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting), since);
        services.clearRequests();
        aMinuteLater();
        ASSERT_TRUE(sync());
        // With the refused change fetched, nothing is left to ask for after the summary.
        EXPECT_EQ(services.requests().size(), 1);
    }
}

// An answer that holds the table's change in another shape than a list of records would read as no rows, and the dates
// would pass over the change for good.
TEST_F(DownSync, ATableAnsweredInAnotherShapeKeepsItsDatesUntilItsChangeArrives) {
    FakeClock clock;
    using Shape = std::function<Value(const Value::Array &)>;
    const Shape oneLevelDown = [](const Value::Array &rows) { return Value::Object{{"data", rows}}; };
    const Shape listInsideTheList = [](const Value::Array &rows) { return Value::Array{Value(rows)}; };
    // Gives a proper list with as many entries as there are rows, but each is wrapped, so none
    // shows the fields of a record.
    const Shape noneReadable = [](const Value::Array &rows) {
        Value::Array wrapped;
        for (const Value &row : rows)
            wrapped.append(Value::Object{{"data", row}});
        return wrapped;
    };
    const struct {
        const char *name;
        QString kind;
        Shape shape;
    } cases[] = {
        {"rows one level down", "new_and_updated", oneLevelDown},
        {"rows in a list inside the list", "new_and_updated", listInsideTheList},
        {"rows of which none can be read", "new_and_updated", noneReadable},
        {"deletions one level down", "deleted", oneLevelDown},
        {"deletions in a list inside the list", "deleted", listInsideTheList},
        {"deletions of which none names a row", "deleted", noneReadable},
    };
    int round = 0;
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        ++round;
        const bool deletes = test.kind == "deleted";
        // Rounds 4 to 6 delete, and each needs a session that still exists: round 5 takes
        // breakfast-2. Renaming can use talk-1 again and again.
        const QString session = deletes ? u"breakfast-%1"_s.arg(round - 3) : u"talk-1"_s;
        const QString renamed = u"Renamed %1"_s.arg(round);
        if (deletes)
            services.deleteRows("activities", {session});
        else
            services.putRow("activities", {{"oid", session}, {"name", renamed}});
        services.putRow("tracks", {{"oid", "track-1"}, {"name", renamed}});
        const auto sessionName = [&] { return column("SELECT name FROM activities WHERE oid = '" + session + "'"); };
        const QStringList before = sessionName();
        ASSERT_EQ(before.size(), 1);

        // The real answer, which holds the change, comes in the other shape.
        const QString path = "/activities/" + test.kind + "/";
        Value::Array real;
        // Asking from the year 1 gets everything the services hold. The oid may stand in the
        // record itself, under "activity" or, for a deletion, as the oid of the deleted row, so
        // all three places are compared.
        for (const Value &record :
             services.send("GET", "/e/northlight" + path + "0001-01-01T00:00:00Z.js").json.toArray())
            for (const Value &named :
                 {record["oid"], record["activity"]["oid"], record["deleted_item"]["entity_record_oid"]})
                if (named == session)
                    real.append(record);
        // One record must match: with none, the odd answer would hold no change that could be
        // lost.
        ASSERT_EQ(real.size(), 1);
        const auto since = KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting);
        // The table has a date of its own besides that of the run. If either moved, the change
        // could be passed over.
        const auto tableSince = KVQSyncHelper::fetchSyncEventSetting("activitiesLastDownSyncDateForTableUTC");
        services.answer({.path = path}, *dataWithJsonObject(test.shape(real)));

        EXPECT_FALSE(sync());
        EXPECT_EQ(sessionName(), before);
        EXPECT_EQ(KVQSyncHelper::fetchSyncEventSetting(kLastDownSyncSetting), since);
        EXPECT_EQ(KVQSyncHelper::fetchSyncEventSetting("activitiesLastDownSyncDateForTableUTC"), tableSince);
        // The other tables go on.
        EXPECT_EQ(column("SELECT name FROM tracks WHERE oid = 'track-1'"), QStringList{renamed});

        // Well answered, the change arrives, also once the event's contexts are opened again.
        clock.advance(60s);
        // The cached dates go as well, so the repair cannot depend on something remembered from
        // the failed run.
        LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
        KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
        ASSERT_TRUE(sync());
        EXPECT_EQ(sessionName(), deletes ? QStringList() : QStringList{renamed});
        EXPECT_EQ(content(), contentOnServer());
    }
}

// A 401 or 403 refuses the event's content to the user, not one table: the whole run fails, as for any other fault.
TEST_F(DownSync, ARefusalOfTheUsersAccessFailsTheWholeRun) {
    for (const int status : {401, 403}) {
        SCOPED_TRACE(status);
        // 401 gives round 1 and 403 round 3, so the second pass deletes talk-4 and org-4, which
        // the first left in place.
        changeThreeTables(status - 400);
        const QStringList before = content() + syncDates();
        services.answer({.path = "/tracks/", .times = LocalServices::kAlways}, "Forbidden", status);
        EXPECT_FALSE(sync());
        // Activities and organizations were answered before the refusal, yet their rows and dates
        // must go back too.
        EXPECT_EQ(content() + syncDates(), before);
        services.clearFaults();
        ASSERT_TRUE(sync());
        EXPECT_EQ(content(), contentOnServer());
    }
}

TEST_F(DownSync, AKeptReplyGoesWhenTheNextFromItsAddressDoesNotParse) {
    LFSyncController controller(database, true);
    // Both asks go to one address, which holds the date to the second.
    const QDateTime since = Clock::now().addYears(-1);
    // The controller asks and waits, as the down-sync's worker does.
    const auto fetch = [&] {
        std::atomic<bool> hasAnswered = false;
        globalQueue().async([&] {
            // Run on another queue because the call blocks until the reply is there, while the
            // test waits in waitUntil().
            controller.findRemoteDeletedForClass(Track::entityClass(), since);
            hasAnswered = true;
        });
        return waitUntil([&] { return hasAnswered.load(); });
    };
    ASSERT_TRUE(fetch());
    ASSERT_EQ(controller.syncRecords().size(), 1);
    services.answer({.path = "/deleted/"}, "<html>Sign in to the hotel network</html>");
    ASSERT_TRUE(fetch());
    // The record of the first reply must be gone; kept, it could pass for the answer to the second
    // request.
    EXPECT_TRUE(controller.syncRecords().isEmpty());
}

TEST_F(DownSync, EachTableIsATransactionOfTheCrashReporterThatEndsAsItsRequestsDo) {
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    changeThreeTables();
    services.fail({.path = "/organizations/deleted/"});
    EXPECT_FALSE(sync());
    const QStringList transactions = telemetry.reportNames("transactions");
    // Two reports for activities and two for organizations. Tracks has none, as the run ends
    // before its turn.
    ASSERT_EQ(transactions.size(), 4) << transactions.join(u'\n').toStdString();
    EXPECT_THAT(transactions.mid(0, 3), ElementsAre("sync_aggregate_downsync_activities started",
                                                    "sync_aggregate_downsync_activities completed",
                                                    "sync_aggregate_downsync_organizations started"));
    // Compared by its beginning, since the cause that follows is not fixed by this test.
    EXPECT_TRUE(transactions[3].startsWith("sync_aggregate_downsync_organizations failed: "))
        << transactions[3].toStdString();

    telemetry.clear();
    // The failed run was undone, so all three tables still have changes and each gives a start and
    // an end.
    ASSERT_TRUE(sync());
    EXPECT_THAT(
        telemetry.reportNames("transactions"),
        ElementsAre("sync_aggregate_downsync_activities started", "sync_aggregate_downsync_activities completed",
                    "sync_aggregate_downsync_organizations started", "sync_aggregate_downsync_organizations completed",
                    "sync_aggregate_downsync_tracks started", "sync_aggregate_downsync_tracks completed"));
}

TEST_F(DownSync, AReplyThatIsNoJsonIsLoggedWithTheClassItWasFor) {
    const LogRecorder log;
    changeThreeTables();
    services.answer({.path = "/tracks/"}, "<html>Sign in to the hotel network</html>");
    EXPECT_FALSE(sync());
    // The entry has to name the class and quote the reply, so that a log shows which request met
    // the hotel's page.
    EXPECT_TRUE(log.contains(
        "Unable to restore user data object for class: Track and data: <html>Sign in to the hotel network</html>"))
        << log.text().toStdString();
}

TEST_F(DownSync, DiagnosticsShowNoticesAndKeepTheReplies) {
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    userDefaults().set(LFEventSyncLogger::createNotificationsKey(oid), true);
    userDefaults().set(LFEventSyncLogger::createLoggingKey(oid), true);
    changeThreeTables();
    services.fail({.path = "/tracks/"});
    EXPECT_FALSE(sync());

    // The end is shown for a failed run too.
    EXPECT_THAT(alerts.titles, ElementsAre("Sync started", "Sync ended"));
    const QString log = LFEventSyncLogger::contentsOfSyncFilesForEvent(oid).value(0).contents;
    // The replies that came before the failure are in the log, though their rows were taken back.
    EXPECT_TRUE(log.contains("Renamed 1") && log.contains("*********")) << log.toStdString();
}

// Runs the down-sync through the event's manager, because replacing the database needs the manager
// to stop and start again. The services already demand the full database when a test begins, with
// one bookmark on the device that has to survive.
struct Replacement : DownSync {
    Replacement() {
        // Download states and announcements go into one list, so a test can check their order.
        // Handling them on the main thread keeps `steps` to one thread.
        notifications().observe({kKVQNotificationDownloadProgressUpdate, kKVQDownSyncSuceeded},
                                Owner(lifetime).onMainThread(), [this](const Notice &notice) {
                                    // A notice without a download state is the announcement of a
                                    // sync. Its updated tables are joined, and an empty
                                    // announcement adds an empty text.
                                    const Value info = notice.userInfo;
                                    steps.append(info.contains(kDownloadStateKey)
                                                     ? info[kDownloadStateKey].toText()
                                                     : info[kTablesUpdatedAndNewKey].toTextList().join(u' '));
                                });
        eventManager->addManualBackgroundProcessClass(KVQDownSyncOperation::operations, kKVQDownSyncOperation);
        eventManager->startProcessing();
        addBookmark("b1");
        changeThreeTables();
        services.demandFullDatabase();
    }

    void start() {
        steps.clear();
        eventManager->runBackgroundProcessWithIdentifier(kKVQDownSyncOperation);
    }

    void finish() {
        // In these tests "4" ends a replacement that worked and "5" one that failed.
        ASSERT_TRUE(waitUntil([&] { return steps.contains("4") || steps.contains("5"); }));
        // The manager stands still during the replacement; a test that went on before it runs
        // again would meet a half-finished state.
        EXPECT_TRUE(waitUntil([&] { return eventManager->isRunning(); }));
    }

    QStringList steps;
    // Declared after `steps` and so destroyed before it, which ends the observation while the list
    // still exists.
    Lifetime lifetime;
};

TEST_F(Replacement, InstallsTheWholeDatabaseWhileNoProcessRuns) {
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    services.stall({.path = ".zip"});
    start();
    // The second request for a sync has to come during the download, so the test waits until the
    // archive has been asked for.
    ASSERT_TRUE(waitUntil([&] { return !services.requests(".zip").isEmpty(); }));
    eventManager->runBackgroundProcessWithIdentifier(kKVQDownSyncOperation);
    EXPECT_FALSE(eventManager->isBackgroundProcessWithIdentifierRunning(kKVQDownSyncOperation));
    services.release();
    finish();

    // The run that was held back follows, and finds nothing to do.
    ASSERT_TRUE(waitUntil([&] { return successes.count() == 2; }));
    // Cut to five entries because the run that follows adds its own empty announcement.
    EXPECT_THAT(steps.mid(0, 5),
                ElementsAre("0", "2", "3", "app_settings launch_items organizations activities presenters", "4"));
    EXPECT_THAT(telemetry.reportNames("transactions"),
                ElementsAre("sync_aggregate_downsync_bigsync started", "sync_aggregate_downsync_bigsync completed"));
    EXPECT_EQ(content(), contentOnServer());
    // Bookmarks live in the database that was replaced, so they have to be carried over into the
    // new one.
    EXPECT_THAT(bookmarks(), ElementsAre("b1"));
    EXPECT_TRUE(
        waitUntil([&] { return !eventManager->isBackgroundProcessWithIdentifierRunning(kKVQDownSyncOperation); }));
}

TEST_F(Replacement, MovesTheScheduleAlongWithItsSessions) {
    ScheduleItem::scheduleItemWithActivity(Activity::findInDatabaseQueue(database, u"talk-1"_s))
        ->saveInDatabaseQueue(database);
    services.putRow("activities", {{"oid", "talk-1"}, {"start_datetime", "2030-01-01 10:00:00.000"}});
    // Demanded again because the fixture's demand came before this change of the start.
    services.demandFullDatabase();
    start();
    finish();
    // The item was saved with the old name and start. The replacement has to renew both, as a sync
    // table by table does.
    EXPECT_THAT(column("SELECT name || ' ' || start_datetime FROM schedule_items"),
                ElementsAre("Renamed 1 2030-01-01 10:00:00.000"));
}

TEST_F(Replacement, AFailedDownloadOrABadArchiveKeepsTheOldDatabase) {
    auto &alerts = installPort<AlertPresenter, RecordingAlertPresenter>();
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    const QStringList before = content();

    services.cutOff({.path = ".zip"});
    start();
    finish();
    // A download that breaks off goes from "0" straight to "5" and shows no alert.
    EXPECT_THAT(steps, ElementsAre("0", "5"));
    EXPECT_THAT(alerts.titles, IsEmpty());
    EXPECT_THAT(telemetry.reportNames("transactions"), ElementsAre("sync_aggregate_downsync_bigsync started",
                                                                   "sync_aggregate_downsync_bigsync failed: unknown"));

    // This time the download itself succeeds, which adds the "2", and the failure comes on
    // unpacking and is shown to the user. The demand still stands after the first failure, so
    // start() is enough to try again.
    services.answer({.path = ".zip"}, "no archive");
    start();
    finish();
    EXPECT_THAT(steps, ElementsAre("0", "2", "5"));
    EXPECT_THAT(alerts.titles, ElementsAre("Database Unpacking Failed"));
    EXPECT_EQ(content(), before);
}

TEST_F(Replacement, TakesTheDatabaseOfAPackageThatNamesItOtherwise) {
    // The database in the archive has another file name, so it cannot be found by the expected
    // one.
    services.demandFullDatabase(sample::kEvent, "data.sqlite3");
    start();
    finish();
    EXPECT_THAT(steps,
                ElementsAre("0", "2", "3", "app_settings launch_items organizations activities presenters", "4"));
    EXPECT_EQ(content(), contentOnServer());
    EXPECT_THAT(bookmarks(), ElementsAre("b1"));
}

TEST(PostSync, AnOverrideIsWrittenBackIntoItsOwnEventOnly) {
    const TestEvent test;
    LFPostSyncOperation &overrides = LFPostSyncOperation::sharedInstance();
    // Three overrides wait for the same notice: one for this event, one for another event's oid,
    // and one for a property that does not exist. Only the first may change the stored event, and
    // the last must not disturb it.
    overrides.resetField("loginTimeout", 90, test.oid, "eventUpdated");
    overrides.resetField("name", "Another", "another", "eventUpdated");
    overrides.resetField("noSuchProperty", 1, test.oid, "eventUpdated");
    notifications().post("eventUpdated");

    // Read from the database straight after the post, so the override has to be saved before
    // post() returns.
    const Event::Ptr stored = Event::findInDatabaseQueue(test.app, test.oid);
    EXPECT_EQ(stored->loginTimeout, 90);
    EXPECT_EQ(stored->name, "Test Conference");
}

} // namespace
} // namespace qh::test
