/*
 * Exercises the debug cells that reach beyond the screen: the beacon search, broadcasting and
 * scanning over a simulated Bluetooth room, mock leads and the game's reset. The room, the clock
 * or the event is set up before the cell that uses it is shown. Results are taken from labels and
 * prompts where the cell has them, and otherwise from the log or from what the local service
 * received.
 */
#include "database/KVQDatabase.h"
#include "database/stores/Lead.h"
#include "features/debug/KVQDebugAdditionCells.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Switch.h"
#include "nearby/beacons/KVQBeaconTriggersManager.h"
#include "platform/Home.h"
#include "support/foundation/FeatureFlags.h"
#include "support/game/GameEvent.h"
#include "support/kit/ScreenTest.h"
#include "support/nearby/BluetoothRoom.h"
#include "support/platform/FakeClock.h"
#include "support/platform/Recorders.h"

namespace qh::test {
namespace {

using DebugDevices = ScreenTest;

TEST_F(DebugDevices, TheBeaconSearchButtonStartsTheSearchOfTheTriggers) {
    // The flag and the room are set before the cell is made, so it finds both from the start.
    setFeatureFlag("Beacon Triggers", true);
    BluetoothRoom room;
    showView(new KVQDebugBluetoothCell);
    EXPECT_TRUE(sees("Beacon Search Status: Not Searching"));
    tap("beachSearchButton");
    EXPECT_TRUE(sees("Beacon Search Status: Searching"));
    EXPECT_TRUE(KVQBeaconTriggersManager::sharedInstance()->isSearching());
    // The button is switched off while the search runs, so it can't be started a second time.
    EXPECT_FALSE(find<Button>("beachSearchButton")->isEnabled());
}

TEST_F(DebugDevices, TwoPhonesFindEachOthersTestValues) {
    FakeClock clock;
    BluetoothRoom room;
    auto *broadcaster = new KVQDebugBluetoothCell;
    auto *scanner = new KVQDebugBluetoothCell;
    // Both cells contain switches with the same object names, so each switch is looked up within
    // its own cell and not on the whole screen.
    broadcaster->setObjectName("broadcaster");
    scanner->setObjectName("scanner");
    auto *phones = new View;
    qh::column({broadcaster, scanner}).into(phones);
    showView(phones);
    tap(broadcaster->findChild<QWidget *>("broadcastSwitch"));
    EXPECT_TRUE(broadcaster->findChild<Switch *>("broadcastSwitch")->isOn());

    // The scanner reports what it finds in the log, so the recorder has to be there before the
    // scan begins.
    const LogRecorder log;
    tap(scanner->findChild<QWidget *>("scanSwitch"));
    EXPECT_TRUE(scanner->findChild<Switch *>("scanSwitch")->isOn());
    settle();
    // Moves the fake clock on by 20 seconds, so the test needn't wait that long for the scan.
    clock.advance(20s);
    EXPECT_TRUE(waitUntil([&] { return log.contains("Event OID: g4IOT0chLo"); }));
    EXPECT_TRUE(log.contains("Attendee OID: 527d36298822e874b9000004"));

    tap(broadcaster->findChild<QWidget *>("broadcastSwitch"));
    EXPECT_FALSE(broadcaster->findChild<Switch *>("broadcastSwitch")->isOn());
}

TEST_F(DebugDevices, MockLeadsReachTheExhibitorsLeadService) {
    GameEvent event;
    // Nobody is signed in yet, so the first tap may only explain itself. The same cell works after
    // the sign-in without being made anew.
    showView(new KVQDebugMockDataCell);
    tap("Generate Leads");
    EXPECT_TRUE(promptTexts().contains("You must log in to an event to Generate Leads"));
    answer("Oh");

    event.signIn(sample::kPatron);
    tap("Generate Leads");
    ASSERT_TRUE(waitForCount([&] { return event.services.leadCount(); }, 1000));
    QStringList scans;
    for (const Value &lead : event.services.leads())
        scans.append(lead["raw_data"].toText());
    // The thousand leads are numbered from 0, so the first and the last are 0 and 999.
    EXPECT_TRUE(scans.contains("random result 0"));
    EXPECT_TRUE(scans.contains("random result 999"));
}

TEST_F(DebugDevices, MockLeadsThatCannotBeStoredAreReported) {
    GameEvent event;
    event.signIn(sample::kPatron);
    showView(new KVQDebugMockDataCell);
    // Another writer holds the lead store.
    ASSERT_EQ(Lead::store().countOfItems<Lead>(), 0);
    KVQDatabase writer(Home::documentsFolder() + "/LeadGenerationManager.sqlite");
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the
    // cell's leads can't be saved while this transaction is open.
    ASSERT_TRUE(writer.open() && writer.executeUpdate("BEGIN IMMEDIATE"));
    const LogRecorder log;
    tap("Generate Leads");
    EXPECT_TRUE(waitUntil([&] { return log.contains("generateLeadsTapped returned Core Data error: "); }))
        << log.text().toStdString();
    writer.executeUpdate("ROLLBACK");
}

TEST_F(DebugDevices, TheGameResetSaysWhetherThePlayerWasReset) {
    GameEvent event;
    event.signIn();
    showView(new KVQDebugGameCollectionViewCell);
    tap("resetPlayerButton");
    EXPECT_TRUE(promptTexts().contains("Yay!  Player was reset."));
    answer("Ok");

    // The failure is set to last, so a repeated request can't succeed after all and turn the
    // message into the good one.
    event.services.fail({.path = u"/actions"_s, .method = u"DELETE"_s, .times = LocalServices::kAlways});
    tap("resetPlayerButton");
    EXPECT_TRUE(promptTexts().contains("Ooops something bad happened and player wasn't reset."));
}

} // namespace
} // namespace qh::test
