/*
 * Sets up a selected event on real databases, then lets a test fill it and sign a user in. The
 * constructor opens the databases and installs the model before it saves and selects the event.
 * Sign-ins write to storage first and then have the user reload from it, so tests go through the
 * stored form. Inserted rows find their database by table name.
 */
#include "support/model/TestEvent.h"

#include "foundation/Json.h"
#include "model/ModelSetup.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/EventUser.h"
#include "model/users/LFUserManager.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

Value::Object eventRow(const Value::Object &details) {
    Value::Object row{{"oid", kTestEventOid},       {"name", "Test Conference"},
                      {"short_name", "testconf"},   {"time_zone", "America/Los_Angeles"},
                      {"start_date", "2016-05-01"}, {"end_date", "2016-05-03"},
                      {"published", true},          {"is_downloaded", true}};
    // Goes in last so that the caller's columns win: {{"name", "Expo"}} changes the name and
    // leaves the other seven as they are.
    row.insert(details);
    return row;
}

} // namespace

QDateTime dateAt(const QString &text) {
    // "2016-05-01 14:05" becomes "2016-05-01T14:05Z"; the Z makes it UTC, where the text alone
    // would be read as local time.
    const QDateTime date = QDateTime::fromString(QString(text).replace(u' ', u'T') + u'Z', Qt::ISODateWithMs);
    EXPECT_TRUE(date.isValid()) << text.toStdString();
    return date;
}

void insertRow(const KVQDatabaseQueue &queue, const QString &table, const Value::Object &row) {
    // This leaves only the helper: the calling test goes on, with its failure recorded.
    ASSERT_TRUE(queue) << "no database for " << table.toStdString();
    const QString sql =
        u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, row.keys().join(u','), lf_parameterVariables(row));
    queue.inDatabase([&](KVQDatabase &db) {
        db.executeUpdate(sql, row);
        EXPECT_EQ(db.lastError(), std::nullopt) << sql.toStdString();
    });
}

Value accountJson(const QString &eventOid, const Value::Object &extra) {
    Value::Object members{{"ident", kTestUserIdent},    {"oid", kTestUserOid},
                          {"first_name", "Ada"},        {"last_name", "Lovelace"},
                          {"metric_id", "ada-metrics"}, {"event_oids", QStringList{eventOid}}};
    members.insert(extra);
    return Value::Object{{"uid", "ada-uid"},
                         {"md5", "ada-md5"},
                         {"info", Value::Object{{"email", "ada@example.com"}}},
                         {"extra", members}};
}

void TestEvent::reopenContexts() {
    // Lets go of this object's own handles before the cache is cleared, so that they don't outlast
    // the contexts they came from. The application database stays open.
    database = {};
    attendees = {};
    LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
    database = LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(oid).queue;
    attendees = LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(oid).queue;
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
}

// Taken from the merged row, so an "oid" in the details names the databases as well as the event,
// and kTestEventOid serves when there is none.
TestEvent::TestEvent(const Value::Object &details) : oid(eventRow(details)["oid"].toText()) {
    const TestDatabases databases(oid);
    database = databases.event;
    attendees = databases.attendees;
    app = databases.app;
    installModel();

    LFUserManager &users = LFUserManager::sharedInstance();
    // The user of the event selected so far goes before the new one is added, so even a second
    // event with the same oid starts signed out.
    if (const MaybeText formerOid = Event::selectedEventOid())
        users.removeUserWithIdentifier(*formerOid);
    // Added only when missing, so a later event keeps an application user who has already signed
    // in.
    if (!User::applicationUser())
        users.addUser(std::make_shared<LFAdminUser>(), kAdministratorUserIdentifier);

    event = Event::eventFromEventDetails(eventRow(details));
    EXPECT_TRUE(event->saveInDatabaseQueue(app));
    Event::setSelectedEvent(event);
    // Event settings are asked for without an oid, so their cache is read anew once the selection
    // has moved.
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    users.addUser(std::make_shared<LFAttendeeUser>(), oid);
}

UserPtr TestEvent::signIn(const Value::Object &extra) const {
    EventUser::Ptr stored = EventUser::eventUserForEventOid(oid);
    // A second sign-in updates the record that the first one stored; the token is needed only to
    // make a new one.
    if (!stored)
        stored = EventUser::eventUserWithAccessToken(kTestAccessToken);
    stored->eventOid = oid;
    stored->updateWithUserJson(accountJson(oid, extra));
    EXPECT_TRUE(stored->saveInDatabaseQueue(app));
    event->user()->reloadUserInfoFromDB();
    return event->user();
}

// Stores two application settings, token and account, in place of an event user's row; both must
// be there before the user reloads.
UserPtr TestEvent::signInToApplication(const Value::Object &extra) const {
    const auto store = [](const QString &key, const Value &json) {
        KVQSettingsHelper::setValue(stringWithJsonObject(json), key, true, SettingsType::App);
    };
    store(kTokenInfoSetting, Value::Object{{kUserAccessTokenKey, kTestAccessToken}});
    store(kUserInfoSetting, accountJson(oid, extra));
    User::applicationUser()->reloadUserInfoFromDB();
    return User::applicationUser();
}

void TestEvent::insert(const QString &table, const Value::Object &row) const {
    insertRow(queueOf(table), table, row);
}

void TestEvent::insert(const QString &table, const QStringList &columns, const QList<Value::Array> &rows) const {
    for (const Value::Array &values : rows) {
        // A row of the wrong length ends the call, and those before it stay inserted.
        ASSERT_EQ(values.size(), columns.size());
        Value::Object row;
        for (qsizetype i = 0; i < columns.size(); ++i)
            row.insert(columns[i], values[i]);
        insert(table, row);
    }
}

void TestEvent::setSetting(const QString &name, const QString &value) const {
    KVQSettingsHelper::setValue(value, name, false, SettingsType::Event);
}

const KVQDatabaseQueue &TestEvent::queueOf(const QString &table) const {
    // Other names go to the event database, even a misspelled one, and the refused insert then
    // fails the test.
    return table == u"attendees" || table == u"contacts" ? attendees : database;
}

} // namespace qh::test
