/*
 * Fills an encrypted database with generated sessions and opens it a second time through SQLite's
 * own interface. The queue writes the rows in one transaction before the bare connection is opened
 * with the same passphrase. rows builds the same sessions in memory at a chosen revision, so their
 * identifiers match those stored at revision 0.
 */
#include "SessionDatabase.h"

#include "model/schedule/Activity.h"
#include "platform/Home.h"
#include "support/database/TestDatabases.h"

namespace qh::bench {
namespace {

constexpr int kSessionCount = 10'000;

// The result depends on nothing but its arguments. Session 501 falls in slot 1, from 9:15 to
// 10:00, in room-1 and track-5; session 1 has the same slot.
Activity session(int number, int revision) {
    const QDateTime opening(QDate(2030, 5, 1), QTime(9, 0), Qt::UTC);
    Activity activity;
    activity.oid = u"session-%1"_s.arg(number);
    activity.name = u"Lessons from project %1, take %2"_s.arg(number).arg(revision);
    activity.activityCode = u"S%1"_s.arg(number);
    activity.activityDescription = u"<p>What went well, what did not, and what the team would do differently next "
                                   "time. Bring your questions: the last ten minutes are yours.</p>"_s;
    activity.startDatetime = opening.addSecs(number % 500 * 900);
    activity.endDatetime = activity.startDatetime->addSecs(2700);
    activity.locationOid = u"room-%1"_s.arg(number % 20);
    activity.trackOid = u"track-%1"_s.arg(number % 8);
    activity.updatedBy = kUpdatedByServer;
    activity.createdAt = opening.addMonths(-6);
    activity.updatedAt = activity.createdAt->addSecs(revision);
    return activity;
}

} // namespace

SessionDatabase::SessionDatabase() {
    const QString path = Home::path() + u"/sessions.sqlite3"_s;
    test::createDatabase(path, u"event"_s, test::Encryption::Encrypted);
    m_queue = KVQDatabaseQueue::databaseQueueWithPath(path);
    const bool isFilled = m_queue.inTransaction([](KVQDatabase &db, bool &rollback) {
        // The first save that fails sets rollback, which also ends the loop.
        for (int number = 0; number < kSessionCount && !rollback; ++number)
            rollback = !session(number, 0).saveInDatabase(db);
    });
    if (!isFilled)
        qFatal("The sessions could not be written");

    sqlite3 *connection = nullptr;
    sqlite3_open(qUtf8Printable(path), &connection);
    // The handle is owned from here on, and the key must be set before any statement reads the
    // encrypted file.
    m_connection.reset(connection);
    const QByteArray key = databasePassphrase();
    sqlite3_key(connection, key.constData(), int(key.size()));
}

Value::Array SessionDatabase::rows(int revision) {
    Value::Array rows;
    for (int number = 0; number < kSessionCount; ++number)
        rows.append(session(number, revision).fieldValues());
    return rows;
}

// Compiles only the first statement in the text. The result should go before this object does,
// since sqlite3_close refuses a connection with unfinalized statements.
SessionDatabase::Statement SessionDatabase::prepare(const QString &sql) const {
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_connection.get(), qUtf8Printable(sql), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(m_connection.get()));
    return {statement, sqlite3_finalize};
}

} // namespace qh::bench
