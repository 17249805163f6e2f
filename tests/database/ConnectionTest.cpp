/*
 * Exercises the SQLite layer on real files and in-memory connections, from a single connection up
 * to the queue that runs jobs on one, the cached queues for events and the app, the query helper
 * and temporary lists of values. Small helpers name scratch files, make a queue with one table and
 * insert into it. Failures are judged by return values and errors, and in places by what reaches
 * the recorders for telemetry and the log, which have to be started before the failing call.
 */
#include "database/DatabasePaths.h"
#include "database/KVQDatabaseQueryHelper.h"
#include "database/sql/TemporaryValues.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/telemetry/TelemetryRecorder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <future>
#include <numeric>

namespace qh::test {
namespace {

using Contexts = LFDataObjectManagedContextManager;

QString scratch(const QString &name) {
    return Home::temporaryFolder() + u'/' + name;
}

bool isPlain(const QString &path) {
    // An unencrypted SQLite file begins with this text, while an encrypted one does not show it.
    return readFile(path)->startsWith("SQLite format 3");
}

// The table is created without IF NOT EXISTS, so the statement would fail on a file that already
// holds it.
KVQDatabaseQueue numbersQueue() {
    const auto queue = KVQDatabaseQueue::databaseQueueWithPath(scratch("numbers"));
    execute(queue, "CREATE TABLE numbers (n INTEGER)");
    return queue;
}

// Tells whether the insert worked, which lets it serve as a job's result, as a batch's step and,
// in the save point, as the wish to roll back.
bool insertNumber(KVQDatabase &db, int number) {
    return db.executeUpdate("INSERT INTO numbers VALUES (:n)", {{"n", number}});
}

TEST(Database, OpensPlainAndEncryptedFilesAndKeepsThemSo) {
    for (const auto encryption : {Encryption::Plain, Encryption::Encrypted}) {
        // The encryption's number becomes the file name, so the two rounds do not share a file.
        const QString path = scratch(QString::number(int(encryption)));
        createDatabase(path, "app", encryption);
        KVQDatabase db(path);
        ASSERT_TRUE(db.open());
        EXPECT_TRUE(db.executeUpdate("INSERT INTO users (oid) VALUES ('u')"));
        EXPECT_EQ(db.indicesForTable("users"), QStringList{"CREATE INDEX users_by_event ON users (event_oid)"});
        EXPECT_EQ(db.schemaForTable("missing"), std::nullopt);
        // Looked at after opening and writing, so a connection that converted the file on the way
        // would show here.
        EXPECT_EQ(isPlain(path), encryption == Encryption::Plain);
    }
}

TEST(Database, UpgradesAnOlderCipherFormat) {
    const QByteArray key = databasePassphrase();
    sqlite3 *old = nullptr;
    sqlite3_open(qPrintable(scratch("old")), &old);
    sqlite3_key(old, key.constData(), int(key.size()));
    // The iteration count has to be set after the key and before the first table is written,
    // because the key is derived when the file is first used. The file then needs 4000 iterations
    // to be read again.
    sqlite3_exec(old, "PRAGMA kdf_iter = 4000; CREATE TABLE t (a); INSERT INTO t VALUES (7);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(old);

    KVQDatabase db(scratch("old"));
    ASSERT_TRUE(db.open());
    EXPECT_EQ(db.valueForQuery("SELECT a FROM t"), Value(7));
}

TEST(Database, ReportsAFileThatCannotBeOpenedOnce) {
    const auto &telemetry = TelemetryRecorder::start();
    const LogRecorder log;
    const auto foreign = KVQDatabase::encryptedDatabaseWithPath(scratch("foreign"), "another key");
    EXPECT_FALSE(foreign->open());
    // The failed open reports, and the update on the same unopened database adds no second report.
    EXPECT_FALSE(foreign->executeUpdate("SELECT 1"));
    EXPECT_EQ(telemetry.reportNames("exceptions"), QStringList{"database_open_failure"});
    EXPECT_FALSE(log.contains(QString::fromUtf8(databasePassphrase())));

    EXPECT_FALSE(KVQDatabase(scratch("missing")).open());
    // Plain sqlite3_open would create a missing file, so its absence afterwards is checked as
    // well.
    EXPECT_FALSE(QFile::exists(scratch("missing")));
}

TEST(Database, BindsByNameAndRefusesAnUnboundOne) {
    KVQDatabase db;
    ASSERT_TRUE(db.open());
    // The values put null beside empty text, and a blob beginning with a zero byte, whose length
    // would be 0 if it were taken as a C string.
    const Value::Object values{{"a", 1},       {"b", 2.5}, {"c", "é'"}, {"d", QByteArray("\0x", 2)},
                               {"e", Value()}, {"f", ""}};
    auto rows = db.executeQuery("SELECT :a a, :b b, :c c, :d d, :e e, :f f", values);
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(Value(rows.row()), Value(values));

    // Null columns are left out of these rows, and a row with nothing but nulls disappears: two
    // rows go in, and one with just a comes out.
    EXPECT_EQ(db.resultsForQuery("SELECT :a a, :e e UNION ALL SELECT NULL, NULL", values), (Rows{{{"a", "1"}}}));
    EXPECT_FALSE(db.executeUpdate("SELECT :a, :unbound", values));
    EXPECT_TRUE(db.lastError());

    EXPECT_TRUE(db.close());
    // The result set outlives the connection here and has to end quietly instead of stepping a
    // statement that is gone.
    EXPECT_FALSE(rows.next());
}

TEST(Database, ThePackagedOneIsEncryptedAndNamesTheApp) {
    EXPECT_FALSE(isPlain(DatabasePaths::bundledApplicationDatabase()));
    const Rows rows = KVQDatabaseQueryHelper::resultsForReadOnlyQuery(
        "SELECT attribute_name FROM app_settings ORDER BY 1", DatabasePaths::bundledApplicationDatabase());
    EXPECT_EQ(KVQDatabaseQueryHelper::discreteValuesWithColumnName("attribute_name", rows),
              (QStringList{"appNavigationBarTextColor", "appOid", "deployEnvironment"}));
}

TEST(DatabaseQueue, AStoppedBatchRollsBackOnlyItself) {
    const auto queue = numbersQueue();
    std::vector<int> items(25);
    std::iota(items.begin(), items.end(), 1);
    // A batch size of 0 stands for a default, and the count below fits batches of ten: 1 to 10 are
    // committed, 11 to 13 are rolled back when 13 stops the run, and 14 to 25 are not visited.
    EXPECT_FALSE(queue.batchItemsInTransaction(items, 0, [](KVQDatabase &db, bool &stop, int item) {
        EXPECT_LE(item, 13);
        insertNumber(db, item);
        stop = item == 13;
    }));
    EXPECT_EQ(column(queue, "SELECT count(*) FROM numbers"), QStringList{"10"});

    // The insert succeeds and so asks for its own rollback; no error comes back, and the row with
    // 0 is gone.
    EXPECT_EQ(queue.inSavePoint([](KVQDatabase &db, bool &rollback) { rollback = insertNumber(db, 0); }), std::nullopt);
    queue.batchItemsInDatabase(items, 10, insertNumber);
    // The 10 rows kept earlier and all 25 items make 35.
    EXPECT_EQ(column(queue, "SELECT count(*) FROM numbers"), QStringList{"35"});
}

TEST(DatabaseQueue, DeferredJobsRunInOrderOnAWorkerUnlessCancelled) {
    const auto queue = numbersQueue();
    std::atomic<int> finished = 0;
    // This job occupies the queue while the four others are lined up, so none can start before the
    // third is cancelled.
    queue.inDatabase([&](KVQDatabase &) {
        QList<KVQDatabaseQueue::DeferredJobId> ids;
        for (const int number : {1, 2, 3, 4}) {
            ids.append(queue.asyncInDatabase([&finished, number](KVQDatabase &db) {
                EXPECT_FALSE(isMainThread());
                // Adds 1 for an insert that worked, so the wait below ends when the three
                // remaining jobs have succeeded.
                finished += insertNumber(db, number);
            }));
        }
        EXPECT_TRUE(queue.cancelAsyncBlock(ids[2]));
        // The id is already spent, so cancelling it again finds nothing.
        EXPECT_FALSE(queue.cancelAsyncBlock(ids[2]));
    });
    ASSERT_TRUE(waitUntil([&] { return finished == 3; }));
    EXPECT_EQ(column(queue, "SELECT n FROM numbers"), (QStringList{"1", "2", "4"}));
}

TEST(DatabaseQueue, ReopensAfterClosingAndSurvivesLosingItsFile) {
    const auto queue = numbersQueue();
    const auto insert = [](KVQDatabase &db) { return insertNumber(db, 1); };
    queue.close();
    // No explicit open is needed: the job itself brings the closed database back.
    EXPECT_TRUE(queue.inDatabase(insert));

    queue.close();
    removePath(Home::temporaryFolder());
    const LogRecorder log;
    // With its folder gone the file cannot be reopened, so the job does not run and its result is
    // false.
    EXPECT_FALSE(queue.inDatabase(insert));
    EXPECT_TRUE(log.contains(queue.path()));
    EXPECT_FALSE(KVQDatabaseQueue().inDatabase(insert));
}

TEST(DatabaseContexts, EachFileHasOneQueueUntilItIsDropped) {
    const TestDatabases databases;
    EXPECT_EQ(currentEventDatabaseQueue(), databases.event);
    EXPECT_NE(databases.attendees, databases.event);

    Contexts::clearCachedContextForEvent(kTestEventOid);
    // Two threads ask at once for a context that was just dropped, and both have to receive the
    // same new queue.
    auto concurrent = std::async(std::launch::async, currentEventDatabaseQueue);
    const auto renewed = currentEventDatabaseQueue();
    EXPECT_EQ(concurrent.get(), renewed);
    // The old queue is still held by the fixture, so the new one cannot be mistaken for it.
    EXPECT_NE(renewed, databases.event);
    EXPECT_EQ(applicationDatabaseQueue(), databases.app);
}

TEST(DatabaseContexts, FailuresAreReportedAndNotKept) {
    const auto &telemetry = TelemetryRecorder::start();
    EXPECT_FALSE(currentEventDatabaseQueue());
    for (const char *oid : {"", "..", "../x", "app"})
        EXPECT_FALSE(Contexts::lfDataObjectManagedContextForEvent(oid).queue) << oid;
    EXPECT_EQ(telemetry.reportNames("events"), QStringList());

    EXPECT_FALSE(applicationDatabaseQueue());
    EXPECT_TRUE(telemetry.reportNames("errors").contains("unable_to_open_app_db"));
    // Making the folder is all that changes between the two calls, so the second would fail too if
    // the first failure had been kept.
    makeFolder(DatabasePaths::applicationDirectory());
    EXPECT_TRUE(applicationDatabaseQueue());
}

TEST(DatabaseQueryHelper, ReadOnlyQueriesCannotWriteAndDeletesBindTheirValue) {
    const TestDatabases databases;
    execute(databases.event, "INSERT INTO tracks (oid, name) VALUES ('a', 'x'' OR ''1'), ('b', 'y')");
    MaybeError error;
    KVQDatabaseQueryHelper::resultsForReadOnlyEventQuery("DELETE FROM tracks", &error);
    EXPECT_TRUE(error);
    EXPECT_EQ(KVQDatabaseQueryHelper::countForEventQuery("SELECT 1 FROM tracks"), 2);

    // Put between quotes as text, this would read name = 'x' OR '1' and delete both rows. Bound as
    // a value it matches row a alone.
    KVQDatabaseQueryHelper::deleteFromTableName("tracks", "name", "x' OR '1", databases.event);
    EXPECT_EQ(column(databases.event, "SELECT oid FROM tracks"), QStringList{"b"});
}

TEST(DatabaseQueryHelper, ACountOnADatabaseThatDoesNotOpenSaysSoAndFindsNothing) {
    const KVQDatabaseQueue queue = numbersQueue();
    // A folder now takes the file's place, so the queue cannot reopen its database when the count
    // is asked for.
    queue.whileClosed([&] {
        removePath(queue.path());
        makeFolder(queue.path());
    });
    const LogRecorder log;
    EXPECT_EQ(KVQDatabaseQueryHelper::countForQuery("SELECT 1", queue), 0);
    EXPECT_TRUE(log.contains("Couldn't open DB in KVQDatabaseQueryHelper."));
}

TEST(Database, AStatementThatNeverEndsStopsWhenAnotherThreadSaysSo) {
    KVQDatabase db;
    ASSERT_TRUE(db.open());
    const auto stop = std::make_shared<std::atomic_bool>(false);
    db.stopWhen(stop);
    std::promise<void> started;
    auto running = std::async(std::launch::async, [&] {
        // The recursion has no limit, so rows keep coming until the flag stops them.
        auto rows = db.executeQuery("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM r) SELECT * FROM r");
        qsizetype count = 0;
        while (rows.next()) {
            // A promise can be fulfilled once, and a second set_value would throw, hence the first
            // row alone.
            if (++count == 1)
                started.set_value();
        }
        return db.lastError();
    });
    // Waiting for the first row makes the stop fall into a running statement and not ahead of it.
    started.get_future().wait();
    stop->store(true);
    const MaybeError error = running.get();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, SQLITE_INTERRUPT);
}

TEST(Database, AListOfValuesOfAnyLengthServesInsideOneStatement) {
    KVQDatabase db;
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeStatements("CREATE TABLE numbers (n INTEGER); WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL "
                                     "SELECT x + 1 FROM r WHERE x < 5000) INSERT INTO numbers SELECT x FROM r"));
    // More values than a statement can bind, and a second list alive beside the first.
    Value::Array evens, small;
    for (int n = 2; n <= 4000; n += 2)
        evens.append(n);
    for (int n = 1; n <= 10; ++n)
        small.append(n);
    {
        // The inner scope ends both lists before the later one is made on the same connection.
        TemporaryValues even(db, evens);
        TemporaryValues below(db, small);
        ASSERT_TRUE(even.isValid() && below.isValid());
        EXPECT_EQ(db.valueForQuery(u"SELECT count(*) FROM numbers WHERE n IN (%1)"_s.arg(even.selection())).toInteger(),
                  2000);
        // Of 1 to 10, the numbers 1, 3, 5, 7 and 9 are not among the evens. The answer is right
        // only if neither list overwrites the other.
        EXPECT_EQ(db.valueForQuery(u"SELECT count(*) FROM numbers WHERE n IN (%1) AND n NOT IN (%2)"_s.arg(
                                       below.selection(), even.selection()))
                      .toInteger(),
                  5);
        // Of the 5000 rows, the odd numbers and the evens above 4000 go, which leaves 2000.
        EXPECT_TRUE(db.executeUpdate(u"DELETE FROM numbers WHERE n NOT IN (%1)"_s.arg(even.selection())));
    }
    EXPECT_EQ(db.valueForQuery("SELECT count(*) FROM numbers").toInteger(), 2000);
    // A later list on the same connection starts empty.
    TemporaryValues none(db, QStringList{});
    ASSERT_TRUE(none.isValid());
    EXPECT_EQ(db.valueForQuery(u"SELECT count(*) FROM numbers WHERE n IN (%1)"_s.arg(none.selection())).toInteger(), 0);
}

} // namespace
} // namespace qh::test
