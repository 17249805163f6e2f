/*
 * Sets up the app as it stands before any event is listed, on top of the running local services.
 * The application database comes first, so that the model and the settings written after it have a
 * place to be stored. addEvent and storedEvent then write and read events in that same database.
 */
#include "support/events/FreshInstallation.h"

#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "model/ModelSetup.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/LFUserManager.h"

#include <gtest/gtest.h>

namespace qh::test {

FreshInstallation::FreshInstallation(const LocalServices::Options &options) : ConnectedServices(options) {
    createDatabase(DatabasePaths::applicationDatabase(), u"app"_s);
    installModel();
    KVQSettingsHelper::setValue(u"quillhaven"_s, u"appOid"_s, false, SettingsType::App);
    LFUserManager::sharedInstance().addUser(std::make_shared<LFAdminUser>(), kAdministratorUserIdentifier);
}

// A failed save fails the test, yet the event is still returned, so use storedEvent to learn what
// was really stored.
Event::Ptr FreshInstallation::addEvent(const QString &oid, const Value::Object &changes) const {
    Value::Object record = services.eventRecord(oid);
    record.insert(changes);
    const Event::Ptr event = Event::eventFromEventDetails(record);
    EXPECT_TRUE(event->saveInDatabaseQueue(applicationDatabaseQueue()));
    return event;
}

Event::Ptr FreshInstallation::storedEvent(const QString &oid) {
    return Event::findInDatabaseQueue(applicationDatabaseQueue(), oid);
}

// Token and profile are taken for the same ident, so that the application's user is one person
// throughout.
void FreshInstallation::signInToApplication(const QString &ident) const {
    User::applicationUser()->setAccessToken(services.accessToken(ident));
    User::applicationUser()->loadWithUserInfo(services.profile(ident));
}

} // namespace qh::test
