/*
 * Exercises how a downloaded package replaces a live database while the user's rows are carried
 * over, how migration scripts run and recover, how attendees move to a file of their own, and how
 * files are backed up, restored and copied. The fixture prepares a live event database with one
 * track and one user's bookmark. Most tests then write a package or ship scripts, run the code,
 * and query through the queue they already held, so they also check that the queue follows the
 * file that was put in place. Tests that fork close their connections first, and those that kill
 * the child then inspect what it left on disk.
 */
#include "database/DatabasePaths.h"
#include "database/KVQMigrationManger.h"
#include "database/files/KVQEventAttendeeDatabaseMigrator.h"
#include "database/files/KVQEventDatabaseMigrator.h"
#include "database/files/KVQFileManager.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "support/database/TestDatabases.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/platform/ZipWriter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace qh::test {
namespace {

using Contexts = LFDataObjectManagedContextManager;

// Records nullopt for a success and the error for a failure, in order, so comparing the list
// checks both the result and that it was told once.
struct Outcomes : KVQDatabaseMigrationDelegate {
    void migrationDidSucceed() override { told.append(std::nullopt); }
    void migrationDidFailWithError(const Error &error) override { told.append(error); }
    QList<MaybeError> told;
};

struct Settings : ApplicationSettingWriter {
    void storeUserSetting(const QString &key, const QString &value) override { values[key] = value; }
    QMap<QString, QString> values;
};

/// The bytes of an event database whose one track is named "new", with these statements run on the schema first.
QByteArray newEventDatabase(Encryption encryption, const QString &alteration = {}) {
    const QString path = Home::cachesFolder() + "/new";
    // Some tests call this more than once, so the file of the last call has to go before a new one
    // is made.
    removePath(path);
    createDatabase(path, "event", encryption);
    // The alteration runs before the inserts, so the rows go into the tables as altered. The
    // leading semicolon ends it, and is an empty statement when there is none. The bookmark takes
    // pk 1, the same as the user's bookmark in the live database, so that the two collide when
    // rows are carried over.
    execute(KVQDatabaseQueue::databaseQueueWithPath(path),
            alteration +
                ";INSERT INTO tracks (oid) VALUES ('new'); INSERT INTO bookmarks (pk, oid) VALUES (1, 'theirs');"
                "INSERT INTO notifications (oid, notification_state) VALUES ('n', 'unread')");
    return *readFile(path);
}

struct Replacement : testing::Test {
    Replacement() {
        KVQFileManager::setDatabaseMigrationDelegate(outcomes);
        // The track is content that a package replaces, and the bookmark is a user's row that has
        // to survive it. Tests tell by the oids "old" and "new" which database is in use.
        execute(event, "INSERT INTO tracks (oid) VALUES ('old');"
                       "INSERT INTO bookmarks (pk, oid, updated_by, updated_at) VALUES (1, 'unsent', 'C', 'then')");
    }

    void download(const QByteArray &database) { writeZip(package, {{kTestEventOid + ".sqlite3", database}}); }
    static bool install() { return KVQFileManager::migrateDatabaseForEvent(kTestEventOid, true); }

    /// Gives the app a bundle with these scripts, each of which records its version.
    static void shipScripts(const QMap<QString, QByteArray> &scripts) {
        const QString schema = "/schemas/event.sql";
        // The schema has to be read before `setPath`, after which `Bundle::path()` leads to the
        // new bundle.
        const std::optional<QByteArray> eventSchema = readFile(Bundle::path() + schema);
        Bundle::setPath(Home::path() + "/bundle");
        writeFileAtomically(Bundle::path() + schema, eventSchema.value_or(""));
        for (const auto &[name, sql] : scripts.asKeyValueRange()) {
            // The version is the first four characters of the file's name, so "0001.sql" records
            // '0001'. It is set by the script's last statement, so a script that stops halfway has
            // not recorded it.
            writeFileAtomically(KVQEventDatabaseMigrator::migrationScriptsPath() + '/' + name,
                                sql + "; UPDATE schema_migrations SET version = '" + name.first(4).toUtf8() + "';");
        }
    }

