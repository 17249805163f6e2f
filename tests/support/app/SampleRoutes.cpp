/*
 * Prepares a signed-in sample event and pairs the app's routes with a check for the screen that
 * each should open. startWithSampleRoutes first puts a contact request on the local services, then
 * signs in, and only then writes its own rows into the event's and attendee's databases, because
 * the rows need the signed-in user. The returned list holds plain data: the caller opens a route,
 * compares visibleScreen with the entry's isExpected, and can name a wrong screen through nameOf.
 * Between routes returnToGuide brings the app back to a known start, so that no screen is judged
 * on top of what the last route left behind.
 */
#include "support/app/SampleRoutes.h"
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
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/web/KVQDocumentWebViewController.h"
#include "navigation/web/KVQEditProfileWebViewController.h"
#include "platform/http/Reachability.h"
#include "support/database/TestDatabases.h"

namespace qh::test {

// Asks the navigator anew at each call, so a pointer kept from before a route was opened may name
// a screen that is no longer in front.
ViewControllerPtr visibleScreen() {
    return KVQNavigator::sharedInstance().visibleViewController();
}

// The name comes from the C++ runtime, which may give it in mangled form. It serves to describe a
// failure, not to be compared with a written class name.
std::string nameOf(const ViewControllerPtr &screen) {
    if (!screen)
        return "nothing";
    // typeid looks up the object's own class only through a reference to it. Applied to the
    // pointer, it would give the same pointer type for every screen.
    const ViewController &shown = *screen;
    return typeid(shown).name();
}

// The assertions leave only this method when they fail. A caller that must not go on from a wrong
// screen has to check for the failure itself.
void RouteJourney::returnToGuide() {
    // A modal screen is closed before the guide's route is opened, so that the route does not
    // start from beneath it. With no screen, or one that is not modal, the route alone leads back.
    if (const ViewControllerPtr screen = visibleScreen(); screen && screen->isModalViewController()) {
        bool isDismissed = false;
        screen->dismiss(false, [&] { isDismissed = true; });
        // The dismissal reports its end through the callback, so the route waits for that and not
        // merely for the call to return.
        ASSERT_TRUE(waitUntil([&] { return isDismissed; }));
    }
    ASSERT_TRUE(open("kv://eventGuide?root=true"));
}

// The order of the steps counts: the event must be selected before its queues and its user can be
// asked for, and the user must be signed in before the invitation can carry an ident. The device
// must be chosen by then too, because the first entry's expected screen is fixed while the list is
// built.
QList<SampleRoute> RouteJourney::startWithSampleRoutes() {
    startInSampleEvent();
    // A pending request, on the service before the sign-in's sync asks for the lists, and here, so that the list of
    // pending requests stays open. Here it may already be, when that sync has ended first.
    services.shareContact(sample::kPatron, sample::kAttendee);
    signIn();
    // Both meetings go through the same detail route, yet the table expects a plain detail screen
    // for own-1 and an invitation for asked-1. The rows differ in updated_by, and only asked-1
    // gets an invitee below.
    execute(currentEventDatabaseQueue(),
            "INSERT INTO schedule_items (oid, name, start_datetime, end_datetime, updated_by) "
            "VALUES ('own-1', 'Lunch with Ada', '2016-05-03 12:00:00.000', '2016-05-03 13:00:00.000', 'C'), "
            "('asked-1', 'Coffee with Grace', '2016-05-03 10:00:00.000', '2016-05-03 10:30:00.000', 'S')");
    // The invitee is the user now signed in, whose ident is read here. Run before signIn, this
    // would not tie the pending invitation to the attendee of the test.
    execute(currentEventDatabaseQueue(), "INSERT INTO schedule_item_invitees (oid, schedule_item_oid, ident, state) "
                                         "VALUES ('v-1', 'asked-1', '" +
                                             Event::selectedEvent()->user()->ident().value_or("") + "', 'pending')");
    // OR IGNORE leaves a row that the sync has already stored as it is. A plain INSERT would break
    // the uniqueness of the key, and execute would then fail the test.
    execute(currentAttendeeDatabaseQueue(),
            "INSERT OR IGNORE INTO contacts (oid, first_name, status, shared_or_received) "
            "VALUES ('contact-jonas', 'Jonas', 'pending', 'received')");
    const QString detail = u"kv://detail/?tableName=%1&oid=%2"_s;
    // The oid is looked up on the services rather than written down here. firstOid takes the first
    // row without asking whether there is one, so the sample data must hold at least one document.
    const QString document = firstOid("SELECT oid FROM assets WHERE asset_type = 'DOCUMENT'");
    const QString page = services.origin() + "/";
    return {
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
}

} // namespace qh::test
