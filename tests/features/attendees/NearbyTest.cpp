/*
 * Checks how Bluetooth sightings become a list of nearby attendees, from signal strength to range,
 * through the model, up to the overlay and the whole screen. The model tests feed sightings
 * through stub presence stores, while the screen tests drive a simulated radio and the shared
 * networking service. In both, a sighting is matched by oid against the four attendees the fixture
 * inserts. Screen tests report a radio state after the screen is up, because it shows no overlay
 * until Bluetooth has been read.
 */
#include "features/attendees/center/KVQAttendeeCenterViewController.h"
#include "features/attendees/nearby/KVQAttendeeNearbyViewController.h"

#include "foundation/texts/QuillhavenStrings.h"

#include "kit/Animation.h"
#include "kit/controls/Button.h"
#include "kit/controls/SegmentedControl.h"
#include "nearby/presence/KVQSmartNetworkingService.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/nearby/BluetoothRoom.h"
#include "support/platform/FakeClock.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTest>

namespace qh::test {
namespace {

using RangePosition = KVQDateHelper::RangePosition;

const QString kBea = u"64b7e0c1a2f34d5e6f708192"_s;
const QString kCai = u"64b7e0c1a2f34d5e6f708193"_s;
const QString kdan = u"64b7e0c1a2f34d5e6f708194"_s;
const QString kEve = u"64b7e0c1a2f34d5e6f708195"_s;
// Has no row in the attendees table. It serves as a sighting that must not be listed, and as the
// signed-in user in the service tests.
const QString kStranger = u"64b7e0c1a2f34d5e6f708196"_s;

/// Sightings as a presence store hands them out.
struct GivenPresence : KVQPresence {
    // Updates are dropped and the date arguments of the range query are ignored: a test fills
    // `records` directly, and each read returns exactly that.
    void updateWithPresenceObjects(const Value::Array &) override {}
    Value::Array presenceObjects() override { return records; }
    Value::Array mostRecentPresenceObjects() override { return records; }
    std::optional<Value::Array> presenceObjectsBetweenDate(const QDateTime &, const QDateTime &) override {
        return records;
    }
    QDateTime lastUpdate() override { return {}; }
    void registerUpdatesNotificationReceiver(const QObject *, NotificationCenter::Observer) override {}
    void unregisterUpdatesNotificationReceiver(const QObject *) override {}
    Value::Array records;
};

/// A store whose reading ends only once it is let go.
struct HeldPresence final : GivenPresence {
    Value::Array mostRecentPresenceObjects() override {
        // Blocks the reading thread until a permit is released. The test can go on only because
        // the model does not read on the test's own thread.
        letGo.acquire();
        return records;
    }
    QSemaphore letGo;
};

class Nearby : public NavigationTest {
protected:
    Nearby() {
        // The lowercase "dan" sorts after "Eve" when capitals come first; an order that ignored
        // case would put him between Cai and Eve.
        test.insert("attendees", {"oid", "first_name", "last_name", "job_title"},
                    {{kBea, "Bea", "Lindqvist", "Robotics lead"},
                     {kCai, "Cai", "Okafor", "Data engineer"},
                     {kdan, "dan", "Abara", "Founder"},
                     {kEve, "Eve", "Marsh", "Product designer"}});
    }

    // Builds one sighting in the nested form the service's store accepts: signal strength beside a
    // services object, which holds the broadcast with both oids as UTF-8 bytes, not text.
    static Value device(const QString &userOid, const QString &eventOid, double rssi) {
        return Value::Object{
            {kBTDeviceRSSIKey, rssi},
            {kBTDeviceServicesKey,
             Value::Object{{kSmartNetworkingBroadcastUUIDString,
                            Value::Object{{kSmartNetworkingBroadcastAttendeeUUIDString, userOid.toUtf8()},
                                          {kSmartNetworkingBroadcastEventUUIDString, eventOid.toUtf8()}}}}}};
    }

