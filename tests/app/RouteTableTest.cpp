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
#include "support/app/AppTest.h"
#include "support/database/TestDatabases.h"
#include "support/foundation/FeatureFlags.h"

namespace qh::test {
namespace {

using ScreenKind = std::function<bool(const ViewController *)>;

template <class Screen>
ScreenKind is() {
    return [](const ViewController *screen) { return dynamic_cast<const Screen *>(screen) != nullptr; };
}

/// A plain browser, and none of its kinds.
template <class Screen>
ScreenKind isExactly() {
    return [](const ViewController *screen) { return screen && typeid(*screen) == typeid(Screen); };
}

ViewControllerPtr visibleScreen() {
    return KVQNavigator::sharedInstance().visibleViewController();
}

std::string nameOf(const ViewControllerPtr &screen) {
    if (!screen)
        return "nothing";
    const ViewController &shown = *screen;
    return typeid(shown).name();
}

class RouteTest : public AppTest {
protected:
    explicit RouteTest(const QString &device) {
        if (device == u"tablet"_s)
            useTablet();
    }

    /// Back to the guide's first screen, closing whatever the route presented.
    void returnToGuide() {
        if (const ViewControllerPtr screen = visibleScreen(); screen && screen->isModalViewController()) {
            bool isDismissed = false;
            screen->dismiss(false, [&] { isDismissed = true; });
            ASSERT_TRUE(waitUntil([&] { return isDismissed; }));
        }
        ASSERT_TRUE(open("kv://eventGuide?root=true"));
    }

