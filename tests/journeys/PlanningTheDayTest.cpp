#include "support/app/AppTest.h"

#include "features/schedule/list/LFAddToScheduleButton.h"
#include "kit/controls/Label.h"

namespace qh::test {

class PlanningTheDay : public AppTest, public testing::WithParamInterface<const char *> {
protected:
    PlanningTheDay() {
        if (GetParam() == u"tablet"_s)
            useTablet();
    }
};

TEST_P(PlanningTheDay, ASessionGoesFromTheProgrammeToMySchedule) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://activities"));
    ASSERT_TRUE(sees("add_to_schedule_button"));
    const QString title = find<Label>("schedule_card_title_label")->text();
    tap("add_to_schedule_button");
    answer("Continue");
    EXPECT_TRUE(waitUntil([&] {
        const auto *button = find<LFAddToScheduleButton>("add_to_schedule_button");
        return button && button->isSelected();
    }));
    saveScreenshot(u"%1-schedule"_s.arg(GetParam()));

    tap("schedule_mySchedule_tabTitle");
    ASSERT_TRUE(doesNotSee("Filter"));
    ASSERT_TRUE(sees("schedule_card_title_label"));
    EXPECT_EQ(find<Label>("schedule_card_title_label")->text(), title);
    tap("schedule_card_title_label");
    EXPECT_TRUE(sees("detail_header_title_label"));
}

INSTANTIATE_TEST_SUITE_P(Devices, PlanningTheDay, testing::Values("phone", "tablet"));

} // namespace qh::test