    // Declared first, so the fake time is in force before the room and the event are built and is
    // the last of the three to go.
    FakeClock clock{instant("2016-05-02T17:00:00Z")};
    BluetoothRoom room;
    TestEvent test{{{"oid", "mq7rkd2vxp"}, {"features", "proximity"}}};
};

TEST_F(Nearby, ASignalGivesItsRange) {
    // The pairs sit on both sides of each boundary: -54 is still range 1 and -55 is 2, -69 is
    // still 2 and -70 is 3. A positive 127 must also give 3, although a bare "stronger than -55"
    // comparison would call it nearest.
    for (const auto &[rssi, range] : {std::pair(-40.0, 1u), std::pair(-54.0, 1u), std::pair(-55.0, 2u),
                                      std::pair(-69.0, 2u), std::pair(-70.0, 3u), std::pair(127.0, 3u)})
        EXPECT_EQ(KVQAttendeeNearbyModel::attendeeRangeForProximity(rssi), range) << rssi;
}

TEST_F(Nearby, TheModelListsTheEventsKnownAttendeesByRangeThenName) {
    auto presence = std::make_shared<GivenPresence>();
    // Bea appears twice: -69 at this event gives range 2, while -30 at another event would give 1
    // if events were not compared. The stranger's -40 would likewise head the list if unknown oids
    // were kept. Cai, Eve and dan all fall in range 3, so their order rests on the name alone.
    for (const auto &[oid, event, rssi] :
         {std::tuple(kEve, test.oid, -70.0), std::tuple(kBea, test.oid, -69.0), std::tuple(kCai, test.oid, 127.0),
          std::tuple(kdan, test.oid, -75.0), std::tuple(kStranger, test.oid, -40.0),
          std::tuple(kBea, u"zq4bw8ncy3"_s, -30.0)})
        presence->records.append(dictionaryWithAttendeeOid(oid, event, rssi));

    TableView table;
    KVQAttendeeNearbyModel model(table);
    // Before the first load there is no list at all, which differs from an empty one. The
    // dereference below is valid only after the load has ended.
    EXPECT_FALSE(model.attendees());
    bool loaded = false;
    model.loadWithPresence(presence, [&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    QStringList rows;
    for (const auto &item : *model.attendees())
        rows.append(u"%1 %2"_s.arg(item->attendeeRange).arg(item->displayName()));
    EXPECT_EQ(rows, (QStringList{"2 Bea Lindqvist", "3 Cai Okafor", "3 Eve Marsh", "3 dan Abara"}))
        << "capitals first; strangers and other events left out";
}

TEST_F(Nearby, AnOlderReadingThatEndsAfterANewerOneLeavesTheNewerOne) {
    auto older = std::make_shared<HeldPresence>();
    older->records.append(dictionaryWithAttendeeOid(kEve, test.oid, -50.0));
    auto newer = std::make_shared<GivenPresence>();
    newer->records.append(dictionaryWithAttendeeOid(kBea, test.oid, -50.0));
    // Covers an early return from a failed assertion, which would otherwise leave the reader
    // blocked on the semaphore. On the normal path it merely adds a second permit that nothing
    // takes.
    const auto letGo = qScopeGuard([&] { older->letGo.release(); });

    TableView table;
    KVQAttendeeNearbyModel model(table);
    bool olderEnded = false;
    bool newerEnded = false;
    // The older load starts first but stays blocked in its read, so the newer one finishes before
    // it. Releasing the older afterwards gives it the chance to overwrite the list with Eve, which
    // the last check rules out. Its completion callback must run all the same, or a caller waiting
    // on it would hang.
    model.loadWithPresence(older, [&] { olderEnded = true; });
    model.loadWithPresence(newer, [&] { newerEnded = true; });
    ASSERT_TRUE(waitUntil([&] { return newerEnded; }));
    older->letGo.release();
    ASSERT_TRUE(waitUntil([&] { return olderEnded; })) << "a dropped load still ends";
    QStringList names;
    for (const auto &item : *model.attendees())
        names.append(item->displayName());
    EXPECT_EQ(names, QStringList{"Bea Lindqvist"});
}

TEST_F(Nearby, TheOverlaySaysWhatKeepsTheListAwayWithTheButtonsThatHelp) {
    // Before the event the text stays the same and just the buttons vary. After it no button is
    // offered, even with Bluetooth off and no membership, since neither step would help any more.
    // Within it both text and buttons depend on what is lacking.
    const struct {
        RangePosition range;
        bool bluetooth, member;
        QString text;
        QStringList buttons;
    } cases[] = {
        {RangePosition::Before,
         false,
         false,
         QuillhavenStrings::AttendeeOverlayFeatureForLiveEventsOnly(),
         {"Join the Attendee List", "Enable Bluetooth"}},
        {RangePosition::Before, true, true, QuillhavenStrings::AttendeeOverlayFeatureForLiveEventsOnly(), {}},
        {RangePosition::After, false, false, QuillhavenStrings::AttendeeOverlayNoOtherBluetoothDevicesNearby(), {}},
        {RangePosition::Within, true, true, QuillhavenStrings::AttendeeOverlaySeeNearbyAttendeesBluetoothEnabled(), {}},
        {RangePosition::Within,
         false,
         true,
         QuillhavenStrings::AttendeeOverlaySeeNearbyAttendeesBluetoothEnabled(),
         {"Enable Bluetooth"}},
        {RangePosition::Within,
         true,
         false,
         QuillhavenStrings::AttendeeOverlaySeeNearbyAttendeesMustBeOnAttendeeList(),
         {"Join the Attendee List"}},
        {RangePosition::Within,
         false,
         false,
         QuillhavenStrings::AttendeeOverlaySeeNearbyAttendeesBluetoothEnabledAndMustBeOnAttendeeList(),
         {"Join the Attendee List", "Enable Bluetooth"}},
    };
    for (const auto &[range, bluetooth, member, text, buttons] : cases) {
        // The first argument decides whether there is an overlay at all: with 0 each row of the
        // table gets one, with 1 the last check gets null. The caller owns the returned view,
        // hence the unique_ptr.
        const std::unique_ptr<KVQAttendeeOverlayView> overlay(
            KVQAttendeeOverlayView::overlayForScreen(0, range, bluetooth, member));
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->message(), text);
        QStringList titles;
        for (const Button *button : overlay->buttons())
            titles.append(button->text());
        // Comparing whole lists checks the order too: joining stands before enabling Bluetooth
        // when both are offered. The two accessors below must be null exactly when their button is
        // absent.
        EXPECT_EQ(titles, buttons) << int(range) << bluetooth << member;
        EXPECT_EQ(bool(overlay->joinAttendeeListButton()), buttons.contains("Join the Attendee List"));
        EXPECT_EQ(bool(overlay->enableBluetoothButton()), buttons.contains("Enable Bluetooth"));
    }
    EXPECT_FALSE(KVQAttendeeOverlayView::overlayForScreen(1, RangePosition::Within, true, true));
}

TEST_F(Nearby, BeforeTheEventANonMemberWithBluetoothOffIsAskedToJoinAndSwitchItOn) {
    room.setState(RadioState::PoweredOff);
    // Four days before the fixture's usual time, which puts the screen in the state before the
    // event.
    clock.setNow(instant("2016-04-28T17:00:00Z"));
    push(std::make_shared<KVQAttendeeNearbyViewController>());
    // Repeated after the push so that the screen itself receives a reading; the earlier call
    // merely set the starting state.
    room.setState(RadioState::PoweredOff);
    EXPECT_TRUE(seesTextContaining("This feature only works while your event is live."));
    EXPECT_TRUE(sees("Join the Attendee List"));
    EXPECT_TRUE(sees("Enable Bluetooth"));
    saveScreenshot(u"nearby-before-the-event"_s);

    // The radio is switched on through `room.air` here, and the button is then tapped. Bluetooth's
    // button must go while the join button stays, as the user is still not a member.
    room.air->setState(RadioState::PoweredOn);
    tap("Enable Bluetooth");
    EXPECT_TRUE(doesNotSee("Enable Bluetooth")) << "the screen follows the new reading";
    EXPECT_TRUE(sees("Join the Attendee List"));
}

TEST_F(Nearby, OnATabletTheOverlayTakesNineTenthsOfTheWidth) {
    useTablet();
    room.setState(RadioState::PoweredOff);
    const auto screen = std::make_shared<KVQAttendeeNearbyViewController>();
    push(screen);
    room.setState(RadioState::PoweredOff);
    ASSERT_TRUE(seesTextContaining("Bluetooth"));
    settle();
    ASSERT_TRUE(screen->overlay());
    // Multiplying before dividing keeps the integer arithmetic exact to the pixel: a width of 768
    // gives 6912 / 10 = 691.
    EXPECT_EQ(screen->overlay()->width(), screen->view()->width() * 9 / 10);
    // One pixel is allowed because QRect::center rounds down. A 691 wide overlay in a 768 wide
    // view leaves 77 pixels, which cannot be split evenly.
    EXPECT_LE(std::abs(screen->overlay()->geometry().center().x() - screen->view()->rect().center().x()), 1);
    saveScreenshot(u"nearby-overlay-tablet"_s);
}

// The service is started here as the debug screen starts it, its switch being off.
TEST_F(Nearby, DuringTheEventTheAttendeesSeenNearbyAreListedNearestFirst) {
    test.signIn({{"oid", kStranger}});
    // The service has no presence store until it is started, so `presence()` must be fetched after
    // this call.
    KVQSmartNetworkingService::sharedInstance().start();
    const auto presence = KVQSmartNetworkingService::sharedInstance().presence();
    ASSERT_TRUE(presence);

    // The attendee centre gets its nearby screen through this port, so the port is installed
    // before the route with `fragment=nearby` is opened.
    struct NearbyScreen final : NearbyAttendeesScreen {
        ViewControllerPtr makeNearbyScreen() override { return std::make_shared<KVQAttendeeNearbyViewController>(); }
    };
    installPort<NearbyAttendeesScreen, NearbyScreen>();
    routes().from("kv://attendees").toViewController<KVQAttendeeCenterViewController>();
    open("kv://attendees?fragment=nearby");
    room.setState(RadioState::PoweredOn);
    EXPECT_TRUE(seesTextContaining("For this feature to work, please be sure you have Bluetooth enabled."))
        << "nobody found yet";
    saveScreenshot(u"nearby-nobody-yet"_s);

    runOnWorker([&] {
        // Sightings arrive in the order Eve, Bea, Cai, dan. By range they become Bea 1 (-50), Cai
        // 2 (-61), dan 2 (-58) and Eve 3 (-72). Cai precedes dan although dan's signal is
        // stronger, because within a range the name decides and not the strength.
        presence->updateWithPresenceObjects({device(kEve, test.oid, -72), device(kBea, test.oid, -50),
                                             device(kCai, test.oid, -61), device(kdan, test.oid, -58)});
    });
    EXPECT_TRUE(sees("Bea Lindqvist"));
    EXPECT_TRUE(doesNotSee(QuillhavenStrings::AttendeeOverlaySeeNearbyAttendeesBluetoothEnabled()));
    QStringList marks;
    for (const KVQAttendeeListCell *cell : findAll<KVQAttendeeListCell>())
        marks.append(u"%1 %2"_s.arg(cell->attendeeRange()).arg(cell->displayNameLabel()->text()));
    EXPECT_EQ(marks, (QStringList{"1 Bea Lindqvist", "2 Cai Okafor", "2 dan Abara", "3 Eve Marsh"}));
    saveScreenshot(u"nearby-list"_s);

    tap("Cai Okafor");
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=attendees&oid=" + kCai);

    // The other segment comes in under a picture of this one, which fades away.
    Animation::setEnabled(true);
    // Finds the fading picture by its look: a label whose pixmap is wider than half the window.
    // Smaller images such as icons in labels do not count.
    const auto covers = [this] {
        QList<QLabel *> found;
        for (QLabel *label : findAll<QLabel>())
            if (!label->pixmap().isNull() && label->pixmap().width() > window().width() / 2)
                found.append(label);
        return found;
    };
    const QList<SegmentedControl *> segments = findAll<SegmentedControl>();
    ASSERT_EQ(segments.size(), 1);
    // The list's half, pressed without waiting, to see the dissolve begin.
    SegmentedControl *control = segments.first();
    // A quarter of the width lies inside the left of two segments: 75 in a control 300 wide. The
    // click goes to the native window, so the point must first be mapped from the control to the
    // window.
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {},
                      control->mapTo(&window(), QPoint(control->width() / 4, control->height() / 2)));
    // Checked straight after the click, without waiting, since the picture goes away by itself
    // once the fade ends.
    ASSERT_EQ(covers().size(), 1);
    saveScreenshot(u"nearby-dissolving-to-the-list"_s);
    EXPECT_TRUE(waitUntil([&] { return covers().isEmpty(); }));
}

TEST_F(Nearby, TheScreenWaitsForBluetoothAndHearsAServiceStartedAfterIt) {
    test.signIn({{"oid", kStranger}});
    // The service is a shared instance, so this makes sure no earlier start is still in effect;
    // otherwise the late start below would prove nothing.
    ASSERT_FALSE(KVQSmartNetworkingService::sharedInstance().presence());
    const auto screen = std::make_shared<KVQAttendeeNearbyViewController>();
    push(screen);
    settle();
    EXPECT_FALSE(screen->overlay()) << "nothing is said before Bluetooth is read";
    EXPECT_TRUE(screen->tableView()->isVisible());

    room.setState(RadioState::PoweredOn);
    EXPECT_TRUE(seesTextContaining("For this feature to work, please be sure you have Bluetooth enabled."));
    // Started after the screen is already showing, the reverse of the test above. The screen has
    // to pick up the new store by itself, as nothing reopens or reloads it before Bea is expected.
    KVQSmartNetworkingService::sharedInstance().start();
    const auto presence = KVQSmartNetworkingService::sharedInstance().presence();
    ASSERT_TRUE(presence);
    runOnWorker([&] { presence->updateWithPresenceObjects({device(kBea, test.oid, -50)}); });
    EXPECT_TRUE(sees("Bea Lindqvist"));
}

} // namespace
} // namespace qh::test
