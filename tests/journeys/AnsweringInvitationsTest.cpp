#include "support/app/AppTest.h"

#include "database/DatabaseContexts.h"
#include "features/schedule/days/KVQDayFilterViewModel.h"
#include "features/side_menu/SidebarBadges.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "support/model/TestEvent.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

namespace qh::test {

class AnsweringInvitations : public AppTest, public testing::WithParamInterface<const char *> {
protected:
    AnsweringInvitations() {
        if (GetParam() == u"tablet"_s)
            useTablet();
    }

    /// Jonas asks Maya to a review this afternoon, as a sync of her data would bring it.
    static void receiveInvitation() {
        const QString today = deviceToday().toString(Qt::ISODate);
        insertRow(
            currentAttendeeDatabaseQueue(), u"attendees"_s,
            {{"oid", "attendee-jonas"}, {"ident", sample::kPatron}, {"first_name", "Jonas"}, {"last_name", "Berg"}});
        insertRow(currentEventDatabaseQueue(), u"schedule_items"_s,
                  {{"oid", "review"},
                   {"name", "Portfolio review"},
                   {"organizer", sample::kPatron},
                   {"start_datetime", today + " 15:00:00.000"},
                   {"end_datetime", today + " 15:30:00.000"}});
        insertRow(currentEventDatabaseQueue(), u"schedule_item_invitees"_s,
                  {{"oid", "review-maya"},
                   {"schedule_item_oid", "review"},
                   {"ident", sample::kAttendee},
                   {"state", "pending"},
                   {"created_at", "2016-01-01 00:00:00.000"}});
        notifications().post(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification);
    }

    QString shot(const char *name) const { return u"%1-%2"_s.arg(GetParam(), QLatin1StringView(name)); }
};

TEST_P(AnsweringInvitations, AnAcceptedInvitationLeavesTheBadgesAndJoinsMySchedule) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://invitations?root=true"));
    EXPECT_TRUE(sees("Log in to receive appointment invitations"));
    saveScreenshot(shot("invitations-signed-out"));

    signIn();
    EXPECT_TRUE(sees("schedule_invitations_emptySet"));
    KVQSidebarBarButtonItem sideMenuButton;
    settle();
    const int othersWaiting = KVQSidebarBarButtonItem::calculateBadgeCount();

    receiveInvitation();
    ASSERT_TRUE(sees("Portfolio review"));
    EXPECT_TRUE(sees("From: Jonas Berg"));
    EXPECT_EQ(find("schedule_invitations_tabTitle")->accessibleDescription(), "1");
    EXPECT_TRUE(waitUntil([&] { return sideMenuButton.badgeValue() == QString::number(othersWaiting + 1); }));
    saveScreenshot(shot("invitations-pending"));

    tap("invitation_accept_button");
    EXPECT_EQ(find("schedule_invitations_tabTitle")->accessibleDescription(), "");
    EXPECT_TRUE(waitUntil([&] { return KVQSidebarBarButtonItem::calculateBadgeCount() == othersWaiting; }));
    EXPECT_TRUE(waitUntil([&] { return sideMenuButton.badgeValue() == QString::number(othersWaiting); }));

    tap("schedule_mySchedule_tabTitle");
    EXPECT_TRUE(sees("Portfolio review"));
    EXPECT_TRUE(sees("Add"));
    saveScreenshot(shot("my-schedule"));
}

INSTANTIATE_TEST_SUITE_P(Devices, AnsweringInvitations, testing::Values("phone", "tablet"));

} // namespace qh::test
