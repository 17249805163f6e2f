/*
 * Checks the Invitations tab of the schedule: which invitations it lists, what its badge counts
 * and what an answer changes. The fixture writes items and invitee rows straight into the test
 * event's tables and then opens the tab bar on that tab. Rows or sign-in changes that come after
 * opening reach the screen through a posted notification, so the tests post one before they look
 * again.
 */
#include "features/agenda/invitations/InvitationPages.h"
#include "features/schedule/invitations/KVQScheduleInvitationsViewController.h"
#include "features/schedule/screens/KVQScheduleTabBarController.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "model/users/User.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

namespace qh {
namespace {

using Tab = KVQScheduleTabBarController::Tab;

// Stands in for the pages that would show an invitation, and notes which item was asked for. It
// reports success without opening anything.
struct RecordingInvitationPages : InvitationPages {
    bool showInvitation(const KVQMyScheduleInvitation &invitation, ViewController *) override {
        shown.append(invitation.scheduleItemOid.value_or(QString()));
        return true;
    }
    QStringList shown;
};

/// Grace Hopper asks Ada to two meetings of an event from 1 to 3 May.
class InvitationsScreen : public test::ScreenTest {
protected:
    InvitationsScreen() {
        m_event.insert("attendees",
                       {{"oid", "g"}, {"ident", "grace"}, {"first_name", "Grace"}, {"last_name", "Hopper"}});
        // One item for each case: an organizer among the attendees, one who is not, the user's own
        // item, and an item with no organizer. The first two count as invitations from others; the
        // last two must stay hidden even when an invitee row exists.
        m_event.insert("schedule_items", {"oid", "name", "organizer", "start_datetime", "end_datetime"},
                       {{"coffee", "Coffee", "grace", "2016-05-02 10:15:00.000", "2016-05-02 10:45:00.000"},
                        {"pitch", "Pitch", "stranger", "2016-05-03 14:00:00.000", "2016-05-03 15:00:00.000"},
                        {"own", "Own", test::kTestUserIdent, "2016-05-03 09:00:00.000", "2016-05-03 10:00:00.000"},
                        {"planned", "Planned", Value(), "2016-05-03 11:00:00.000", "2016-05-03 12:00:00.000"}});
    }

    // The row's oid is the item's with "v-" in front, so the answer to "pitch" is found under
    // "v-pitch". The creation time decides the place in the list, not the time of the meeting.
    void invite(const QString &itemOid, const QString &createdAt, const QString &state = u"pending"_s) {
        m_event.insert("schedule_item_invitees", {{"oid", "v-" + itemOid},
                                                  {"schedule_item_oid", itemOid},
                                                  {"ident", test::kTestUserIdent},
                                                  {"state", state},
                                                  {"created_at", createdAt}});
    }

    // Rows inserted before this call are there when the screen first loads.
    void open() {
        m_screen = std::make_shared<KVQScheduleTabBarController>(m_event.event, Tab::Invitations);
        showInStack(m_screen);
    }

    KVQScheduleInvitationsViewController &tab() const { return m_screen->invitationsViewController(); }
    QString badge() const { return tab().tabBarItem().badgeValue(); }

