/*
 * Adds a session while the services are down and checks that it outlasts a restart and reaches
 * them later. One test body plays every role: with none of the three named steps it is the parent,
 * which runs online, offline and restarted in that order and stops and starts the services around
 * the middle run. The steps share nothing but the home folder, so each depends on what the one
 * before it left on disk.
 */
#include "support/app/AppTest.h"

#include <QTemporaryDir>

namespace qh::test {

using OfflineUse = DeviceJourney;

// Each step is a run of the app on one home; the services are gone for the middle one.
TEST_P(OfflineUse, WhatIsAddedWithoutTheServicesOutlastsARestartAndIsUploadedOnceTheyAreBack) {
    if (step() == u"online") {
        startInSampleEvent();
        signIn();
        quit();
    } else if (step() == u"offline") {
        launch();
        waitForGuide();
        const QString added = addFirstSessionToMySchedule();
        picture("offline-schedule");
        tap(added);
        EXPECT_TRUE(sees("Added"));
        picture("offline-session");
        quit();
    } else if (step() == u"restarted") {
        launch();
        waitForGuide();
        ASSERT_TRUE(open("kv://mySchedule"));
        ASSERT_TRUE(sees("schedule_card_title_label"));
        picture("restarted-my-schedule");
        // The upload happens by itself after the launch, so the row is awaited before first()
        // reads it.
        ASSERT_TRUE(waitUntil([&] { return !services.userRows("schedule_items").isEmpty(); }));
        EXPECT_EQ(services.userRows("schedule_items").first()["activity_name"].toText(), firstSessionTitle());
    } else {
        const QTemporaryDir home;
        ASSERT_TRUE(runStep("online", home.path()));
        services.stop();
        ASSERT_TRUE(runStep("offline", home.path()));
        services.start();
        ASSERT_TRUE(runStep("restarted", home.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(On, OfflineUse, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