    // Checks that the queue still reads the old track and can be written through, and that no
    // carried-over rows are left on disk. It changes the track's name but not its oid, so it can
    // be called repeatedly.
    void expectTheOldDatabaseInUse() {
        EXPECT_EQ(column(event, "SELECT oid FROM tracks"), QStringList{"old"});
        execute(event, "UPDATE tracks SET name = 'written'");
        EXPECT_FALSE(QFile::exists(KVQMigrationManger::carryOverPath()));
    }

    // Declared first because `event` is initialised from it, and members are built in the order of
    // declaration.
    TestDatabases databases;
    KVQDatabaseQueue event = databases.event;
    QString package = *DatabasePaths::downloadedEventPackage(kTestEventOid);
    std::shared_ptr<Outcomes> outcomes = std::make_shared<Outcomes>();
};

TEST_F(Replacement, KeepsTheUsersRowsAsTheyWere) {
    const auto &settings = installPort<ApplicationSettingWriter, Settings>();
    // Each row tests one rule of the carry-over. The reminder holds an accent, markup characters,
    // a line break and the control character 1, which must all come back unchanged. The
    // notification is read here but unread in the package. Of the settings, just the one flagged
    // '1' belongs to the user. The added column exists in the live table but not in the new one,
    // and must not stop the bookmark from crossing.
    execute(event, "INSERT INTO ratings (oid, entity_record_oid) VALUES ('r', 'session');"
                   "INSERT INTO reminders (oid, reminder_text) VALUES ('m', '<Café> & ' || char(10, 1));"
                   "INSERT INTO deleted_items (oid) VALUES ('d'); INSERT INTO user_groups (oid) VALUES ('g');"
                   "INSERT INTO notifications (oid, notification_state) VALUES ('n', 'read');"
                   "INSERT INTO event_settings (oid, is_user_setting) VALUES ('mine', '1'), ('theirs', '0');"
                   "ALTER TABLE bookmarks ADD COLUMN retired");
    download(newEventDatabase(Encryption::Encrypted));
    ASSERT_TRUE(install());

    // Both bookmarks had pk 1. Ordered by pk, the package's comes first, so it keeps its place and
    // the user's row gets a higher pk instead of overwriting it or being lost. The notification
    // stays a single row with the user's state.
    const std::pair<const char *, QStringList> expectations[] = {
        {"SELECT oid FROM tracks", {"new"}},
        {"SELECT oid FROM bookmarks ORDER BY pk", {"theirs", "unsent"}},
        {"SELECT updated_at FROM bookmarks WHERE updated_by = 'C' AND last_sync IS NULL", {"then"}},
        {"SELECT entity_record_oid FROM ratings", {"session"}},
        {"SELECT reminder_text FROM reminders", {"<Café> & \n\x01"}},
        {"SELECT oid FROM deleted_items UNION SELECT oid FROM user_groups", {"d", "g"}},
        {"SELECT notification_state FROM notifications", {"read"}},
        {"SELECT oid FROM event_settings", {"mine"}},
    };
    for (const auto &[sql, expected] : expectations)
        EXPECT_EQ(column(event, sql), expected) << sql;
    // The new file replaces the directory's rows too, and the install asks for a full sync by this
    // setting.
    EXPECT_EQ(settings.values["eventDirectorySyncType"], "fullsync");
    EXPECT_EQ(outcomes->told, QList<MaybeError>{std::nullopt});
    // The unpacked database and the backup must both be gone once the install has succeeded.
    EXPECT_TRUE(QDir(Home::temporaryFolder()).isEmpty());
}

TEST_F(Replacement, TheAppDatabaseKeepsLoginsDownloadsAndUserSettings) {
    execute(
        databases.app,
        "INSERT INTO users (oid, access_token) VALUES ('u', 'secret');"
        "INSERT INTO events (oid, is_downloaded) VALUES ('here', 1), ('listed', 0);"
        "INSERT INTO app_settings (oid, attribute_name, is_user_setting) VALUES ('1', 'mine', '1'), ('2', 'old', '0')");
    ASSERT_TRUE(KVQFileManager::migrateAppDatabase());
    // The login and the downloaded event come through, while the event with is_downloaded 0 does
    // not.
    EXPECT_EQ(column(databases.app, "SELECT access_token FROM users UNION SELECT oid FROM events"),
              (QStringList{"here", "secret"}));
    EXPECT_EQ(column(databases.app, "SELECT attribute_name FROM app_settings ORDER BY 1"),
              (QStringList{"appNavigationBarTextColor", "appOid", "deployEnvironment", "mine"}));
}

TEST_F(Replacement, SavedTokensAreNeitherReadableByOthersNorLogged) {
    // The two users share a token so that a unique index can later refuse the second one.
    execute(databases.app, "INSERT INTO users (oid, access_token) VALUES ('u', 'secret'), ('v', 'secret')");
    ASSERT_EQ(KVQMigrationManger::saveUserData(true), std::nullopt);
    EXPECT_FALSE(QFile::permissions(KVQMigrationManger::carryOverPath()) & (QFile::ReadGroup | QFile::ReadOther));

    // The index can be made only after the delete, as the two equal tokens would break it. On
    // restoring, 'u' goes in and 'v' fails, which must not undo 'u'. The log has to name the table
    // without quoting the value that was refused.
    execute(databases.app, "DELETE FROM users; CREATE UNIQUE INDEX one_token ON users (access_token)");
    const LogRecorder log;
    KVQMigrationManger::restoreUserData(true);
    EXPECT_EQ(column(databases.app, "SELECT oid FROM users"), QStringList{"u"});
    EXPECT_TRUE(log.contains("users"));
    EXPECT_FALSE(log.contains("secret"));
}

TEST_F(Replacement, AFirstInstallLeavesAFileOnlyWhenItSucceeds) {
    const QString other = "otherevent";
    // There is no package for this event yet, so the install fails and must not leave an empty
    // database that would pass for an installed one.
    EXPECT_FALSE(KVQFileManager::migrateDatabaseForEvent(other, true));
    EXPECT_FALSE(QFile::exists(*DatabasePaths::eventDatabase(other)));

    writeZip(*DatabasePaths::downloadedEventPackage(other),
             {{other + ".sqlite3", newEventDatabase(Encryption::Encrypted)}});
    EXPECT_TRUE(KVQFileManager::migrateDatabaseForEvent(other, true));
    // Just the package's bookmark is there: the user's rows of the first event must not leak into
    // another one.
    EXPECT_EQ(column(Contexts::lfDataObjectManagedContextForEvent(other).queue, "SELECT oid FROM bookmarks"),
              QStringList{"theirs"});
    expectTheOldDatabaseInUse();
}

// The first install takes a package's one database under any name, and so does a replacement.
TEST_F(Replacement, TakesTheDatabaseOfAPackageUnderAnyName) {
    writeZip(package, {{"data.sqlite3", newEventDatabase(Encryption::Encrypted)}});
    EXPECT_TRUE(install());
    EXPECT_EQ(column(event, "SELECT oid FROM tracks"), QStringList{"new"});
    EXPECT_EQ(column(event, "SELECT updated_by FROM bookmarks WHERE oid = 'unsent'"), QStringList{"C"});
    EXPECT_EQ(outcomes->told, QList<MaybeError>{std::nullopt});
}

// Declared types only set a column's affinity, so a copy that declares other ones, or adds columns, is still whole.
TEST_F(Replacement, TakesTablesWhoseColumnsAreDeclaredOtherwise) {
    // Column names are compared without regard to case in SQLite, so OID still serves as oid. The
    // extra column shade must not count against the table either.
    download(newEventDatabase(Encryption::Encrypted, "DROP TABLE tracks; CREATE TABLE tracks (OID BLOB, name INTEGER,"
                                                     "track_description, color, sequence_number TEXT, shade,"
                                                     "updated_by, updated_at, created_at, last_sync)"));
    ASSERT_TRUE(install());
    EXPECT_EQ(column(event, "SELECT oid FROM tracks"), QStringList{"new"});
}

// Another event's oid may begin with this one's, and its package may be on its way meanwhile.
TEST_F(Replacement, ADownloadedInstallRemovesOnlyTheEventsOwnTemporaryFiles) {
    const QString other = kTestEventOid + "0", temporary = Home::temporaryFolder() + '/';
    // Three of these belong to the other event and two to this one. Matching by the oid as a bare
    // prefix would delete all five, so the name has to be compared up to the character that
    // follows the oid.
    for (const QString &name : {other + ".zip", other + "/" + other + ".sqlite3", other + ".sqlite3.bak",
                                kTestEventOid + ".sqlite3.bak", kTestEventOid + ".zip.a1B2c3"})
        writeFileAtomically(temporary + name, "x");
    download(newEventDatabase(Encryption::Encrypted));
    ASSERT_TRUE(install());
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{other, other + ".sqlite3.bak", other + ".zip"}));
}

