/*
 * Covers what the device does with announcements: it reads push payloads, syncs the list from the
 * server and keeps its subscription in step with installation, user and removal. A sync asks for
 * what came after a stored date, stores the announcements and moves the date on; the date one sync
 * leaves behind shows in the request of the next, so the tests of that date run several. The
 * helper is a shared instance, so the fixture hands it the device's token anew for each test.
 */
#include "database/DatabaseContexts.h"
#include "foundation/Json.h"
#include "model/event/KVQSettingsHelper.h"
#include "platform/Device.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/http/LFWebServices.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "sync/notifications/KVQNotificationSyncOperation.h"

#include <gmock/gmock.h>

namespace qh::test {
namespace {

using testing::IsEmpty;

class NotificationSync : public testing::Test, public SampleEvent {
protected:
    NotificationSync() { helper.setNotificationsDeviceToken(token); }

    /// Answers the date from which it asked.
    QString sync() {
        runOperations(KVQNotificationSyncOperation::operations());
        return services.requests("notifications").last().query["since"].toText();
    }
    Value subscription(const QString &deviceToken) const { return services.subscriptions().value(deviceToken); }
    static MaybeText storedToken() {
        return KVQSettingsHelper::settingValueForName(kDeviceTokenSetting, SettingsType::App);
    }

