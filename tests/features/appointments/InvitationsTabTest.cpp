/*
 * Follows the tab of waiting invitations through signing in, answering, an answer that fails and a
 * change of its background. The fixture shows the tab while nobody is signed in, so a test that
 * needs the list signs in first and then makes the tab read again, by a notification or directly.
 * An answer changes the tab's own list and its badge at once, while the row itself stays until the
 * sync of the invitees is announced.
 */
#include "features/agenda/timeline/KVQMyScheduleInvitationsViewController.h"
#include "features/appointments/AppointmentScreens.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/SegmentedControl.h"
#include "kit/scrolling/TableView.h"
#include "navigation/screens/KVQMessageOverlay.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/LoopbackServer.h"
#include "support/theme/TestTheme.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "theme/KVQThemeEngine.h"

namespace qh::test {
namespace {

/// The invitations tab of the older My Schedule, with Grace's coffee waiting for Ada's answer.
class OlderInvitationsTab : public ScreenTest {
protected:
    OlderInvitationsTab() {
        // Installed before the tab is shown, so that a tapped row finds the port that opens its
        // page.
        installPort<InvitationPages, PushedInvitationPages>();
        m_event.insert("attendees",
                       {{"oid", "g"}, {"ident", "grace"}, {"first_name", "Grace"}, {"last_name", "Hopper"}});
        m_event.insert("schedule_items", {"oid", "name", "organizer", "start_datetime", "end_datetime"},
                       {{"coffee", "Coffee", "grace", "2016-05-02 10:15:00.000", "2016-05-02 10:45:00.000"}});
        m_event.insert("schedule_item_invitees", {{"oid", "v-coffee"},
                                                  {"schedule_item_oid", "coffee"},
                                                  {"ident", kTestUserIdent},
                                                  {"state", "pending"},
                                                  {"created_at", "2016-04-20 08:00:00.000"}});
        showInStack(m_tab);
    }

    // An empty string means no badge: when nothing waits any more the result is "" and not "0".
    QString badge() const { return m_tab->tabBarItem().badgeValue(); }

    // The event is declared before the tab, so it exists when the tab is made and outlives the
    // fixture's own hold on it.
    TestEvent m_event;
    std::shared_ptr<KVQMyScheduleInvitationsViewController> m_tab =
        std::make_shared<KVQMyScheduleInvitationsViewController>();
};

TEST_F(OlderInvitationsTab, AsksToLogInThenListsBadgesAndOpensTheInvitation) {
    EXPECT_TRUE(sees("Log in to receive appointment invitations"));
    EXPECT_TRUE(sees("login_buttonTitle"));
    EXPECT_EQ(badge(), "");
    // Only the text and its button, within the panel's own margins.
    const KVQMessageOverlay *message = findAll<KVQMessageOverlay>().value(0);
    // value(0) gives a null pointer when no overlay was found, so that case ends the test here,
    // before the pointer is used.
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->imageView()->image().isNull());
    EXPECT_EQ(message->layout()->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(m_tab->metricsData()["title"], "schedule_invitations_view");

    m_event.signIn();
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    ASSERT_TRUE(sees("Coffee"));
    EXPECT_TRUE(sees("From: Grace Hopper"));
    EXPECT_EQ(badge(), "1");
    saveScreenshot(u"older-invitations-tab"_s);

    // The answer lowers the badge at once; the row stays until the next sync, and shows the answer however often the
    // table makes it again meanwhile.
    tap("invitation_accept_button");
    EXPECT_EQ(badge(), "");
    EXPECT_TRUE(sees("Coffee"));
    // The reload fills the rows anew, so the chosen segment has to come from the list the tab
    // keeps.
    find<TableView>("my_schedule_invitations_list_view")->reloadData();
    settle();
    EXPECT_EQ(find<SegmentedControl>("invitation_response_selector")->selectedIndex(), 0);
    EXPECT_EQ(m_tab->invitations().first().status, InviteeStatus::Accepted);
    // Now the tab drops what is no longer pending, and with its only invitation accepted the text
    // for an empty list takes over.
    notifications().post(kKVQSyncDownUserAggregateOperationDidSyncScheduleItemInviteesNotification);
    EXPECT_TRUE(doesNotSee("Coffee"));
    EXPECT_TRUE(sees("You have no pending appointment invitations"));
}

TEST_F(OlderInvitationsTab, ARowOpensItsPageAndAnAnswerThatCannotBeStoredIsTakenBack) {
    m_event.signIn();
    m_tab->reloadData();
    ASSERT_TRUE(sees("Coffee"));
    tap("invitation_title_label");
    ASSERT_TRUE(sees("Activity Detail"));
    goBack();
    ASSERT_TRUE(sees("invitation_accept_button"));

    // The tab has already read the row under its old oid, so the answer finds nothing to change.
    // Both the segment and the badge, which an accepted answer would have cleared, must then
    // return to what they were.
    m_event.column(u"UPDATE schedule_item_invitees SET oid = 'elsewhere'"_s);
    tap("invitation_accept_button");
    EXPECT_TRUE(sees("Your answer could not be saved. Please try again."));
    EXPECT_EQ(find<SegmentedControl>("invitation_response_selector")->selectedIndex(), -1);
    EXPECT_EQ(badge(), "1");
}

TEST_F(OlderInvitationsTab, LiesOnTheThemesBackgroundAndTakesItsNewPicture) {
    auto *background = find<ImageView>("my_schedule_invitations_background");
    ASSERT_TRUE(background);
    const QString key = KVQThemeEngine::sharedInstance().detailBackgroundKey();
    EXPECT_EQ(background->image(), KVQThemeEngine::sharedInstance().themeableImageForKey(key));
    EXPECT_EQ(background->size(), find<TableView>("my_schedule_invitations_list_view")->size());

    LoopbackServer server({.body = pngOf(Qt::red)});
    // The new picture goes under the key the view already shows. It has to be fetched from the
    // local server first, hence the wait for the red pixel.
    applyTheme({}, {{key, Value::Object{{"uri", server.url("/background.png")}, {"path", "themes/background.png"}}}});
    ASSERT_TRUE(waitUntil([&] { return background->image().toImage().pixelColor(0, 0) == QColor(Qt::red); }));
}

} // namespace
} // namespace qh::test