/// The bytes of a database that holds one table, in the clear or with the events' key.
QByteArray oneTableDatabase(Encryption encryption) {
    const QString path = Home::cachesFolder() + "/one";
    removePath(path);
    // The file is opened with the passphrase before the queue creates the table, so that the table
    // is written encrypted.
    if (encryption == Encryption::Encrypted)
        KVQDatabase::encryptedDatabaseWithPath(path, databasePassphrase());
    execute(KVQDatabaseQueue::databaseQueueWithPath(path),
            "CREATE TABLE tracks (oid); INSERT INTO tracks VALUES ('x')");
    return *readFile(path);
}

TEST_F(Replacement, WhatCannotBeTrustedNeverReplacesTheLiveFile) {
    const QByteArray good = newEventDatabase(Encryption::Encrypted);
    // Eight bytes are exchanged for eight, so the length stays right and the damage shows only
    // when the content itself is checked.
    const QByteArray withABadPage = QByteArray(good).replace(1100, 8, "damaged!");
    const QByteArray plain = newEventDatabase(Encryption::Plain);
    const std::function<void()> faults[] = {
        [&] { writeFileAtomically(package, "no archive"); },
        [&] { writeZip(package, {}); },
        [&] {
            // The database is a good one, but its entry's path leads out of the folder that the
            // package is unpacked into.
            writeZip(package, {{"../event.db", good}});
        },
        [&] { download({}); },
        [&] { download(QByteArray(4096, 'x')); },
        [&] { download(withABadPage); },
        // No event database: in the clear, or lacking the event's tables, also under the event's own name.
        [&] { download(plain); },
        [&] { download(oneTableDatabase(Encryption::Plain)); },
        [&] {
            writeZip(package, {{"data.sqlite3", oneTableDatabase(Encryption::Encrypted)}});
        },
        // Every table, but one of them without the columns that the pages read.
        [&] {
            download(
                newEventDatabase(Encryption::Encrypted, "DROP TABLE activities; CREATE TABLE activities (oid TEXT)"));
        },
        [&] {
            download(good);
            // A folder in the backup's place keeps the backup from being written, and without one
            // the install must not go on. Nothing here removes the folder, so this case has to
            // come last.
            makeFolder(*KVQFileManager::temporaryBackupPathForPath(event.path()));
        },
    };
    for (const auto &fault : faults) {
        // Names the failing case by its index in the array, counted from 0.
        SCOPED_TRACE(&fault - faults);
        fault();
        EXPECT_FALSE(install());
        expectTheOldDatabaseInUse();
    }
    // Each failed install is told to the delegate once. The call below comes after this count, and
    // its ".." must be refused as an oid because it would form a path to another folder.
    EXPECT_EQ(outcomes->told.size(), std::ssize(faults));
    EXPECT_FALSE(KVQFileManager::migrateDatabaseForEvent("..", true));
}