    const QString token = Device::pushToken();
    KVQNotificationSyncHelper &helper = KVQNotificationSyncHelper::sharedInstance();
};

TEST(PushPayload, NeedsAPlainMessageAndAnEvent) {
    // A kv that is no text is left out while the rest stays, but an event_oid that is missing,
    // empty or a number rejects the payload, as does an alert or aps of the wrong shape. An empty
    // second element stands for a rejected payload, which compares equal to a null Value.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {R"({"aps": {"alert": "Hi"}, "lf": {"event_oid": "e", "kv": "kv://x"}})",
         R"({"message": "Hi", "eventOid": "e", "kvUrl": "kv://x"})"},
        {R"({"aps": {"alert": "Hi"}, "lf": {"event_oid": "e", "kv": 7}})", R"({"message": "Hi", "eventOid": "e"})"},
        {R"({"aps": {"alert": "Hi"}})", {}},
        {R"({"aps": {"alert": "Hi"}, "lf": {"event_oid": ""}})", {}},
        {R"({"aps": {"alert": "Hi"}, "lf": {"event_oid": 7}})", {}},
        {R"({"aps": {"alert": {"body": "Hi"}}, "lf": {"event_oid": "e"}})", {}},
        {R"({"aps": "Hi", "lf": {"event_oid": "e"}})", {}},
    };
    for (const auto &[payload, expected] : cases)
        EXPECT_EQ(
            Value(KVQNotificationSyncHelper::santizedDictionaryFromRemoteNotificationPayload(jsonObject(payload))),
            expected.isEmpty() ? Value() : jsonObject(expected));
}

TEST_F(NotificationSync, StoresNewAnnouncementsAndStartsOverForAnotherUser) {
    const NoticeRecorder changes{kKVQNotificationDidChangeNotificationReadCount};
    TelemetryRecorder &telemetry = TelemetryRecorder::start();
    // The fault meets one request: the second sync goes through without its being cleared, and
    // asks from the same date as the first because a failed sync moves none.
    services.fail({});
    EXPECT_EQ(sync(), "0001-01-01T00:00:00Z");
    EXPECT_EQ(sync(), "0001-01-01T00:00:00Z");
    EXPECT_EQ(Notification::unreadCount(), 4);
    // Finding nothing new fails the sync too, and keeps its date.
    EXPECT_GT(sync(), "2000");
    EXPECT_THAT(
        telemetry.reportNames("transactions"),
        testing::ElementsAre("notifications_down_sync started", "notifications_down_sync failed: unknown_reason",
                             "notifications_down_sync started", "notifications_down_sync completed",
                             "notifications_down_sync started", "notifications_down_sync failed: unknown_reason"));

    execute(database, "UPDATE notifications SET notification_state = 'read'");
    services.announce("Lunch is served");
    // Dates begin with the year, so comparing them as text puts a real sync date above 2000 and
    // the starting date in year 1 below it.
    EXPECT_GT(sync(), "2000");
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_EQ(sync(), "0001-01-01T00:00:00Z");
    // Starting over leaves the four older announcements read, so the lunch alone is unread. Of the
    // five syncs, the second and the fourth brought something new, hence two notices.
    EXPECT_EQ(Notification::unreadCount(), 1);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(NotificationSync, MalformedAnnouncementDoesNotHideTheRest) {
    // n1 comes in its wrapper without a message, n2 bare; both have an oid and are kept. The
    // number, the unknown wrapper and the announcement without an oid are skipped.
    services.answer({}, R"([{"notification": {"oid": "n1"}}, 7, {"other": {}}, {"notification": {"message": "?"}},
                            {"oid": "n2", "message": "Bare"}])");
    sync();
    EXPECT_EQ(column("SELECT oid FROM notifications ORDER BY oid"), QStringList({"n1", "n2"}));
}

// Announcements in a list inside the list would be passed over, and the date of the sync would pass them for good.
TEST_F(NotificationSync, AListInsideTheListKeepsTheDateUntilItsAnnouncementsArrive) {
    FakeClock clock;
    sync();
    const QString displaced = services.announce("Room change"), beside = services.announce("Lunch is served");
    // Time has to pass, or a date wrongly moved on could equal the old one and the comparison
    // below would prove nothing.
    clock.advance(120s);
    const auto element = [](const QString &oid, const char *message) {
        return Value(Value::Object{{"notification", Value::Object{{"oid", oid}, {"message", message}}}});
    };
    services.answer({}, *dataWithJsonObject(Value::Array{Value(Value::Array{element(displaced, "Room change")}),
                                                         element(beside, "Lunch is served")}));
    const QString since = sync();
    // The well-formed announcement beside the inner list is held back too; the next sync, from the
    // same date, brings both.
    EXPECT_FALSE(column("SELECT oid FROM notifications").contains(beside));
    EXPECT_EQ(sync(), since);
    EXPECT_TRUE(column("SELECT oid FROM notifications").contains(displaced));
    EXPECT_TRUE(column("SELECT oid FROM notifications").contains(beside));
}

// An announcement whose oid cannot be read is not kept; the date of the sync must not pass it.
TEST_F(NotificationSync, AnAnnouncementThatCannotBeReadKeepsTheDateUntilItArrives) {
    FakeClock clock;
    const auto minutesPass = [&](int minutes) {
        clock.advance(std::chrono::minutes(minutes));
        services.advanceClock(60 * minutes);
    };
    sync();
    const auto element = [](const Value &oid, const QString &message) {
        return Value(Value::Object{{"notification", Value::Object{{"oid", oid}, {"message", message}}}});
    };
    int round = 0;
    for (const Value &id : {Value(7), Value(), Value(""), Value(Value::Object{})}) {
        SCOPED_TRACE(jsonString(id).value_or(u""_s).toStdString());
        // The number makes the message unique, so the queries below find this round's announcement
        // alone.
        const QString message = u"Room change %1"_s.arg(++round);
        const QString unread = services.announce(message), beside = services.announce("Lunch is served");
        minutesPass(2);
        services.answer({}, *dataWithJsonObject(Value::Array{element(id, message), element(beside, "Lunch")}));
        const QString since = sync();
        // Unlike with an inner list, the neighbour is stored at once; the date alone waits for the
        // unreadable one.
        EXPECT_TRUE(column("SELECT oid FROM notifications").contains(beside));
        EXPECT_THAT(column("SELECT oid FROM notifications WHERE message = '" + message + "'"), IsEmpty());

        // With the cached context dropped, the next sync has to find the date in what was stored.
        LFDataObjectManagedContextManager::clearCachedContextForEvent(oid);
        minutesPass(1);
        EXPECT_EQ(sync(), since);
        EXPECT_EQ(column("SELECT oid FROM notifications WHERE message = '" + message + "'"), QStringList{unread});
    }
}

TEST_F(NotificationSync, SubscriptionFollowsInstallationUserAndRemoval) {
    const LogRecorder log;
    notifications().post(kKVQDownloadFinished, {{"event", event}});
    ASSERT_TRUE(waitUntil([&] { return storedToken() == token; }));
    EXPECT_TRUE(log.contains("Notification registration succesful, registered with device token: " + token));
    EXPECT_EQ(subscription(token), Value(Value::Object{{"platform", "apple"}, {"ident", sample::kAttendee}}));

    helper.updateSubscriptionToEvent(oid, sample::kPatron);
    ASSERT_TRUE(waitUntil([&] { return subscription(token)["ident"] == sample::kPatron; }));
    EXPECT_TRUE(waitUntil(
        [&] { return log.contains("Notification update successful.  Registered with device token: " + token); }));
    helper.unsubscribeToEvent(oid);
    ASSERT_TRUE(waitUntil([&] { return !storedToken(); }));
    EXPECT_TRUE(log.contains("Notification unregistration succesful, registered with device token: " + token));
    EXPECT_TRUE(subscription(token).isNull());

    services.clearRequests();
    helper.setNotificationsDeviceToken(token.chopped(1));
    helper.subscribeToEvent(oid, {});
    helper.setNotificationsDeviceToken({});
    helper.subscribeToEvent(oid, {});
    ASSERT_TRUE(waitUntil([&] { return storedToken().has_value(); }));
    EXPECT_EQ(subscription(LFWebServices::clientDeviceUDID())["platform"], "generic");
    // Of the two subscribeToEvent calls, one with a token a character short and one with none, a
    // single request comes out, and the subscription stands under the device's UDID as generic.
    EXPECT_EQ(services.requests().size(), 1);
}

} // namespace
} // namespace qh::test
