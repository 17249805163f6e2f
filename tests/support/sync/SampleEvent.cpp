/*
 * Sets up a test's services, database, settings and ports in the order they depend on each other,
 * then signs the chosen account in. The services start first because they supply the event's
 * record and write its database file. Signing in writes the user's row and then makes the open
 * event's user read it, so both agree.
 */
#include "support/sync/SampleEvent.h"

#include "database/KVQEntityMetadata.h"
#include "database/LFUserAggregateDataObject.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/EventUser.h"
#include "platform/OperationQueue.h"
#include "platform/Port.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/http/ServiceSettings.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

// Holds the managers weakly, so an installed port does not prolong their life beyond the sample's.
// Once they are gone the lookups give null and a request to run a process does nothing.
struct SampleManagers final : BackgroundManagers, ProcessRunner {
    explicit SampleManagers(const SampleEvent &sample) : app(sample.appManager), event(sample.eventManager) {}

    std::shared_ptr<KVQBackgroundManager> appBackgroundManager() override { return app.lock(); }
    std::shared_ptr<KVQBackgroundManager> eventBackgroundManager() override { return event.lock(); }
    void runProcess(const QString &identifier) override {
        if (const auto manager = event.lock())
            manager->runBackgroundProcessWithIdentifier(identifier);
    }

    std::weak_ptr<KVQBackgroundManager> app;
    std::weak_ptr<KVQBackgroundManager> event;
};

} // namespace

void runOperations(const BackgroundOperations &operations) {
    const Operations all(operations.begin(), operations.end());
    // The flag is shared with the completion, which may still run after the wait has timed out and
    // this function has returned.
    const auto isDone = std::make_shared<bool>(false);
    // Registered before the operations are queued, so that even those that finish at once are
    // counted.
    whenAllFinished(all, [isDone] { *isDone = true; });
    OperationQueue().addOperations(all);
    EXPECT_TRUE(waitUntil([&] { return *isDone; })) << "an operation never finished";
}

ConnectedServices::ConnectedServices(const LocalServices::Options &options) : services(options) {
    EXPECT_EQ(ServiceSettings::setServiceOrigin(services.origin()), std::nullopt);
    installAccountService();
}

SampleEvent::SampleEvent() : SampleEvent(Options()) {}

SampleEvent::SampleEvent(const Options &options)
    : ConnectedServices({options.sessions, options.today}), TestEvent(services.eventRecord()) {
    // The file is replaced while no connection has it open. The metadata and settings cached from
    // the former content are then reset below.
    database.whileClosed([this] { services.writeDatabase(database.path()); });
    // SQLite no longer waits for the disk after a write. That costs durability on a power loss,
    // which a test's database does not need.
    execute(database, u"PRAGMA synchronous = OFF"_s);
    KVQEntityMetadata::resetMetadataDictionary();
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    KVQSettingsHelper::setValue(u"quillhaven"_s, u"appOid"_s, false, SettingsType::App);

    installPort<BackgroundManagers, SampleManagers>(*this);
    installPort<ProcessRunner, SampleManagers>(*this);
    if (options.ident)
        signIn(*options.ident);
}

UserPtr SampleEvent::signIn(const QString &ident) const {
    // A row that the event already has is reused, so signing in again changes the account in place
    // and adds no second row.
    EventUser::Ptr stored = EventUser::eventUserForEventOid(oid);
    if (!stored)
        stored = EventUser::eventUserWithAccessToken({});
    stored->eventOid = oid;
    stored->accessToken = services.accessToken(ident);
    stored->updateWithUserJson(services.profile(ident));
    EXPECT_TRUE(stored->saveInDatabaseQueue(app));
    user()->reloadUserInfoFromDB();
    return user();
}

} // namespace qh::test
