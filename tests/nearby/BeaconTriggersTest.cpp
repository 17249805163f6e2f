/*
 * Takes a beacon trigger from its database row to the banner, notification or route that the user
 * meets. The fixture stores one trigger, open from 8 to 18 o'clock, and sets the clock within
 * those hours. Ranging starts only after the event's prompt has been answered, so most flows begin
 * with startRanging() and then call sight(). What the manager shows or opens lands in one
 * RecordedScreens, where tests can also play the user's taps. The matching of hours, distances and
 * URLs is checked by direct calls, without ranging.
 */
#include "nearby/beacons/KVQBeaconTriggersManager.h"

#include "events/services/KVQReminderManager.h"
#include "foundation/strings/Strings.h"
#include "model/schedule/Activity.h"
#include "platform/ApplicationState.h"
#include "platform/LocalNotifications.h"
#include "support/model/TestEvent.h"
#include "support/nearby/BluetoothRoom.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Wait.h"
#include "sync/ScreenPorts.h"
#include "telemetry/KVQMetricsManager.h"

#include <gtest/gtest.h>

namespace qh::test {
namespace {

const QUuid kHallBeacons("B9407F30-F5F8-466E-AFF9-25556B57FE6D");
const QUuid kOtherBeacons("E2C56DB5-DFFB-48D2-B060-D0F5A71096E0");

struct Banner {
    QString title;
    QString text;
    bool isOneLongString;
    // Running it plays the user's tap on the banner.
    Job tapped;
};

// Kept apart from the port class, because three ports are installed as separate objects and all
// have to write to the same record.
struct RecordedScreens {
    void showBanner(const QString &title, const QString &text, bool isOneLongString, Job tapped) {
        banners.append({title, text, isOneLongString, std::move(tapped)});
    }
    void launchEventAndOpen(const std::shared_ptr<Event> &event, const QString &url) {
        launched.append({lf_coalesceString(event->oid), url});
    }
    void openUrl(const QString &url) { opened.append(url); }
    void presentAlert(const AlertDescription &alert, Job completion) {
        alerts.append(alert);
        // The completion is stored and not run, so the prompt counts as unanswered until a test
        // calls it.
        dismissals.append(std::move(completion));
    }

    QList<Banner> banners;
    QList<std::pair<QString, QString>> launched;
    QStringList opened;
    QList<AlertDescription> alerts;
    QList<Job> dismissals;
};

class BeaconTriggers : public testing::Test {
protected:
    BeaconTriggers() {
        installPort<BeaconMessages, Shared>(screens);
        installPort<RouteOpener, Shared>(screens);
        installPort<AlertPresenter, Shared>(screens);
        test.add<Activity>({{"oid", "a1"}, {"name", "Opening Keynote"}});
        // This row fits beacon 1/2 up to moderate distance, and its url names the activity added
        // above, whose name becomes the title of the banner.
        test.insert("beacon_triggers",
                    {"oid", "beacon_id_uuid", "beacon_id_major", "beacon_id_minor", "proximity", "notify_when",
                     "start_at", "end_at", "url"},
                    {{"t1", uuidString(kHallBeacons), 1, 2, "moderate", "always", "2016-05-02T08:00:00Z",
                      "2016-05-02T18:00:00Z", "kv://detail/?tableName=activities&oid=a1"}});
    }

    /// Answers the event's prompt and waits until the beacons are ranged.
    void startRanging() {
        KVQBeaconTriggersManager &manager = *KVQBeaconTriggersManager::sharedInstance();
        // A failed ASSERT leaves only this helper and not the test that called it.
        ASSERT_TRUE(manager.canSearchForEvent(test.event));
        manager.beginSearchingForEvent(test.event);
        drainMainQueue();
        ASSERT_EQ(screens->alerts.size(), 1);
        // Answers the prompt. Taking the completion out of the list before calling it ensures that
        // it cannot be run twice.
        screens->dismissals.takeFirst()();
        ASSERT_TRUE(waitUntil([&] { return room.beacons->rangedRegions().contains(uuidString(kHallBeacons)); }));
    }

