/*
 * Builds real database files from the bundled schemas and hands tests the queues that the app
 * itself would use. TestDatabases creates the files first, then selects the event, and only then
 * asks for the queues, since the current queues are found through the selection. execute and
 * column work on such a queue and turn an SQL error into a test failure that quotes the statement.
 */
#include "support/database/TestDatabases.h"

#include "database/DatabasePaths.h"
#include "database/KVQEntityMetadata.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Port.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Answers with the same oid for the short name too, so an event selected here has no short name of
// its own. An empty value stands for no selected event.
struct FixedEventSelection : EventSelection {
    explicit FixedEventSelection(MaybeText oid) : oid(std::move(oid)) {}
    MaybeText selectedEventOid() override { return oid; }
    MaybeText selectedEventShortName() override { return oid; }
    MaybeText oid;
};

// Empty when the database reports no error, so it can be streamed into any assertion.
std::string failure(const KVQDatabase &db, const QString &subject) {
    return db.lastError() ? (db.lastError()->message + u" in: "_s + subject).toStdString() : std::string();
}

/// Tests need no data to outlive a power cut, and run far faster without waiting for the disk.
const QString kSkipSyncing = u"PRAGMA synchronous = OFF;"_s;

} // namespace

void createDatabase(const QString &path, const QString &schema, Encryption encryption) {
    const auto statements = readFile(u"%1/schemas/%2.sql"_s.arg(Bundle::path(), schema));
    ASSERT_TRUE(statements) << "no schema named " << schema.toStdString();
    ASSERT_EQ(makeFolder(QFileInfo(path).path()), std::nullopt);
    if (encryption == Encryption::Encrypted)
        KVQDatabase::encryptedDatabaseWithPath(path, databasePassphrase());
    KVQDatabase db(path);
    ASSERT_TRUE(db.openWithFlags(KVQDatabase::ReadWrite | KVQDatabase::Create));
    ASSERT_TRUE(db.executeStatements(kSkipSyncing + QString::fromUtf8(*statements))) << failure(db, schema);
}

void selectEventOid(const MaybeText &eventOid) {
    installPort<EventSelection, FixedEventSelection>(eventOid);
}

void execute(const KVQDatabaseQueue &queue, const QString &sql) {
    ASSERT_TRUE(queue) << "no database for: " << sql.toStdString();
    queue.inDatabase([&](KVQDatabase &db) { EXPECT_TRUE(db.executeStatements(sql)) << failure(db, sql); });
}

// A NULL becomes the text "NULL", so the list stays as long as the rows, but a stored text "NULL"
// reads the same. The error is checked after the loop, to catch a failure midway through the rows
// as well.
QStringList column(const KVQDatabaseQueue &queue, const QString &sql) {
    EXPECT_TRUE(queue) << "no database for: " << sql.toStdString();
    return queue.inDatabase([&](KVQDatabase &db) {
        QStringList values;
        for (auto rows = db.executeQuery(sql); rows.next();)
            values.append(rows.text(0).value_or(u"NULL"_s));
        EXPECT_FALSE(db.lastError()) << failure(db, sql);
        return values;
    });
}

TestDatabases::TestDatabases(const QString &eventOid) : eventOid(eventOid) {
    // An application database that is already there is kept, with its rows.
    if (!QFile::exists(DatabasePaths::applicationDatabase()))
        createDatabase(DatabasePaths::applicationDatabase(), u"app"_s);
    createDatabase(*DatabasePaths::eventDatabase(eventOid), u"event"_s);
    // The event schema holds the attendee tables too.
    QFile::copy(*DatabasePaths::eventDatabase(eventOid), *DatabasePaths::attendeeDatabase(eventOid));

    // Must precede the two current queues below, which take no oid and depend on this selection.
    selectEventOid(eventOid);
    app = applicationDatabaseQueue();
    event = currentEventDatabaseQueue();
    attendees = currentAttendeeDatabaseQueue();
    for (const KVQDatabaseQueue &queue : {app, event, attendees})
        execute(queue, kSkipSyncing);
    KVQEntityMetadata::resetMetadataDictionary();
}

} // namespace qh::test
