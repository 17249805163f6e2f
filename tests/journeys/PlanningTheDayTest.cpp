/*
 * Follows one session from the filtered schedule to its page, onto My Schedule with a reminder,
 * and back to its page from that reminder. The title read from the filtered list ties the steps
 * together: it is tapped, looked for on My Schedule and compared with the last page's header. The
 * clock is moved to the reminder rather than waited for.
 */
#include "support/app/AppTest.h"

#include "features/schedule/list/LFAddToScheduleButton.h"
#include "kit/controls/Label.h"
#include "platform/Clock.h"
#include "platform/LocalNotifications.h"

namespace qh::test {

class PlanningTheDay : public DeviceJourney {
protected:
};

TEST_P(PlanningTheDay, ASessionOfATrackGoesOntoMyScheduleWithAReminder) {
    startInSampleEvent();
    tap("Schedule");
    ASSERT_TRUE(sees("schedule_card_title_label"));
    tap(lastDay());
    tap("Filter");
    tap("Tracks");
    tap("Engineering");
    ASSERT_TRUE(sees("Filtered by: Engineering"));
    EXPECT_TRUE(waitUntil([&] {
        const QList<QWidget *> tracks = findAll("schedule_card_track_label");
        // all_of is true for an empty list, so a list that has not filled yet must be ruled out
        // first.
        return !tracks.isEmpty() && std::ranges::all_of(tracks, [](const QWidget *track) {
            return static_cast<const Label *>(track)->text() == u"Engineering"_s;
        });
    }));
    picture("filtered-schedule");

    ASSERT_TRUE(sees("schedule_card_title_label"));
    const QString title = firstSessionTitle();
    tap(title);
    ASSERT_TRUE(sees("detail_header_title_label"));
    tap("detailPage_actionBar_reminder");
    answer("15 minutes before");
    tap("Add");
    answer("Continue");
    EXPECT_TRUE(sees("Added"));
    dismissAchievementBanner();
    picture("session");

    goBack();
    ASSERT_TRUE(sees("Filtered by: Engineering"));
    EXPECT_TRUE(waitUntil([&] {
        const auto *button = find<LFAddToScheduleButton>("add_to_schedule_button");
        return button && button->isSelected();
    }));
    tap("schedule_mySchedule_tabTitle");
    ASSERT_TRUE(doesNotSee("Filter"));
    tap(lastDay());
    ASSERT_TRUE(sees(title));
    picture("my-schedule");

    const QList<LocalNotification> reminders = localNotifications().scheduledLocalNotifications();
    ASSERT_EQ(reminders.size(), 1);
    // One second past the reminder: if it is due in 600 seconds, the clock moves on by 601.
    Clock::advance(Seconds(Clock::now().secsTo(reminders.first().fireDate) + 1));
    EXPECT_TRUE(promptTexts().contains("Upcoming Activity"));
    answer("View Details");
    const auto *header = find<Label>("detail_header_title_label");
    EXPECT_TRUE(waitUntil(
        [&] { return header = find<Label>("detail_header_title_label"), header && header->text() == title; }));
}

INSTANTIATE_TEST_SUITE_P(On, PlanningTheDay, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