TEST_F(Replacement, AFailingScriptStopsTheInstall) {
    download(newEventDatabase(Encryption::Encrypted));
    shipScripts(
        {{"0001.sql", "CREATE TABLE one (a)"}, {"0002.sql", "nonsense"}, {"0003.sql", "CREATE TABLE three (a)"}});
    EXPECT_FALSE(install());
    // The code 2 points to the script that failed, 0002.sql. The first script had already run by
    // then, yet the live database must show nothing of it.
    EXPECT_EQ(outcomes->told, (QList<MaybeError>{Error{"KVQEventDatabaseMigratorErrorDomain", 2}}));
    expectTheOldDatabaseInUse();
}

TEST_F(Replacement, BeingKilledLeavesAWholeDatabaseWithTheUsersRows) {
    const QByteArray oldFile = *readFile(event.path());
    const QByteArray newFile = newEventDatabase(Encryption::Encrypted);
    shipScripts({{"0001.sql", "CREATE TABLE one (a)"}});
    // An SQLite connection must not be carried across a fork, so the contexts and the queue are
    // closed before the child is made.
    Contexts::reset();
    event.close();

    // Each run is killed a little later than the one before, until one gets to finish.
    bool didFinish = false;
    // The delay grows by a tenth each time, 200, 220, 242, 266 microseconds and so on, so the
    // kills fall closely together early in the install and further apart later.
    for (std::chrono::microseconds delay(200); !didFinish; delay += delay / 10) {
        // Each round starts from the same old file and a fresh package, whatever the killed run
        // did to them.
        writeFileAtomically(event.path(), oldFile);
        download(newFile);
        const pid_t child = fork();
        // `_Exit` ends the child without running the exit handlers and static destructors that it
        // inherited from the test process.
        if (child == 0)
            std::_Exit(install() ? EXIT_SUCCESS : EXIT_FAILURE);
        std::this_thread::sleep_for(delay);
        // If the child has already ended, the signal changes nothing, and its exit status is kept
        // until `waitpid` collects it.
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // True when the child ended by itself, even with a failure. A failed install does not slip
        // through, as the check below then demands the new database.
        didFinish = WIFEXITED(status);

        EXPECT_EQ(column(event, "PRAGMA integrity_check"), QStringList{"ok"});
        EXPECT_EQ(column(event, "SELECT updated_by FROM bookmarks WHERE oid = 'unsent'"), QStringList{"C"});
        // One track joined with one version gives one word, such as "old0000" or "new0001". The
        // new file without its script would give "new0000", and a mix of both tracks would give a
        // list with a comma, so either fails the check.
        const QString state = column(event, "SELECT oid || version FROM tracks, schema_migrations").join(',');
        ASSERT_TRUE(state == "new0001" || (state == "old0000" && !didFinish)) << state.toStdString();
        // The queries above opened the file again, and it must be closed before the next round
        // overwrites it and forks.
        event.close();
    }
}

