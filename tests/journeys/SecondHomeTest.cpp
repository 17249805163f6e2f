#include "support/app/AppTest.h"

#include "features/schedule/list/LFAddToScheduleButton.h"
#include "platform/Clock.h"

#include <QTemporaryDir>

namespace qh::test {

using SecondHome = DeviceJourney;

// The same attendee on two devices: each step runs the app on a home of its own.
TEST_P(SecondHome, WhatIsAddedInOneHomeIsOnTheAgendaOfAnother) {
    if (step() == u"first") {
        startInSampleEvent();
        signIn();
        const QString added = addFirstSessionToMySchedule();
        ASSERT_TRUE(waitUntil([&] { return !services.userRows("schedule_items").isEmpty(); }));
        EXPECT_EQ(services.userRows("schedule_items").first()["activity_name"].toText(), added);
    } else if (step() == u"second") {
        startInSampleEvent();
        signIn();
        ASSERT_TRUE(open("kv://mySchedule"));
        // What the user keeps comes with the next round of syncing, within a minute.
        Clock::advance(1min);
        ASSERT_TRUE(sees("schedule_card_title_label"));
        EXPECT_EQ(firstSessionTitle(), services.userRows("schedule_items").first()["activity_name"].toText());
        EXPECT_TRUE(find<LFAddToScheduleButton>("add_to_schedule_button")->isSelected());
        picture("second-home");
    } else {
        const QTemporaryDir first;
        const QTemporaryDir second;
        ASSERT_TRUE(runStep("first", first.path()));
        ASSERT_TRUE(runStep("second", second.path()));
    }
}

INSTANTIATE_TEST_SUITE_P(On, SecondHome, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
