#pragma once

#include "database/DatabaseContexts.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "support/database/TestDatabases.h"

namespace qh::test {

inline const QString kTestAccessToken = u"test-token"_s;
inline const QString kTestUserIdent = u"ada-ident"_s;
inline const QString kTestUserOid = u"ada-oid"_s;

/// A time such as "2016-05-01 14:05", carried as UTC.
QDateTime dateAt(const QString &text);

/// `insertRow(queue, "tracks", {{"oid", "t1"}, {"name", "Design"}})`. It fails the test when the row is refused.
void insertRow(const KVQDatabaseQueue &queue, const QString &table, const Value::Object &row);

/// The account JSON of Ada Lovelace, who attends the event. `extra` adds to or replaces the members of its "extra".
Value accountJson(const QString &eventOid, const Value::Object &extra = {});

/// `TestEvent test;` gives a test an open event: downloaded, published and selected, with real, empty databases and
/// a user who is signed out. It runs from 1 to 3 May 2016 in Los Angeles. `details` replaces columns of its row:
///
///     TestEvent test({{"features", "polls,surveys"}});
///     test.signIn();
///     const auto keynote = test.add<Activity>({{"oid", "a1"}, {"name", "Keynote"}});
///     test.insert("tracks", {"oid", "name"}, {{"t1", "Design"}, {"t2", "Code"}});
///
/// A second one, with another "oid", takes the selection over and leaves the first downloaded.
class TestEvent {
public:
    explicit TestEvent(const Value::Object &details = {});

    /// Signs Ada in to this event, or to the whole application, as a stored sign-in would.
    UserPtr signIn(const Value::Object &extra = {}) const;
    UserPtr signInToApplication(const Value::Object &extra = {}) const;

    /// Inserts rows into the event's database, or the attendee database for its two tables. Values are as stored.
    void insert(const QString &table, const Value::Object &row) const;
    void insert(const QString &table, const QStringList &columns, const QList<Value::Array> &rows) const;
    /// Inserts a row of the class's table and loads it. The row needs an "oid".
    template <class T>
    typename T::Ptr add(const Value::Object &row) const {
        insert(T::tableName(), row);
        return T::findInDatabaseQueue(queueOf(T::tableName()), row["oid"].asText());
    }
    /// Stores an event setting as the server's.
    void setSetting(const QString &name, const QString &value) const;

    /// Drops the event's contexts and opens them again, as the next start of the app finds them: what the app keeps in
    /// its databases and settings is read anew.
    void reopenContexts();

    /// The first column of every row of a query of the event's database, as text.
    QStringList column(const QString &sql) const { return test::column(database, sql); }

    QString oid;
    Event::Ptr event;
    KVQDatabaseQueue database;
    KVQDatabaseQueue attendees;
    KVQDatabaseQueue app;

private:
    const KVQDatabaseQueue &queueOf(const QString &table) const;
};

} // namespace qh::test