    /// Sights the beacon and waits until the sighting has been dealt with.
    void sight(const QUuid &uuid, int major, int minor, double metres) {
        room.beacons->sight({ScriptedBeaconKit::beaconAt(uuid, major, minor, metres)});
        drainMainQueue();
        KVQBeaconManager::sharedInstance().sync([] {});
        drainMainQueue();
    }

    // Passes each call on to the shared record and keeps nothing itself, so tests can read the
    // record without reaching into the installed ports.
    struct Shared final : BeaconMessages, RouteOpener, AlertPresenter {
        explicit Shared(std::shared_ptr<RecordedScreens> screens) : screens(std::move(screens)) {}
        void showBanner(const QString &title, const QString &text, bool isOneLongString, Job tapped) override {
            screens->showBanner(title, text, isOneLongString, std::move(tapped));
        }
        void launchEventAndOpen(const std::shared_ptr<Event> &event, const QString &url) override {
            screens->launchEventAndOpen(event, url);
        }
        void openUrl(const QString &url) override { screens->openUrl(url); }
        void presentAlert(const AlertDescription &alert, Job completion) override {
            screens->presentAlert(alert, std::move(completion));
        }
        std::shared_ptr<RecordedScreens> screens;
    };

    // Members are made in this order, so the fake time is already in force when the room and the
    // event are set up. All of them exist before the constructor's body uses them.
    FakeClock clock{instant("2016-05-02T17:00:00Z")};
    BluetoothRoom room;
    TestEvent test{{{"features", "beacon_triggers"}}};
    std::shared_ptr<RecordedScreens> screens = std::make_shared<RecordedScreens>();
};

TEST_F(BeaconTriggers, AnsweredPromptLetsATriggerShowItsBannerOnceAndItsTapOpensTheRoute) {
    startRanging();
    EXPECT_EQ(screens->alerts[0].title, "This event uses location-based features");
    EXPECT_EQ(screens->alerts[0].buttons.value(0).title, "Got It");

    sight(kHallBeacons, 1, 2, 5.0);
    EXPECT_TRUE(screens->banners.isEmpty()) << "5 m is farther than moderate";

    // At 2 m the beacon is in the moderate class, and the clock is within the trigger's hours, so
    // the trigger fires.
    sight(kHallBeacons, 1, 2, 2.0);
    ASSERT_EQ(screens->banners.size(), 1);
    EXPECT_EQ(screens->banners[0].title, "Opening Keynote");
    EXPECT_EQ(screens->banners[0].text, "You’re here! Visit page for more info.");
    screens->banners[0].tapped();
    EXPECT_EQ(screens->opened, QStringList{"kv://detail/?tableName=activities&oid=a1"});

    // Near and then moderate again: both sightings would fit the trigger, but its encounter is
    // already stored and holds it back.
    sight(kHallBeacons, 1, 2, 0.5);
    sight(kHallBeacons, 1, 2, 2.5);
    EXPECT_EQ(screens->banners.size(), 1) << "a trigger fires once per event";
    const auto encounter =
        KVQBeaconTriggersManager::sharedInstance()->beaconTriggerEncounters().findBeaconTriggerEncounterForEventOid(
            test.oid, u"t1"_s);
    ASSERT_TRUE(encounter);
    EXPECT_EQ(encounter->beaconUUID, uuidString(kHallBeacons));
    EXPECT_EQ(encounter->proximity, "moderate");

    // Starting the search again finds that the prompt has been answered, so the count of alerts
    // stays at one.
    KVQBeaconTriggersManager::sharedInstance()->beginSearchingForEvent(test.event);
    drainMainQueue();
    EXPECT_EQ(screens->alerts.size(), 1) << "the prompt shows once per event";
}

TEST_F(BeaconTriggers, InTheBackgroundATriggerBecomesANotificationThatNamesItsRoute) {
    startRanging();
    // Set only after ranging has begun, since the prompt must first be answered in the foreground.
    setApplicationState(ApplicationState::Background);
    sight(kHallBeacons, 1, 2, 1.0);
    EXPECT_TRUE(screens->banners.isEmpty());
    const QList<LocalNotification> scheduled = localNotifications().scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1);
    EXPECT_EQ(scheduled[0].alertBody, "Opening Keynote");
    // The notification carries both the route and the oid of its event, so that a later tap can
    // tell where to go even if another event is open by then.
    EXPECT_EQ(scheduled[0].userInfo.value(kNotificationBeaconUrlKey).asText(),
              "kv://detail/?tableName=activities&oid=a1");
    EXPECT_EQ(scheduled[0].userInfo.value(kNotificationEventOidKey).asText(), test.oid);
}

TEST_F(BeaconTriggers, TheBannerOfAnEventThatIsNotOpenOpensThatEventFirst) {
    startRanging();
    // Making a second TestEvent opens it, so the trigger's event is no longer the selected one,
    // though it is still being searched for.
    const TestEvent other({{"oid", "zq4bw8ncy3"}});
    sight(kHallBeacons, 1, 2, 1.0);
    ASSERT_EQ(screens->banners.size(), 1);
    screens->banners[0].tapped();
    // The tap goes to launchEventAndOpen alone; opening the url directly as well would look for
    // the activity in the wrong event.
    EXPECT_TRUE(screens->opened.isEmpty());
    EXPECT_EQ(screens->launched,
              (QList<std::pair<QString, QString>>{{test.oid, "kv://detail/?tableName=activities&oid=a1"}}));
}

TEST_F(BeaconTriggers, OnlyABeaconOfTheTriggersOwnUuidMatches) {
    const KVQBeaconTriggersManager &manager = *KVQBeaconTriggersManager::sharedInstance();
    // Both beacons have the major and minor numbers of the trigger, so only the UUID can tell them
    // apart.
    for (const auto &[uuid, matches] : {std::pair(kHallBeacons, true), std::pair(kOtherBeacons, false)}) {
        const KVQBeaconPtr beacon = KVQBeacon::beaconWithProximityUUID(uuid, 1, 2);
        // Near lies within the trigger's moderate distance, so proximity does not decide the
        // outcome.
        beacon->beaconProximityWrapper.setBeaconProximity(1);
        EXPECT_EQ(manager.beaconTriggersWithBeacon(*beacon).size(), matches ? 1 : 0) << uuidString(uuid).toStdString();
    }
    EXPECT_EQ(manager.beaconUUIDsToScanFor(), QList<QUuid>{kHallBeacons});
}

TEST_F(BeaconTriggers, ATriggerCountsWithinItsHoursInTheEventsZoneAndUpToItsDistance) {
    BeaconTrigger trigger;
    // The Z is not taken as UTC here: the hours are read as clock time in the event's zone. Los
    // Angeles is 7 hours behind UTC in May, so 08:00 there is 15:00Z, and 18:00 is 01:00Z of the
    // next day. Both ends belong to the span, and one second outside either is too early or too
    // late.
    trigger.startAt = instant("2016-05-02T08:00:00Z");
    trigger.endAt = instant("2016-05-02T18:00:00Z");
    trigger.eventTimeZone = QTimeZone("America/Los_Angeles");
    const KVQBeaconPtr beacon = KVQBeacon::beaconWithProximityUUID(kHallBeacons, 1, 2);
    for (const auto &[time, valid] :
         {std::pair("2016-05-02T15:00:00Z", true), std::pair("2016-05-02T14:59:59Z", false),
          std::pair("2016-05-03T01:00:00Z", true), std::pair("2016-05-03T01:00:01Z", false)})
        EXPECT_EQ(KVQBeaconTriggersManager::beaconTrigger(trigger, instant(time), *beacon), valid) << time;

    // The wanted word is an upper limit on the class, where 1 is near, 2 moderate and 3 far. Class
    // 0 is unknown and does not fit even "far", and a word that is none of the three, such as
    // "close", fits nothing.
    const struct {
        const char *wanted;
        unsigned beaconClass;
        bool valid;
    } proximities[] = {{"near", 1, true}, {"near", 2, false}, {"moderate", 2, true}, {"moderate", 3, false},
                       {"far", 3, true},  {"far", 0, false},  {"close", 1, false}};
    for (const auto &[wanted, beaconClass, valid] : proximities) {
        trigger.proximity = QString(wanted);
        beacon->beaconProximityWrapper.setBeaconProximity(beaconClass);
        EXPECT_EQ(KVQBeaconTriggersManager::beaconTriggerIsValidProximityForBeacon(trigger, *beacon), valid)
            << wanted << " at " << beaconClass;
    }
}

TEST_F(BeaconTriggers, AUrlGivesAMessageOnlyInTheFormsItKnows) {
    test.insert("organizations", {{"oid", "o1"}, {"organization_name", "Harbour Robotics"}});
    // For a detail route the title comes from the database, so a row that is missing or a table
    // other than these two gives no message. A notification needs its message parameter, which is
    // decoded, and has an empty title. A web address serves as its own title, whereas ftp is not
    // accepted.
    const struct {
        const char *url;
        std::optional<BeaconTriggerMessage> message;
    } cases[] = {
        {"kv://detail/?tableName=activities&oid=a1",
         BeaconTriggerMessage{{kBeaconMetricType, kBeaconActivityActionMetric},
                              {kBeaconTitleKey, "Opening Keynote"},
                              {kBeaconMessageKey, "You’re here! Visit page for more info."}}},
        {"kv://detail/?tableName=organizations&oid=o1",
         BeaconTriggerMessage{{kBeaconMetricType, kBeaconOrganizationActionMetric},
                              {kBeaconTitleKey, "Harbour Robotics"},
                              {kBeaconMessageKey, "Check us out!"}}},
        {"kv://beaconNotification?message=Coffee%20is%20served",
         BeaconTriggerMessage{{kBeaconMetricType, kBeaconNotificationActionMetric},
                              {kBeaconTitleKey, ""},
                              {kBeaconMessageKey, "Coffee is served"}}},
        {"https://example.org/map", BeaconTriggerMessage{{kBeaconMetricType, kBeaconURLActionMetric},
                                                         {kBeaconTitleKey, "https://example.org/map"},
                                                         {kBeaconMessageKey, "Tap for more info."}}},
        {"kv://beaconNotification", std::nullopt},
        {"kv://detail/?tableName=activities&oid=missing", std::nullopt},
        {"kv://detail/?tableName=people&oid=p1", std::nullopt},
        {"ftp://example.org", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[url, message] : cases)
        EXPECT_EQ(KVQBeaconTriggersManager::parseBeaconURL(QString(url), test.database), message) << url;
}

class UnsupportedBluetooth : public BeaconTriggers {
protected:
    // Runs after the fixture's constructor, so the radio is already there and is switched to
    // unsupported before a test asks for anything.
    UnsupportedBluetooth() { room.setState(RadioState::Unsupported); }
};

TEST_F(UnsupportedBluetooth, NeitherPromptsNorRanges) {
    KVQBeaconTriggersManager &manager = *KVQBeaconTriggersManager::sharedInstance();
    EXPECT_FALSE(KVQBluetoothCapability::sharedInstance().isBluetoothSupported());
    // The event has the feature and a trigger, so the radio alone is what rules out the search.
    EXPECT_FALSE(manager.canSearchForEvent(test.event));
    EXPECT_FALSE(manager.shouldBeSearching());
    EXPECT_TRUE(room.beacons->rangedRegions().isEmpty());
}

} // namespace
} // namespace qh::test