TEST_F(Replacement, ARestoredBackupIsWhatTheQueueReadsAndWrites) {
    const MaybeText backup = KVQFileManager::backupDatabaseFileAtPath(event.path());
    execute(event, "DELETE FROM tracks");
    // The track was deleted after the backup was made, so finding it again through the same queue
    // shows that the queue reads the restored file.
    ASSERT_TRUE(KVQFileManager::restoreDatabaseFileAtPath(event.path(), *backup));
    expectTheOldDatabaseInUse();
    // The first restore used the backup up, so a second one has nothing to restore and must say
    // so.
    EXPECT_FALSE(KVQFileManager::restoreDatabaseFileAtPath(event.path(), *backup));
    EXPECT_EQ(KVQFileManager::backupDatabaseFileAtPath(Home::path() + "/missing"), std::nullopt);
}

TEST_F(Replacement, ARestoreThatCannotClearTheLiveFilesPlaceSaysSoAndLeavesBothFiles) {
    // Beside a file whose name is near the longest allowed, a journal's name is too long even to look for.
    const QString folder = QFileInfo(event.path()).path();
    // File systems commonly allow 255 bytes in a name. These 250 fit, but with "-journal" added
    // they make 258.
    const QString live = folder + '/' + QString(250, 'e');
    // The copy is made under a short name and then moved, so that the long name is used by the
    // move alone.
    ASSERT_EQ(copyFileAtomically(event.path(), folder + "/aside"), std::nullopt);
    ASSERT_EQ(movePath(folder + "/aside", live), std::nullopt);
    const MaybeText backup = KVQFileManager::backupDatabaseFileAtPath(event.path());
    ASSERT_TRUE(backup);

    const LogRecorder log;
    EXPECT_FALSE(KVQFileManager::restoreDatabaseFileAtPath(live, *backup));
    EXPECT_TRUE(log.contains("event DB restore failed during file remove because - ")) << log.text().toStdString();
    EXPECT_TRUE(QFile::exists(live));
    EXPECT_TRUE(QFile::exists(*backup));
}

using Migration = Replacement;

