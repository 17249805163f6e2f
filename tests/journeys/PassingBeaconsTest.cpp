/*
 * Walks an attendee past scripted beacons and compares where the greetings appear. Each call of
 * sight() hands one reading to the room's beacon kit, and the application state decides between a
 * banner and the desktop notifier, whose place RecordingDesktop takes before the event starts. The
 * distances are in metres.
 */
#include "support/app/AppTest.h"

#include "platform/ApplicationState.h"
#include "platform/LocalNotifications.h"
#include "platform/Port.h"
#include "support/nearby/BluetoothRoom.h"

namespace qh::test {
namespace {

const QUuid kVenueBeacons("F7826DA6-4FA2-4E98-8024-BC5B71E0893E");

struct RecordingDesktop final : DesktopNotifier {
    void show(const LocalNotification &notification, Job, Job) override { shown.append(notification.alertBody); }
    QStringList shown;
};

class PassingBeacons : public AppTest {
protected:
    void sight(int major, int minor, double metres) {
        room.beacons->sight({ScriptedBeaconKit::beaconAt(kVenueBeacons, major, minor, metres)});
    }

    BluetoothRoom room;
};

// The venue's beacons greet an attendee once each: on screen while the guide is open, on the desktop otherwise.
TEST_F(PassingBeacons, TheVenueGreetsOnceAtEachSpotAndTheGreetingOpensItsPage) {
    auto &desktop = installPort<DesktopNotifier, RecordingDesktop>();
    startInSampleEvent();
    EXPECT_EQ(promptTexts().value(0), "This event uses location-based features");
    saveScreenshot(u"beacons-prompt"_s);
    answer("Got It");
    // Readings are sent only once the app ranges the venue's region, which follows the answer to
    // the prompt.
    ASSERT_TRUE(waitUntil([&] { return room.beacons->rangedRegions().contains(uuidString(kVenueBeacons)); }));

    // Two readings of one beacon, 3 metres and then 0.8, act out walking up to it.
    sight(1, 1, 3.0);
    sight(1, 1, 0.8);
    EXPECT_TRUE(sees("You’re here! Visit page for more info."));
    EXPECT_TRUE(sees("Welcome to the Conference"));
    saveScreenshot(u"beacons-banner"_s);
    tap("You’re here! Visit page for more info.");
    EXPECT_TRUE(seesTextContaining("How to get the most out of"));

    setApplicationState(ApplicationState::Background);
    sight(2, 1, 2.0);
    sight(3, 1, 2.0); // the coffee bar says nothing while the app is away
    ASSERT_TRUE(waitUntil([&] { return !desktop.shown.isEmpty(); }));
    setApplicationState(ApplicationState::Active);
    sight(1, 1, 2.0);
    sight(1, 1, 0.5);
    // Gives a second greeting time to appear, since its absence would otherwise be checked too
    // soon.
    settle();
    EXPECT_EQ(desktop.shown.size(), 1);
    EXPECT_TRUE(doesNotSee("You’re here! Visit page for more info.")) << "the doors greet only once";
}

} // namespace
} // namespace qh::test
