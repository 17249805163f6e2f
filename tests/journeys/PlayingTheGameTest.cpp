#include "app/Quillhaven.h"
#include "support/app/AppTest.h"

namespace qh::test {

using PlayingTheGame = DeviceJourney;

TEST_P(PlayingTheGame, TheGuideWaitsForTheGameAndAFirstLookAtTheScheduleIsAnnouncedAndSent) {
    start();
    services.stall({.path = u"/games/northlight/settings"_s});
    tap(services.eventRecord().value("name").toText());
    ASSERT_TRUE(waitUntil([&] { return !services.requests(u"/settings"_s).isEmpty(); }));
    settle();
    EXPECT_FALSE(Quillhaven::sharedInstance().eventBackgroundManager()->isRunning())
        << "the guide opened before the game's settings came";
    services.release();
    waitForGuide();

    ASSERT_TRUE(open("kv://activities"));
    ASSERT_TRUE(sees("Programme scout"));
    EXPECT_TRUE(sees("+10"));
    picture("achievement-banner");
    const auto sentTheView = [&] {
        for (const LocalServices::Request &request : services.requests(u"/actions"_s)) {
            for (const Value &action : request.body["player_actions"].toArray()) {
                if (action["trigger_name"] == Value("VIEW_SCHEDULE"))
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(sentTheView));
}

INSTANTIATE_TEST_SUITE_P(On, PlayingTheGame, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