TEST_F(Migration, RunsOnlyTheNewerScriptsInOrder) {
    // The database is at version 0000, so 0000.sql is not newer and its nonsense must not run.
    // 0002.sql fills the table that 0001.sql creates, so it works only in that order. The last
    // name has its extension in capitals and is not taken for a script.
    shipScripts({{"0000.sql", "nonsense"},
                 {"0001.sql", "CREATE TABLE one (a)"},
                 {"0002.sql", "INSERT INTO one SELECT oid FROM Contacts"},
                 {"0003.SQL", "nonsense"}});
    const KVQEventDatabaseMigrator migrator(event.path());
    const auto result = migrator.performMigrations();
    EXPECT_EQ(result.error, std::nullopt);
    EXPECT_TRUE(result.shouldDeleteAttendeeDatabase);
    EXPECT_FALSE(KVQMigrationManger::isCurrentEventDatabaseBehindVersion("0002"));
    // A second run finds no newer script, so it does not ask again for the attendee database to be
    // deleted.
    EXPECT_FALSE(migrator.performMigrations().shouldDeleteAttendeeDatabase);
}

TEST_F(Migration, AFailingOrUnreadableScriptUndoesThoseBefore) {
    // The second text would be a mere comment in SQL, but the byte 0xff cannot occur in UTF-8, so
    // the script must be refused as unreadable. Its line break keeps the version update that is
    // added behind it out of the comment.
    for (const char *second : {"nonsense", "-- \xff\n"}) {
        // The first script deletes the track, so finding "old" afterwards shows that its work was
        // undone.
        shipScripts({{"0001.sql", "DELETE FROM tracks"}, {"0002.sql", second}, {"0003.sql", "DELETE FROM contacts"}});
        const auto result = KVQEventDatabaseMigrator(event.path()).performMigrations();
        EXPECT_EQ(result.error, (Error{kKVQEventDatabaseMigratorErrorDomain, 2}));
        EXPECT_FALSE(result.shouldDeleteAttendeeDatabase);
        expectTheOldDatabaseInUse();
    }
}