    // Members are built in this order and destroyed in reverse: telemetry is recording before the
    // event exists, and the screen lets go of the event before the event is destroyed.
    test::TelemetryRecorder &m_telemetry = test::TelemetryRecorder::start();
    test::TestEvent m_event;
    std::shared_ptr<KVQScheduleTabBarController> m_screen;
};

// Zero gives an empty text rather than "0", and 99 is the last number shown exactly.
TEST(InvitationsBadge, CountsUpTo99) {
    for (const auto &[count, badge] : {std::pair{0, ""}, {7, "7"}, {99, "99"}, {100, "99+"}, {250, "99+"}})
        EXPECT_EQ(KVQScheduleInvitationsViewController::badgeValueForCount(count), badge) << count;
}

TEST_F(InvitationsScreen, SignedOutAsksToLogInAndSignedInListsWhatOthersSent) {
    invite("coffee", "2016-04-20 08:00:00.000");
    invite("pitch", "2016-04-21 08:00:00.000");
    invite("own", "2016-04-22 08:00:00.000");
    invite("planned", "2016-04-23 08:00:00.000");
    open();
    EXPECT_TRUE(sees("Log in to receive appointment invitations"));
    EXPECT_TRUE(sees("Log In"));
    // Four rows are waiting, but without a signed-in user none of them may be counted.
    EXPECT_EQ(badge(), "");
    // Only the text and its button, within the panel's own margins.
    const KVQMessageOverlay *message = findAll<KVQMessageOverlay>().value(0);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->imageView()->image().isNull());
    EXPECT_EQ(message->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
    saveScreenshot(u"invitations-signed-out"_s);

    m_event.signIn();
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_TRUE(doesNotSee("Log in to receive appointment invitations"));
    ASSERT_TRUE(sees("Pitch"));
    EXPECT_TRUE(sees("Coffee"));
    EXPECT_TRUE(doesNotSee("Own"));
    EXPECT_TRUE(doesNotSee("Planned"));
    // The name is found by matching the item's organizer, "grace", with the ident of an attendee.
    EXPECT_TRUE(sees("From: Grace Hopper"));
    EXPECT_TRUE(seesTextContaining("10:15 AM - 10:45 AM"));
    EXPECT_EQ(tab().tableView()->numberOfItems(0), 2);
    // The newest invitation comes first: Pitch was sent on 21 April and Coffee on 20 April,
    // although Coffee takes place a day earlier.
    EXPECT_TRUE(find("Pitch")->mapToGlobal(QPoint()).y() < find("Coffee")->mapToGlobal(QPoint()).y());
    // The badge agrees with the rows shown, so the own and the planned item are left out of it
    // too.
    EXPECT_EQ(badge(), "2");
    saveScreenshot(u"invitations-pending"_s);

    // Without a token the user counts as signed out, and the list must give way to the login
    // message again.
    m_event.event->user()->setAccessToken(std::nullopt);
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_TRUE(sees("Log in to receive appointment invitations"));
    EXPECT_TRUE(doesNotSee("Coffee"));
}

TEST_F(InvitationsScreen, AnAnswerLowersTheBadgeAtOnceAndLeavesTheRowUntilTheNextSync) {
    m_event.signIn();
    invite("coffee", "2016-04-20 08:00:00.000");
    invite("pitch", "2016-04-21 08:00:00.000");
    open();
    ASSERT_TRUE(sees("Coffee"));
    ASSERT_EQ(badge(), "2");

    const auto *selector = find<SegmentedControl>("invitation_response_selector");
    ASSERT_TRUE(selector);
    EXPECT_EQ(selector->selectedIndex(), -1);
    // Both rows have such a button; the first one found belongs to Pitch, the newer invitation, as
    // the query below confirms.
    tap("invitation_accept_button");
    EXPECT_EQ(badge(), "1");
    saveScreenshot(u"invitations-answered"_s);
    EXPECT_TRUE(sees("Pitch"));
    // State and change mark are joined into one text, so "accepted" and "C" are checked together.
    // The mark shows that the answer was written as a local change.
    EXPECT_EQ(m_event.column("SELECT state || updated_by FROM schedule_item_invitees WHERE oid = 'v-pitch'"),
              QStringList{"acceptedC"});
    // The answered row is still there, so it can be tapped again. Giving the same answer twice
    // must not be reported twice.
    tap("invitation_accept_button");
    EXPECT_EQ(m_telemetry.metricsNamed(u"event_schedule_item"_s).size(), 1);
    EXPECT_EQ(m_telemetry.lastMetric(u"event_schedule_item"_s)["action"], "accepted");

    notifications().post(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification);
    EXPECT_TRUE(doesNotSee("Pitch"));
    EXPECT_TRUE(sees("Coffee"));
    // Coffee's selector is now the first one, and it must not carry over the answer given in the
    // row that went away.
    EXPECT_EQ(find<SegmentedControl>("invitation_response_selector")->selectedIndex(), -1);

    // Signed in still, but without an ident, the user is nobody's invitee.
    m_event.event->user()->changeProfile([](UserProfile &profile) { profile.ident.reset(); });
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_TRUE(doesNotSee("Coffee"));
    EXPECT_EQ(badge(), "");
}

TEST_F(InvitationsScreen, NothingPendingSaysSoAndARowOpensItsInvitation) {
    m_event.signIn();
    // Has to be in place before a row is tapped, so that the tap reaches the recorder.
    auto &pages = installPort<InvitationPages, RecordingInvitationPages>();
    open();
    EXPECT_TRUE(sees("schedule_invitations_emptySet"));
    EXPECT_EQ(tab().view()->objectName(), "schedule_invitations_tabTitle");
    EXPECT_EQ(tab().title(), "Invitations");
    EXPECT_EQ(tab().tabBarItem().title(), "Invitations");
    saveScreenshot(u"invitations-none"_s);
    // The bar buttons belong to the selected tab: My Schedule brings some, and going back to
    // Invitations must remove them.
    m_screen->setSelectedIndex(int(Tab::MySchedule));
    EXPECT_FALSE(m_screen->navigationItem().rightBarButtonItems().isEmpty());
    m_screen->setSelectedIndex(int(Tab::Invitations));
    EXPECT_TRUE(m_screen->navigationItem().rightBarButtonItems().isEmpty());

    invite("coffee", "2016-04-20 08:00:00.000");
    // The screen is already open, so the new row appears only after this notice, and the empty
    // message has to leave with it.
    notifications().post(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification);
    tap("Coffee");
    EXPECT_EQ(pages.shown, QStringList{"coffee"});
    EXPECT_TRUE(doesNotSee("schedule_invitations_emptySet"));
}

} // namespace
} // namespace qh