    QString firstOid(const QString &query) { return services.query(query).first()["oid"].toText(); }
};

class RouteTable : public RouteTest, public testing::WithParamInterface<const char *> {
protected:
    RouteTable() : RouteTest(QString::fromLatin1(GetParam())) {}
};

/// The routes of built screens are many, and each opens a screen: a run goes through one share of them, on a device.
constexpr int kRouteShares = 4;

class BuiltScreenRoutes : public RouteTest, public testing::WithParamInterface<std::tuple<const char *, int>> {
protected:
    BuiltScreenRoutes() : RouteTest(QString::fromLatin1(std::get<0>(GetParam()))) {}
};

TEST_P(BuiltScreenRoutes, EveryRouteOfABuiltScreenOpensIt) {
    startInSampleEvent();
    // A pending request, on the service before the sign-in's sync asks for the lists, and here, so that the list of
    // pending requests stays open.
    services.shareContact(sample::kPatron, sample::kAttendee);
    signIn();
    execute(currentEventDatabaseQueue(),
            "INSERT INTO schedule_items (oid, name, start_datetime, end_datetime, updated_by) "
            "VALUES ('own-1', 'Lunch with Ada', '2016-05-03 12:00:00.000', '2016-05-03 13:00:00.000', 'C'), "
            "('asked-1', 'Coffee with Grace', '2016-05-03 10:00:00.000', '2016-05-03 10:30:00.000', 'S')");
    execute(currentEventDatabaseQueue(), "INSERT INTO schedule_item_invitees (oid, schedule_item_oid, ident, state) "
                                         "VALUES ('v-1', 'asked-1', '" +
                                             Event::selectedEvent()->user()->ident().value_or("") + "', 'pending')");
    execute(currentAttendeeDatabaseQueue(), "INSERT INTO contacts (oid, first_name, status, shared_or_received) "
                                            "VALUES ('contact-jonas', 'Jonas', 'pending', 'received')");
    const QString detail = u"kv://detail/?tableName=%1&oid=%2"_s;
    const QString document = firstOid("SELECT oid FROM assets WHERE asset_type = 'DOCUMENT'");
    const QString page = services.origin() + "/";

    const QList<std::pair<QString, ScreenKind>> routes{
        {"kv://eventGuide?root=true",
         Device::isTablet() ? is<KVQEventSplashController>() : is<KVQEventGuideController>()},
        {"kv://multilevelList/?listName=Speakers&listLevel=1", is<KVQMultilevelListController>()},
        {"kv://list?listName=Exhibitors&listLevel=1", is<KVQMultilevelListController>()},
        {"kv://customList?listName=Info", is<KVQListController>()},
        {"kv://eventTessel", is<KVQEventTesselController>()},
        {detail.arg("tracks", "track-1"), is<KVQDetailViewController>()},
        {detail.arg("organizations", "org-1"), is<KVQDetailViewController>()},
        {detail.arg("schedule_items", "own-1"), is<KVQDetailViewController>()},
        {detail.arg("schedule_items", "asked-1"), is<KVQAppointmentInvitationDetailViewController>()},
        {detail.arg("activities", sample::kKeynote), is<LFDetailViewController>()},
        {detail.arg("people", "person-1"), is<LFDetailViewController>()},
        {detail.arg("pages", sample::kWelcomePage), is<LFDetailViewController>()},
        {detail.arg("locations", "place-hotel-canal"), is<LFDetailViewController>()},
        {detail.arg("locations", "room-1"), is<KVQImageMapController>()},
        {"kv://maps?oid=map-ground", is<KVQImageMapController>()},
        {"kv://map?oid=map-first", is<KVQImageMapController>()},
        {detail.arg("maps", "map-area"), is<KVQGeoMapController>()},
        {"kv://geoMap", is<KVQGeoMapController>()},
        {"kv://notifications", is<KVQNotificationsController>()},
        {"kv://fullTextSearch", is<KVQEventSearchController>()},
        {"kv://attendees?fragment=list&title=People", is<KVQAttendeeCenterViewController>()},
        {"kv://contacts", is<KVQContactsListController>()},
        {"kv://contacts/?list=pending", is<KVQContactsListController>()},
        {"kv://notes", is<KVQNotesController>()},
        {"kv://notes?root=true", is<KVQNotesController>()},
        {"kv://messages", is<KVQMessagesInboxViewController>()},
        {"kv://gallery?tableName=activities&oid=" + sample::kKeynote, is<KVQGalleryContainerController>()},
        {"kv://gallery?table=activities&oid=" + sample::kKeynote + "&galleryMode=detail",
         is<KVQGalleryContainerController>()},
        {"kv://pexlo/photo-hunt", is<KVQPexloContainerViewController>()},
        {"kv://document/?assetOid=" + document, is<KVQDocumentWebViewController>()},
        {"kv://authenticate", is<KVQWebAuthController>()},
        {"kv://auth", is<KVQWebAuthController>()},
        {"kv://userEdit?url=account", isExactly<KVQWebViewController>()},
        {"kv://userEdit?url=profile", is<KVQEditProfileWebViewController>()},
        {"kv://webview?link=" + lf_stringByEncodingURLParameter(page), isExactly<KVQWebViewController>()},
        {"kv://activities", is<KVQScheduleTabBarController>()},
        {"kv://mySchedule", is<KVQScheduleTabBarController>()},
        {"kv://invitations", is<KVQScheduleTabBarController>()},
        {"kv://sponsors", is<LFSponsorsListController>()},
        {"kv://game", is<LFGameTabBarController>()},
        {"kv://settings", is<LFSettingsViewController>()},
        {"kv://debug", is<KVQDebugMenuCollectionViewController>()},
        {"kv://eventSplashForScreenShots?screenShot=splash", is<KVQEventSplashController>()},
        {"kv://leadsList", is<KVQLeadsListViewController>()},
        {"kv://leadScanner", is<KVQBarcodeScanningViewController>()},
        {"kv://qrScan", is<KVQBarcodeScanningViewController>()},
        {"kv://myBadge", is<KVQMyBadgeController>()},
        {"kv://eventDirectory", is<KVQEventDirectoryController>()},
    };
    const int share = std::get<1>(GetParam());
    const qsizetype perShare = (routes.size() + kRouteShares - 1) / kRouteShares;
    for (const auto &[route, isExpected] : routes.mid(share * perShare, perShare)) {
        SCOPED_TRACE(route.toStdString());
        const ViewControllerPtr before = visibleScreen();
        ASSERT_TRUE(open(route));
        ASSERT_TRUE(waitUntil([&] {
            const ViewControllerPtr screen = visibleScreen();
            return screen && screen->isOnScreen() && isExpected(screen.get());
        })) << nameOf(visibleScreen());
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
        settle();
        EXPECT_EQ(visibleScreen(), speakers);
        EXPECT_TRUE(speakers->isOnScreen());
        EXPECT_EQ(KVQNavigator::sharedInstance().viewControllers().size(), depth);
        EXPECT_FALSE(isPromptShown());
    }
}

// Any code, push or link may name the diagnostics menu; it opens only while its feature is on.
TEST_P(RouteTable, TheDiagnosticsMenuOpensOnlyWhileItsFeatureIsOn) {
    startInSampleEvent();
    ASSERT_TRUE(open("kv://multilevelList/?listName=Speakers&listLevel=1"));
    const ViewControllerPtr speakers = visibleScreen();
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
    KVQNavigator::sharedInstance().open(*appUrlScheme() +
                                        u"detail/?tableName=attendees&oid=attendee-maya&eventOid=other-event"_s);
    ASSERT_TRUE(
        waitUntil([&] { return promptTexts().contains("Event could not be opened. Please try again later."); }));
    saveScreenshot(u"link-to-another-event-"_s + QString::fromLatin1(GetParam()));
    answer("OK");
    settle();
    EXPECT_EQ(Event::selectedEventOid(), sample::kEvent);
    EXPECT_EQ(visibleScreen(), speakers);
    EXPECT_TRUE(speakers->isOnScreen());
}

TEST_P(RouteTable, ASurveyLinkReachesTheSurveyManagerWhichSaysWhenItCannotShowTheSurvey) {
    startInSampleEvent();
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
    ASSERT_TRUE(waitUntil([&] { return topmost() != first && is<KVQWebAuthController>()(topmost().get()); }));
    EXPECT_EQ(topmost()->presentingController(), first.get());
    bool isDismissed = false;
    topmost()->dismiss(false, [&] { isDismissed = true; });
    ASSERT_TRUE(waitUntil([&] { return isDismissed; }));
    returnToGuide();

    // Offline, the game says so before it looks at which game the route names. Other notices of being offline may
    // come up meanwhile.
    Reachability::setAirplaneMode(true);
    for (const QString &route : {u"kv://pexlo"_s, u"kv://pexlo/photo-hunt"_s}) {
        SCOPED_TRACE(route.toStdString());
        KVQNavigator::sharedInstance().open(route);
        ASSERT_TRUE(waitUntil([&] {
            if (promptTexts().contains("Connection Failure"))
                return true;
            answer("OK");
            return false;
        }));
        answer("OK");
        ASSERT_TRUE(waitUntil([&] { return !isPromptShown(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(On, RouteTable, testing::Values("phone", "tablet"),
                         [](const auto &info) { return info.param; });
INSTANTIATE_TEST_SUITE_P(On, BuiltScreenRoutes,
                         testing::Combine(testing::Values("phone", "tablet"), testing::Range(0, kRouteShares)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace qh::test
