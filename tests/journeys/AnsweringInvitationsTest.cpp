/*
 * Follows one invitation from its arrival to its acceptance, on a phone and on a tablet. Once
 * signed in, the test notes how many badges already wait, lets an invitation come in, and expects
 * the tab and the side menu button to show it and then to drop it after it is accepted. The same
 * session must then stand in My Schedule.
 */
#include "support/app/AppTest.h"

#include "features/side_menu/SidebarBadges.h"
#include "kit/controls/Button.h"

namespace qh::test {

using AnsweringInvitations = DeviceJourney;

TEST_P(AnsweringInvitations, AnAcceptedInvitationLeavesTheBadgesAndJoinsMySchedule) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://invitations?root=true"));
    EXPECT_TRUE(sees("Log in to receive appointment invitations"));
    picture("invitations-signed-out");

    signIn();
    EXPECT_TRUE(sees("schedule_invitations_emptySet"));
    KVQSidebarBarButtonItem sideMenuButton;
    settle();
    // Other things may already count towards this number, so later checks are relative to it: with
    // 2 waiting here, the button has to read "3" while the invitation is pending and "2" once it
    // is accepted.
    const int othersWaiting = KVQSidebarBarButtonItem::calculateBadgeCount();

    // The tab's button, which shares its name with the tab's view.
    const auto invitationsTab = [&]() -> Button * {
        for (Button *button : findAll<Button>()) {
            if (button->objectName() == u"schedule_invitations_tabTitle"_s)
                return button;
        }
        return nullptr;
    };

    receiveInvitation();
    ASSERT_TRUE(sees("Portfolio review"));
    EXPECT_TRUE(sees("From: Jonas Berg"));
    ASSERT_TRUE(invitationsTab());
    EXPECT_EQ(invitationsTab()->accessibleDescription(), "1");
    EXPECT_TRUE(waitUntil([&] { return sideMenuButton.badgeValue() == QString::number(othersWaiting + 1); }));
    picture("invitations-pending");

    tap("invitation_accept_button");
    // With nothing left to answer the tab has no badge text at all, rather than a "0".
    EXPECT_EQ(invitationsTab()->accessibleDescription(), "");
    EXPECT_TRUE(waitUntil([&] { return KVQSidebarBarButtonItem::calculateBadgeCount() == othersWaiting; }));
    EXPECT_TRUE(waitUntil([&] { return sideMenuButton.badgeValue() == QString::number(othersWaiting); }));

    tap("schedule_mySchedule_tabTitle");
    EXPECT_TRUE(sees("Portfolio review"));
    EXPECT_TRUE(sees("Add"));
    picture("my-schedule");
}

INSTANTIATE_TEST_SUITE_P(On, AnsweringInvitations, testing::Values("phone", "tablet"), deviceName);

} // namespace qh::test
