#pragma once

#include "database/DatabaseContexts.h"
#include "support/platform/Printers.h"

namespace qh::test {

inline const QString kTestEventOid = u"testevent1"_s;

/// Makes a database from a bundled schema, "app" or "event". A plain file opens much faster than an encrypted one.
enum class Encryption { Plain, Encrypted };
void createDatabase(const QString &path, const QString &schema, Encryption encryption = Encryption::Plain);

/// Installs an `EventSelection` that names this event, or none.
void selectEventOid(const MaybeText &eventOid);

/// Runs statements, and fails the test when one fails.
void execute(const KVQDatabaseQueue &queue, const QString &sql);
/// The first column of every row, as text. It fails the test when the statement fails.
QStringList column(const KVQDatabaseQueue &queue, const QString &sql);

/// `TestDatabases databases;` gives a test the application database and one event's content and attendee databases,
/// all from the real schemas and in their real places. The event is selected and its metadata loaded.
struct TestDatabases {
    explicit TestDatabases(const QString &eventOid = kTestEventOid);

    QString eventOid;
    KVQDatabaseQueue app;
    KVQDatabaseQueue event;
    KVQDatabaseQueue attendees;
};

} // namespace qh::test
