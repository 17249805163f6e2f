/*
 * Opens routes in the running app, on a phone and on a tablet, and checks what each one leaves on
 * the screen: the expected screen, an unchanged one, a notice or a sign-in. Each test first enters
 * the sample event. Those that expect no change open the Speakers list beforehand and keep its
 * controller, so that "unchanged" means the very same object and not just another screen of its
 * kind. Since screens and alerts come with a delay, results are waited for, or checked after
 * settle().
 */
#include "database/DatabaseContexts.h"
#include "detail/engine/LFDetailViewController.h"
#include "features/activity_feed/KVQEventTesselController.h"
#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"
#include "features/attendees/center/KVQAttendeeCenterViewController.h"
#include "features/card_pages/KVQDetailViewController.h"
#include "features/contacts/KVQContactsListController.h"
#include "features/debug/KVQDebugMenuCollectionViewController.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "features/game_screen/LFGameTabBarController.h"
#include "features/home/KVQEventGuideController.h"
#include "features/leads/KVQBarcodeScanningViewController.h"
#include "features/leads/KVQLeadsListViewController.h"
#include "features/leads/KVQMyBadgeController.h"
#include "features/maps/KVQGeoMapController.h"
#include "features/maps/KVQImageMapController.h"
#include "features/messages/KVQMessagesInboxViewController.h"
#include "features/notes/KVQNotesController.h"
#include "features/notifications/KVQNotificationsController.h"
#include "features/photos/gallery/KVQGalleryContainerController.h"
#include "features/photos/pexlo/KVQPexloContainerViewController.h"
#include "features/schedule/screens/KVQScheduleTabBarController.h"
#include "features/search/KVQEventSearchController.h"
#include "features/settings/LFSettingsViewController.h"
#include "features/sign_in/KVQWebAuthController.h"
#include "features/splash/KVQEventSplashController.h"
#include "features/sponsors/LFSponsorsListController.h"
#include "foundation/urls/UrlText.h"
#include "lists/templates/KVQListController.h"
#include "lists/templates/KVQMultilevelListController.h"
#include "model/event/AppIdentity.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/web/KVQDocumentWebViewController.h"
#include "navigation/web/KVQEditProfileWebViewController.h"
#include "platform/http/Reachability.h"
#include "support/app/SampleRoutes.h"
#include "support/database/TestDatabases.h"
#include "support/foundation/FeatureFlags.h"

namespace qh::test {
namespace {

using RouteTable = RouteJourney;

// A suite of its own, because its routes are split into shares by its parameters, while the
// RouteTable tests run whole on each device.
class BuiltScreenRoutes : public RouteJourney {};

TEST_P(BuiltScreenRoutes, EveryRouteOfABuiltScreenOpensIt) {
    const QList<SampleRoute> routes = startWithSampleRoutes();
    // A fatal failure inside a helper only leaves that helper, so the test has to look for it and
    // stop here.
    ASSERT_FALSE(HasFatalFailure());
    for (const auto &[route, isExpected] : shareOf(routes)) {
        SCOPED_TRACE(route.toStdString());
        ASSERT_TRUE(open(route));
        // A route that reports success may still be bringing its screen in, so the test waits
        // until the screen is both shown and of the expected kind.
        ASSERT_TRUE(waitUntil([&] {
            const ViewControllerPtr screen = visibleScreen();
            return screen && screen->isOnScreen() && isExpected(screen.get());
        })) << nameOf(visibleScreen());
        // Puts the next route at the same starting point, so one route's screen cannot pass for
        // another's.
        returnToGuide();
    }
}

TEST_P(RouteTable, RoutesOfScreensThatAreNotBuiltReportFailureAndLeaveTheScreenAsItWas) {
    startInSampleEvent();
    signIn();
    ASSERT_TRUE(open("kv://multilevelList/?listName=Speakers&listLevel=1"));
    const ViewControllerPtr speakers = visibleScreen();
    const qsizetype depth = KVQNavigator::sharedInstance().viewControllers().size();

    const QString detail = u"kv://detail/?tableName=%1&oid=1"_s;
    for (const QString &route : {u"kv://maps?oid=1"_s, u"kv://map?oid=1"_s, detail.arg("maps"), u"kv://gallery"_s,
                                 u"kv://questionSubmission"_s, u"kv://questionsModeration"_s}) {
        SCOPED_TRACE(route.toStdString());
        EXPECT_FALSE(open(route));
        // Gives a screen or an alert that comes late the time to appear before the checks that
        // nothing changed.
        settle();
        EXPECT_EQ(visibleScreen(), speakers);
        EXPECT_TRUE(speakers->isOnScreen());
        // The depth reveals a controller added to the stack even if the list is still the visible
        // screen.
        EXPECT_EQ(KVQNavigator::sharedInstance().viewControllers().size(), depth);
        EXPECT_FALSE(isPromptShown());
    }
}

// Any code, push or link may name the diagnostics menu; it opens only while its feature is on.
TEST_P(RouteTable, TheDiagnosticsMenuOpensOnlyWhileItsFeatureIsOn) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://multilevelList/?listName=Speakers&listLevel=1"));
    const ViewControllerPtr speakers = visibleScreen();
    // The same route is tried with the feature off and then on, so the refusal can only come from
    // the flag.
    setFeatureFlag(u"Diagnostic Tool"_s, false);
    EXPECT_FALSE(open("kv://debug"));
    settle();
    EXPECT_EQ(visibleScreen(), speakers);
    EXPECT_TRUE(speakers->isOnScreen());

