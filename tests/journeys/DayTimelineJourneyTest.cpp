#include "support/app/AppTest.h"

#include "features/agenda/timeline/KVQMyScheduleTableView.h"
#include "features/schedule/list/LFAddToScheduleButton.h"
#include "kit/controls/Label.h"
#include "support/platform/FakeClock.h"

namespace qh::test {

/// An event that keeps to the older schedule: My Schedule is the day timeline. It opens on today, and a new item starts
/// at the next quarter hour, so the visitor spends the event's middle day there at hours of the test's choosing: at
/// the real hour, that quarter may already be tomorrow's.
class DayTimelineJourney : public DeviceJourney {
protected:
    DayTimelineJourney() { services.changeEvent({{"features", Value::Array{}}}); }

    FakeClock clock{onTheMiddleDayAt(QTime(12, 0))};
};

TEST_P(DayTimelineJourney, ASessionAndAPersonalItemShareTheirQuarterOnTheTimeline) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(open("kv://activities"));
    ASSERT_TRUE(sees("add_to_schedule_button"));
    const QString title = find<Label>("schedule_card_title_label")->text();
    tap("add_to_schedule_button");
    EXPECT_TRUE(waitUntil([&] {
        const auto *button = find<LFAddToScheduleButton>("add_to_schedule_button");
        return button && button->isSelected();
    }));
    dismissAchievementBanner();

    ASSERT_TRUE(open("kv://invitations"));
    ASSERT_TRUE(sees("My Schedule View"));
    ASSERT_TRUE(sees("my_schedule_list_view"));
    EXPECT_TRUE(sees(title));
    picture("timeline");

    // Late in the evening, the editor offers the day's last quarter hour.
    clock.setNow(onTheMiddleDayAt(QTime(23, 40)));
    tap("Add");
    type("Title", "Coffee with Grace");
    picture("timeline-new-item");
    tap("Done");
    // The timeline stays on the day's first item; the new one starts at the next quarter hour.
    auto *timeline = find<KVQMyScheduleTableView>("my_schedule_list_view");
    ASSERT_TRUE(timeline);
    for (int hour = 0; hour < 24 && !visibleTexts().contains("Coffee with Grace"); ++hour) {
        timeline->scrollToSection(hour);
        settle();
    }
    EXPECT_TRUE(sees("Coffee with Grace"));
    EXPECT_TRUE(sees("11:45 PM - 12:45 AM"));
    picture("timeline-personal-item");

    tap("my_schedule_next_day");
    // The tablet's side menu may show it too, as the next of My Items.
    EXPECT_TRUE(waitUntil([&] {
        return std::ranges::none_of(findAll(title),
                                    [timeline](const QWidget *item) { return timeline->isAncestorOf(item); });
    }));
    picture("timeline-next-day");
}

TEST_P(DayTimelineJourney, AnAcceptedInvitationLeavesItsTabForTheTimeline) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(open("kv://mySchedule"));
    ASSERT_TRUE(sees("my_schedule_list_view"));

    receiveInvitation();

    tap("schedule_invitations_tabTitle");
    ASSERT_TRUE(sees("Portfolio review"));
    picture("timeline-invitations");
    tap("invitation_accept_button");
    EXPECT_TRUE(doesNotSee("Portfolio review"));
    EXPECT_TRUE(sees("You have no pending appointment invitations"));
    picture("timeline-no-invitations");

    tap("schedule_mySchedule_tabTitle");
    auto *timeline = find<KVQMyScheduleTableView>("my_schedule_list_view");
    ASSERT_TRUE(timeline);
    timeline->scrollToSection(15);
    EXPECT_TRUE(sees("Portfolio review"));
    EXPECT_TRUE(sees("Appointment accepted"));
    picture("timeline-accepted");
}

INSTANTIATE_TEST_SUITE_P(On, DayTimelineJourney, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
