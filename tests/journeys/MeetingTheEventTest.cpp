#include "features/maps/KVQMapScrollView.h"
#include "kit/controls/ImageView.h"
#include "support/app/AppTest.h"
#include "sync/accounts/KVQUserHttpClient.h"

namespace qh::test {

/// The people and the games of the sample event, as a newcomer finds them: with taps alone, from the directory on.
class MeetingTheEvent : public DeviceJourney {
protected:
    /// The surveys left open end with the app, which ends their script engines.
    void TearDown() override {
        quit();
        DeviceJourney::TearDown();
    }

    /// A phone's screens from the launcher lie over the guide, whose bar has the menu's button.
    void backToTheGuide() {
        if (!Device::isPhone())
            return;
        for (int screens = 0; screens < 3 && !find("Sidebar Bar Button"); ++screens)
            tap("Back");
        ASSERT_TRUE(sees("Sidebar Bar Button"));
    }

    /// Waits until that plan is drawn with every tile in sight: a drawing asks for the tiles that it lacks, which are
    /// read off the main thread.
    void openFloorPlan(const QString &name) {
        tapInSideMenu(name);
        ASSERT_TRUE(waitUntil([&] {
            auto *plan = find<KVQMapScrollView>(u"map_scroll_view"_s);
            if (!plan || !plan->hasMap() || plan->tilingImageView()->dataSource()->mapName() != name)
                return false;
            plan->grab();
            return KVQMapTileCache::shared().isIdle();
        })) << name.toStdString();
    }

    /// A survey's pictures are read from its files off the main thread.
    [[nodiscard]] bool seesEveryPicture() {
        return waitUntil([&] {
            const QList<ImageView *> pictures = findAll<ImageView>();
            return std::ranges::all_of(pictures, [](const ImageView *view) { return !view->image().isNull(); });
        });
    }
};

TEST_P(MeetingTheEvent, ANewcomerTapsToThePeopleThePollsTheScannerThePlansAndTheGame) {
    const QString feedback = "How would you rate this session overall?";
    const QString poll = "Vote for the track that should get one more workshop";
    start();
    openSampleEvent();
    picture("tour-guide");

    // Signed in, someone who is on no list yet is offered to join it, and then finds the others.
    openSideMenu();
    tap("Log in for more features!");
    signInOnWebPage(sample::kNewcomer);
    ASSERT_TRUE(waitUntil(KVQIsAuthenticatedUser));
    ASSERT_TRUE(sees("sidebar_user_button"));
    closeSideMenu();
    tapLaunchItem("Attendees");
    EXPECT_EQ(promptTexts().value(0), "Join the Attendee List");
    picture("tour-attendees-join-offer");
    answer("Join Attendee List");
    EXPECT_TRUE(sees("You joined the Attendee List"));
    EXPECT_TRUE(doesNotSee("You joined the Attendee List"));
    type("attendee_search_field", "Jonas");
    press(Qt::Key_Return);
    EXPECT_TRUE(sees("Jonas Adeyemi"));
    picture("tour-attendees");
    tap("Cancel");
    backToTheGuide();

    // Their rows lead to the surveys once these have come down.
    ASSERT_TRUE(waitUntil(everySurveyIsReady, std::chrono::seconds(60)));
    startSurveyFromSideMenu("Session Feedback", feedback);
    EXPECT_TRUE(seesEveryPicture());
    picture("tour-survey");
    leaveSurvey("Exit Survey", feedback);
    startSurveyFromSideMenu("Live Poll", poll);
    EXPECT_TRUE(seesEveryPicture());
    picture("tour-poll");
    leaveSurvey("Exit Poll", poll);

    // No camera here: the scanner offers a picture instead.
    tapLaunchItem("Scan a Contact");
    ASSERT_TRUE(sees("barcode_pick_picture"));
    picture("tour-qr-scan");
    tap("Done");
    ASSERT_TRUE(doesNotSee("barcode_pick_picture"));

    openFloorPlan("Ground Floor");
    picture("tour-ground-floor");
    openFloorPlan("First Floor");
    picture("tour-first-floor");

    tapInSideMenu("Game");
    ASSERT_TRUE(sees("game_myProgress_title"));
    EXPECT_TRUE(sees("Planner")) << "the first of the achievements' categories";
    picture("tour-game");
    readTheGameRules();
    picture("tour-game-rules-page");
}

INSTANTIATE_TEST_SUITE_P(On, MeetingTheEvent, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