TEST_F(Migration, ARunThatDiedIsStartedOverFromItsBackup) {
    // The run dies halfway through its script, once the script's first table is there.
    shipScripts(
        {{"0001.sql", "CREATE TABLE one (a);"
                      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"}});
    Contexts::reset();
    event.close();
    const pid_t child = fork();
    // The script's second statement counts without end, so the child stays inside it until it is
    // killed.
    if (child == 0)
        std::_Exit(KVQEventDatabaseMigrator(event.path()).performMigrations().error ? EXIT_FAILURE : EXIT_SUCCESS);
    const auto tables = [&] { return column(event, "SELECT name FROM sqlite_master WHERE type = 'table'"); };
    // Once this connection sees the table, the child has committed it. A rollback can no longer
    // take it away, so recovery depends on the backup.
    EXPECT_TRUE(waitUntil([&] { return tables().contains("one"); }));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    event.close();

    // The table "one" is created again without IF NOT EXISTS. That would fail on the file the dead
    // run left, so success means that the backup was put back first.
    shipScripts({{"0001.sql", "CREATE TABLE one (a); CREATE TABLE two (a)"}});
    EXPECT_EQ(KVQEventDatabaseMigrator(event.path()).performMigrations().error, std::nullopt);
    EXPECT_TRUE(tables().contains("two"));
    EXPECT_FALSE(QFile::exists(event.path() + ".backup"));
}

// A backup left by a clean-up that failed after a run that finished is stale, through any later run and update.
TEST_F(Migration, AStaleBackupNeverTakesThePlaceOfRowsWrittenSince) {
    const QByteArray before = *readFile(event.path());
    shipScripts({{"0001.sql", "CREATE TABLE one (a)"}});
    ASSERT_EQ(KVQEventDatabaseMigrator(event.path()).performMigrations().error, std::nullopt);
    // Holds the database as it was at version 0000, without the row that is written next. Putting
    // it back would lose that row.
    writeFileAtomically(event.path() + ".backup", before);
    execute(event, "INSERT INTO tracks (oid) VALUES ('written since')");

    // The database is at version 0001, so the first update has nothing to run and the second has
    // one script. Both must drop the backup without restoring it.
    for (const QString &update : {u"0001.sql"_s, u"0002.sql"_s}) {
        SCOPED_TRACE(update.toStdString());
        shipScripts({{update, "CREATE TABLE IF NOT EXISTS two (a)"}});
        EXPECT_EQ(KVQEventDatabaseMigrator(event.path()).performMigrations().error, std::nullopt);
        EXPECT_TRUE(column(event, "SELECT oid FROM tracks").contains("written since"));
        EXPECT_FALSE(QFile::exists(event.path() + ".backup"));
        writeFileAtomically(event.path() + ".backup", before);
    }
}

struct AttendeeSplit : Replacement {
    /// The attendee file starts as the empty one that an early request for its context leaves.
    AttendeeSplit() {
        // The file is exchanged while the queue is closed, so that no open connection keeps using
        // the one before.
        attendees.whileClosed([&] { writeFileAtomically(attendees.path(), {}); });
        // The attendee has a messaging id, as attendees without one would be discarded instead of
        // moved.
        execute(event,
                "INSERT INTO attendees (oid, messaging_id) VALUES ('a', 'm'); INSERT INTO contacts (oid) VALUES ('c')");
    }
    static QStringList people(const KVQDatabaseQueue &queue) {
        return column(queue, "SELECT oid FROM attendees UNION SELECT oid FROM contacts");
    }

    KVQDatabaseQueue attendees = databases.attendees;
    KVQEventAttendeeDatabaseMigrator migrator =
        *KVQEventAttendeeDatabaseMigrator::eventAttendeeDatabaseMigratorWithEvent(kTestEventOid);
};

TEST_F(AttendeeSplit, MovesTheRowsIntoAnEncryptedFileOnce) {
    EXPECT_FALSE(migrator.checkIfShouldDeleteCurrentAttendees());
    // The second pass stands for the next launch. It finds the rows already moved, and must
    // succeed without touching them.
    for (int launch = 0; launch < 2; ++launch) {
        ASSERT_EQ(migrator.createAndMigrateTables(), std::nullopt);
        EXPECT_EQ(people(attendees), (QStringList{"a", "c"}));
        EXPECT_EQ(people(event), QStringList());
        EXPECT_FALSE(migrator.checkIfShouldDeleteCurrentAttendees());
    }
    EXPECT_FALSE(readFile(attendees.path())->startsWith("SQLite"));
    EXPECT_FALSE(KVQEventAttendeeDatabaseMigrator::eventAttendeeDatabaseMigratorWithEvent("unknown"));
}

TEST_F(AttendeeSplit, AttendeesWithoutMessagingIdsAreDiscarded) {
    // An empty messaging id counts as none. The delete that follows clears the contact as well as
    // the attendee, so nobody is left to move.
    execute(event, "UPDATE attendees SET messaging_id = ''");
    EXPECT_TRUE(migrator.checkIfShouldDeleteCurrentAttendees());
    EXPECT_EQ(migrator.deleteExistingAttendeeInformation(), std::nullopt);
    EXPECT_EQ(migrator.createAndMigrateTables(), std::nullopt);
    EXPECT_EQ(people(attendees), QStringList());
}

TEST_F(AttendeeSplit, AFailedDeleteLosesNobody) {
    // The trigger makes the delete from the event database fail. Both people must then still be in
    // it, and the attendee file must be gone, even the empty one that was there before.
    execute(event, "CREATE TRIGGER refuse BEFORE DELETE ON contacts BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_EQ(migrator.createAndMigrateTables(), (Error{kKVQEventAttendeesDatabaseMigratorErrorDomain, 903}));
    EXPECT_EQ(people(event), (QStringList{"a", "c"}));
    EXPECT_FALSE(QFile::exists(attendees.path()));
}

TEST(FileManager, CopiesOnlyASourceThatIsOverAMinuteNewer) {
    const QString source = Home::path() + "/source", destination = Home::path() + "/below/destination";
    writeFileAtomically(source, "new");
    // The number is how many seconds older than the source the destination is made. At 59 it keeps
    // its content, at 61 it is overwritten.
    for (const auto &[age, expected] : {std::pair(59, "old"), std::pair(61, "new")}) {
        writeFileAtomically(destination, "old");
        QFile file(destination);
        file.open(QIODevice::ReadOnly);
        // The time is set after the content, because writing the file would set it to the present.
        // Qt can set it only while the file is open.
        file.setFileTime(KVQFileManager::fetchModifyDate(source)->addSecs(-age), QFile::FileModificationTime);
        // Leaving a recent enough destination alone counts as success too, so the content has to
        // be checked to see whether a copy was made.
        EXPECT_TRUE(KVQFileManager::copyNewerFileAtPath(source, destination));
        EXPECT_EQ(readFile(destination), expected);
    }
}

} // namespace
} // namespace qh::test