    setFeatureFlag(u"Diagnostic Tool"_s, true);
    ASSERT_TRUE(open("kv://debug"));
    EXPECT_TRUE(waitUntil([] { return is<KVQDebugMenuCollectionViewController>()(visibleScreen().get()); }));
}

// A link that names an event which cannot be had leaves the open guide as it was, with the alert over it.
TEST_P(RouteTable, ALinkToAnEventThatCannotBeHadLeavesTheOpenGuide) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://multilevelList/?listName=Speakers&listLevel=1"));
    const ViewControllerPtr speakers = visibleScreen();
    // This link uses the app's own scheme and names an event other than the open one. No callback
    // is passed; the alert's text is the sign that the attempt has ended.
    KVQNavigator::sharedInstance().open(*appUrlScheme() +
                                        u"detail/?tableName=attendees&oid=attendee-maya&eventOid=other-event"_s);
    ASSERT_TRUE(
        waitUntil([&] { return promptTexts().contains("Event could not be opened. Please try again later."); }));
    // The device is part of the name, so the phone's picture and the tablet's do not overwrite
    // each other.
    saveScreenshot(u"link-to-another-event-"_s + QString::fromLatin1(GetParam()));
    answer("OK");
    settle();
    EXPECT_EQ(Event::selectedEventOid(), sample::kEvent);
    EXPECT_EQ(visibleScreen(), speakers);
    EXPECT_TRUE(speakers->isOnScreen());
}

TEST_P(RouteTable, ASurveyLinkReachesTheSurveyManagerWhichSaysWhenItCannotShowTheSurvey) {
    startInSampleEvent();
    // Empty means that the route has not ended yet, which differs from having ended with false.
    // The test needs both, before and after the notice is answered.
    std::optional<bool> opened;
    KVQNavigator::sharedInstance().open(u"kv://detail/?tableName=surveys&external_id=4040"_s,
                                        [&](bool success) { opened = success; });
    ASSERT_TRUE(waitUntil([&] { return promptTexts().contains("This survey is not currently available."); }));
    EXPECT_FALSE(opened.has_value()) << "the route ends when the notice is dismissed";
    answer("OK");
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }));
    EXPECT_FALSE(*opened);
}

TEST_P(RouteTable, TheSignInRouteShowsANewSignInAndThePhotoChallengeSaysWhyItCannotOpen) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://authenticate"));
    ASSERT_TRUE(waitUntil([&] { return is<KVQWebAuthController>()(visibleScreen().get()); }));
    const ViewControllerPtr first = visibleScreen();
    ASSERT_TRUE(open("kv://authenticate/?callbackUrl=kv%3A%2F%2Fnotes"));
    const auto topmost = [] { return getRootWindow()->topmostViewController(); };
    // The kind alone would already be met by the first sign-in, hence the comparison with it.
    ASSERT_TRUE(waitUntil([&] { return topmost() != first && is<KVQWebAuthController>()(topmost().get()); }));
    EXPECT_EQ(topmost()->presentingController(), first.get());
    bool isDismissed = false;
    topmost()->dismiss(false, [&] { isDismissed = true; });
    // The dismissal writes to a local variable through a reference, so the test must not go on
    // before it has been called.
    ASSERT_TRUE(waitUntil([&] { return isDismissed; }));
    returnToGuide();

    // Offline, the game says so before it looks at which game the route names. Other notices of being offline may
    // come up meanwhile.
    Reachability::setAirplaneMode(true);
    // One route names a game and the other does not; offline, both must end in the same notice.
    for (const QString &route : {u"kv://pexlo"_s, u"kv://pexlo/photo-hunt"_s}) {
        SCOPED_TRACE(route.toStdString());
        KVQNavigator::sharedInstance().open(route);
        ASSERT_TRUE(waitUntil([&] {
            if (promptTexts().contains("Connection Failure"))
                return true;
            // Some other notice may lie on top. Answering it and returning false lets the next
            // round look at what comes after it.
            answer("OK");
            return false;
        }));
        answer("OK");
        // The next route must start with no prompt left, or its wait could be met by this one's
        // notice.
        ASSERT_TRUE(waitUntil([&] { return !isPromptShown(); }));
    }
}

// The parameter itself ends each test's name, so a failure shows whether it was on the phone or
// the tablet.
INSTANTIATE_TEST_SUITE_P(On, RouteTable, testing::Values("phone", "tablet"),
                         [](const auto &info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(On, BuiltScreenRoutes, RouteJourney::devicesInShares(), deviceName);

} // namespace
} // namespace qh::test
