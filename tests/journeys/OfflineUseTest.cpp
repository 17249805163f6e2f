#include "support/app/AppTest.h"

#include "features/schedule/list/LFAddToScheduleButton.h"
#include "kit/controls/Label.h"

#include <QTemporaryDir>

namespace qh::test {

class OfflineUse : public AppTest, public testing::WithParamInterface<const char *> {
protected:
    OfflineUse() {
        if (GetParam() == u"tablet"_s)
            useTablet();
    }

    void picture(const QString &name) { saveScreenshot(u"%1-%2"_s.arg(GetParam(), name)); }

    QString firstSessionTitle() { return find<Label>("schedule_card_title_label")->text(); }
};

// Each step is a run of the app on one home; the services are gone for the middle one.
TEST_P(OfflineUse, WhatIsAddedWithoutTheServicesOutlastsARestartAndIsUploadedOnceTheyAreBack) {
    if (step() == u"online") {
        startInSampleEvent();
        signIn();
        quit();
    } else if (step() == u"offline") {
        launch();
        waitForGuide();
        ASSERT_TRUE(open("kv://activities"));
        ASSERT_TRUE(sees("add_to_schedule_button"));
        tap("add_to_schedule_button");
        EXPECT_TRUE(waitUntil([&] { return find<LFAddToScheduleButton>("add_to_schedule_button")->isSelected(); }));
        picture("offline-schedule");
        tap(firstSessionTitle());
        EXPECT_TRUE(sees("Added"));
        picture("offline-session");
        quit();
    } else if (step() == u"restarted") {
        launch();
        waitForGuide();
        ASSERT_TRUE(open("kv://mySchedule"));
        ASSERT_TRUE(sees("schedule_card_title_label"));
        picture("restarted-my-schedule");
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

INSTANTIATE_TEST_SUITE_P(On, OfflineUse, testing::Values("phone", "tablet"),
                         [](const auto &info) { return info.param; });

} // namespace qh::test
