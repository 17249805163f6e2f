/*
 * Builds the table that turns a route's URL into a screen or an action, and hands it to the
 * navigator. Each group of routes is added by its own function, which maps a URL, at times
 * narrowed by a query parameter, to a controller class, to a function that makes the controller,
 * or to an action block that reports its outcome through a completion. Functions that make a
 * controller return null when there is nothing to show, for instance without a signed-in user or
 * camera access. The open event, the user and most conditions are looked up when a route is
 * opened, not when the table is built.
 */
#include "app/RouteTable.h"

#include "events/launch/EventShell.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/surveys/KVQSurveyManager.h"

#include "app/Quillhaven.h"
#include "database/DatabaseContexts.h"
#include "features/activity_feed/KVQEventTesselController.h"
#include "features/agenda/timeline/KVQLegacyMyScheduleController.h"
#include "features/appointments/KVQAppointmentInvitationDetailViewController.h"
#include "features/attendees/center/KVQAttendeeCenterViewController.h"
#include "features/card_pages/KVQDetailViewController.h"
#include "features/contacts/KVQContactsListController.h"
#include "features/debug/KVQDebugMenuCollectionViewController.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "features/entity_pages/EntityPages.h"
#include "features/game_screen/LFGameTabBarController.h"
#include "features/home/KVQEventGuideController.h"
#include "features/leads/KVQBarcodeScanningViewController.h"
#include "features/leads/KVQLeadsListViewController.h"
#include "features/leads/KVQMyBadgeController.h"
#include "features/live_qa/LiveQA.h"
#include "features/maps/KVQMapDispatchHelper.h"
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
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/Url.h"
#include "foundation/urls/UrlText.h"
#include "lists/templates/KVQListController.h"
#include "lists/templates/KVQMultilevelListController.h"
#include "model/event/Event.h"
#include "model/schedule/ScheduleItemInvitee.h"
#include "model/users/User.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/alerts/KVQLoginAlertView.h"
#include "navigation/routes/KVQUrlMap.h"
#include "navigation/web/KVQDocumentWebViewController.h"
#include "navigation/web/KVQEditProfileWebViewController.h"
#include "navigation/web/KVQTwitterWebViewController.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "platform/Timer.h"
#include "platform/http/Reachability.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {
namespace {

// A route without a query is read as one with an empty query, so callers need not tell a missing
// query from a missing key.
MaybeText queryValue(const Url &route, const char *key) {
    return route.queryParameters().value_or(Value::Object()).value(key).asText();
}

// Shows the event splash over the top screen for a while. It needs a top screen and a non-empty
// "screenShot" value; the completion is told whether both were there, and does not wait for the
// splash to go.
void showSplashForScreenShot(const Url &route, const OpenCompletion &completion) {
    const ViewControllerPtr top = KVQNavigator::sharedInstance().topViewController();
    const bool canShow = top && lf_hasText(queryValue(route, "screenShot"));
    if (canShow) {
        const auto splash = std::make_shared<KVQEventSplashController>();
        // The splash gets the route's parameters before it is presented, so they are in place by
        // the time it appears.
        splash->setQueryParams(route.queryParameters().value_or(Value::Object()));
        top->present(splash, false);
        // The splash is dismissed two seconds after the screenshot delay has passed. The timer is
        // tied to the splash and holds just a plain pointer, so it does not keep the screen alive.
        callAfter(Seconds(KVQScreenShotHelper::kScreenShotDelay + 2), splash.get(),
                  [splash = splash.get()] { splash->dismiss(false); });
    }
    completion(canShow);
}

// Opens the directory's password dialog for the event named by "privateEventOid", takes a
// screenshot and closes the dialog again. Without a directory screen, a matching event or a
// screenshot name it does nothing and reports false.
void showPasswordDialogForScreenShot(const Url &route, const OpenCompletion &completion) {
    const MaybeText name = queryValue(route, "screenShot");
    const Event::Ptr event =
        Event::findInDatabaseQueue(applicationDatabaseQueue(), queryValue(route, "privateEventOid"));
    // The pointer is null while no directory screen is held, which canShow checks before it is
    // used.
    KVQEventDirectoryController *directory = Quillhaven::sharedInstance().eventDirController().get();
    const bool canShow = directory && event && lf_hasText(name);
    if (canShow) {
        directory->presentPasswordDialogForPrivateEvent(event);
        // The picture is taken two seconds after the dialog is opened, and the dialog is closed
        // three seconds after the screenshot delay. The name can be dereferenced here because
        // canShow has required it to hold text.
        callAfter(2s, directory, [name] { KVQScreenShotHelper::takeScreenShotNamed(*name); });
        callAfter(Seconds(KVQScreenShotHelper::kScreenShotDelay + 3), directory,
                  [directory] { directory->dismissPasswordDialogForPrivateEvent(); });
    }
    completion(canShow);
}

/// The photo challenge's game of the route's last path component, for the signed-in user. Offline or signed out it
/// says so, with or without a game.
ViewControllerPtr photoChallengeFor(const Url &route) {
    // The connection is checked before the user, so someone who is both offline and signed out
    // sees the network message and not the login alert.
    if (!Reachability::isOnline()) {
        KVQPopup(QuillhavenStrings::ConnectionFailureError(), QuillhavenStrings::NetworkUnavailable());
        return nullptr;
    }
    const Event::Ptr event = Event::selectedEvent();
    const UserPtr user = event ? event->user() : nullptr;
    if (!user || !user->isAuthenticated() || !user->accessToken()) {
        // The login alert is given the whole route as its callback URL, so the challenge that was
        // asked for is not lost by signing in.
        lf_enqueue(KVQLoginAlertView::loginAlertViewWithAuthenticationCallbackUrl(route.absoluteString()));
        return nullptr;
    }
    // Takes what follows the last slash: a path of "/games/42" gives "42", while "/games/42/"
    // gives an empty text and so no screen.
    const QString game = route.path().section(u'/', -1);
    if (game.isEmpty())
        return nullptr;
    // For game 42 and token abc the address is the base URL followed by
    // "/42?access_token=abc&app_view=true". Both values are encoded first, since a character such
    // as "&" in them would otherwise change how the address is read.
    const QString page =
        formatText("%@/%@?access_token=%@&app_view=true", KVQWebServiceClientHelper::pexloBaseUrl(),
                   lf_stringByEncodingURLParameter(game), lf_stringByEncodingURLParameter(*user->accessToken()));
    return std::make_shared<KVQPexloContainerViewController>(page);
}

/// The app closes the settings once the user is done with them.
struct SettingsDismissal final : LFSettingsViewControllerDelegate {
    void settingsViewControllerIsDone(LFSettingsViewController &settings) override { settings.dismiss(true); }
};

void addGuideRoutes(KVQUrlMap &map) {
    // The device decides once, as the table is built, which screen the guide route opens: the
    // shared event splash on a tablet, or a new guide screen elsewhere.
    if (Device::isTablet())
        map.from(KVURLEventGuide).toSharedViewController<KVQEventSplashController>();
    else
        map.from(KVURLEventGuide).toViewController<KVQEventGuideController>();
    map.from("kv://multilevelList").toViewController<KVQMultilevelListController>();
    // The same class as the route above, but registered as shared, so this route does not get a
    // new screen at each opening.
    map.from("kv://list").toSharedViewController<KVQMultilevelListController>();
    map.from("kv://customList").toViewController<KVQListController>();
    map.from(KVURLEventTessel).toViewController<KVQEventTesselController>();
    map.from("kv://notifications").toViewController<KVQNotificationsController>();
    map.from("kv://fullTextSearch").toViewController<KVQEventSearchController>();
    map.from("kv://attendees").toViewController<KVQAttendeeCenterViewController>();
    map.from(KVURLContacts).toViewController<KVQContactsListController>();
    // A new screen at each opening, which starts at the list: a kept one would come back on the detail or the editor
    // that was left open, with its unsaved text.
    map.from(KVURLNotes).toViewController<KVQNotesController>();
    map.from(KVURLMessages).toViewController<KVQMessagesInboxViewController>();
    map.from("kv://gallery").toViewController<KVQGalleryContainerController>();
    // A function is mapped here instead of a class because the challenge can end in a message or
    // login alert, with null in place of a screen.
    map.from("kv://pexlo").toModalViewController(photoChallengeFor);
    map.from(KVURLTwitter).toModalViewController<KVQTwitterWebViewController>();
    map.from("kv://document").toModalViewController<KVQDocumentWebViewController>();
    addLiveQARoutes(map);
    // The flag is read while the table is built, so a later change to it has no effect on this
    // route until initUrlMappings() runs again.
    if (KVQFeatureFlags::sponsorshipEnabled())
        map.from("kv://sponsors").toViewController<LFSponsorsListController>();
    map.from(KVURLGame).toViewController<LFGameTabBarController>();
    // Leaving the game belongs to an event: without one open there is nothing to show.
    map.from(KVURLSettings).toModalViewController([](const Url &) -> ViewControllerPtr {
        const Event::Ptr event = Event::selectedEvent();
        // The settings screen is given only the address of its delegate, which must outlive it;
        // hence the static. It has no state, so one serves every opening.
        static SettingsDismissal dismissal;
        return event ? LFSettingsViewController::inNavigationController(event, &dismissal) : nullptr;
    });
}

/// A map route opens the screen of the place's map when it names a place, else that of the map.
ViewControllerPtr controllerForMapUrl(const Url &route) {
    const KVQMapDispatchHelper &dispatch = KVQMapDispatchHelper::shared();
    // A place wins over a map: with both locationOid=7 and oid=3 in the query, the screen for
    // place 7 opens and oid is not looked at.
    if (const MaybeText location = queryValue(route, "locationOid"); lf_hasText(location))
        return dispatch.controllerForLocationWithOid(location);
    return dispatch.controllerForMapWithOid(queryValue(route, "oid"));
}

void addMapRoutes(KVQUrlMap &map) {
    // This route takes no parameters into account: it opens the first geographic map, whatever its
    // query says.
    map.from("kv://geoMap").toViewController([](const Url &) {
        return KVQMapDispatchHelper::shared().controllerForFirstGeoMap();
    });
    // Both map routes share one function, so either accepts "locationOid" as well as "oid".
    map.from(KVURLMaps).toViewController(controllerForMapUrl);
    map.from(KVURLMap).toViewController(controllerForMapUrl);
}

/// The scanners ask for the camera first; once it is granted, the route is opened again.
ViewControllerPtr scannerOrCameraRequest(const Url &route, ViewControllerPtr (*make)()) {
    using Proxy = KVQBarcodeScanningViewControllerProxy;
    // With access already granted the scanner is made at once. This is also the branch taken when
    // the route is opened for the second time, after the user has agreed.
    if (Proxy::hasCameraAccess())
        return make();
    // The URL is copied as text because the answer can come after the route reference has ended. A
    // refusal opens nothing and leaves the user where they were.
    Proxy::requestCameraAccessWithCompletion([url = route.absoluteString()](bool granted) {
        if (granted)
            KVQOpenUrl(url);
    });
    // Null ends this opening without a screen; the scanner, if it comes, belongs to the second
    // opening.
    return nullptr;
}

void addLeadRoutes(KVQUrlMap &map) {
    // Both scanner routes pass the function that makes their screen without calling it, so no
    // scanner is created before camera access is known.
    map.from(KVURLLeadScanner).toModalViewController([](const Url &route) {
        return scannerOrCameraRequest(route, KVQBarcodeScanningViewControllerProxy::createLeadScanningViewController);
    });
    map.from(KVURLQRScan).toModalViewController([](const Url &route) {
        return scannerOrCameraRequest(route, KVQBarcodeScanningViewControllerProxy::createQRScanningViewController);
    });
    map.from(KVURLLeadsList).toViewController<KVQLeadsListViewController>();
    map.from(KVURLMyBadge).toModalViewController([](const Url &) { return std::make_shared<KVQMyBadgeController>(); });
}

/// A record without a page of its own opens as cards.
void addCardPageRoutes(KVQUrlMap &map) {
    map.from(KVURLDetail).toViewController<KVQDetailViewController>();
    // Detail routes with tableName=maps go through the same function as the map routes, so they
    // too can name a place by "locationOid".
    map.from(KVURLDetail, {{"tableName", "maps"}}).toViewController(controllerForMapUrl);
    // Every survey link reaches the open event's survey manager.
    map.from(KVURLDetail, {{"tableName", "surveys"}}).toActionBlock([](const Url &route, const OpenCompletion &done) {
        const auto store = KVQEventContextStore::current();
        if (!store || !store->surveyManager())
            return done(false);
        // The completion is handed on to the survey manager, which answers for the launch; the
        // false above covers only the case in which there is no manager to ask.
        store->surveyManager()->launchSurveyForUrl(route.absoluteString(), done);
    });
    // An appointment that the user is invited to opens as the invitation; any other item as cards.
    map.from(KVURLDetail, {{"tableName", "schedule_items"}})
        .toViewController([](const Url &route) -> ViewControllerPtr {
            const MaybeText oid = queryValue(route, "oid");
            const Event::Ptr event = Event::selectedEvent();
            const UserPtr user = event ? event->user() : nullptr;
            // Stays empty without an open event or a user; the lookup below still runs, and the
            // check before the return sorts that case out.
            const MaybeText ident = user ? user->ident() : std::nullopt;
            const auto invitees = ScheduleItemInvitee::fetchScheduleItemInviteesForScheduleItemWithOid(oid);
            const bool isInvited =
                std::ranges::any_of(invitees, [&](const auto &invitee) { return invitee->ident == ident; });
            // A missing ident on both sides would compare as equal, so a match alone does not
            // prove an invitation. Requiring ident and oid rules that out and also makes it valid
            // to dereference them.
            if (isInvited && ident && oid)
                return std::make_shared<KVQAppointmentInvitationDetailViewController>(*ident, *oid);
            // Falls back to the same class of screen that the plain detail route opens, built from
            // the full route.
            return KVQUrlMapping::make<KVQDetailViewController>(route);
        });
}

void addAppRoutes(KVQUrlMap &map) {
    // These two are action blocks because they put up something temporary and report whether they
    // could, instead of giving the navigator a controller.
    map.from("kv://eventSplashForScreenShots").toActionBlock(showSplashForScreenShot);
    map.from("kv://privateEventPasswordDialog").toActionBlock(showPasswordDialogForScreenShot);
    map.from("kv://eventDirectory").toSharedViewController<KVQEventDirectoryController>([] {
        // The directory is the screen of no event: one left open beneath it would take the directory's sign-in for
        // its own. So the route leaves the event, as every other way back does.
        if (KVQEventLaunchManager::sharedInstance().eventIsOpen() && !port<EventShell>().isLaunchingEvent())
            port<EventShell>().closeEvent({});
        // Runs whether or not an event was closed first, and uses the directory screen that is
        // already held, if there is one.
        Quillhaven::sharedInstance().launchEventDirectory();
    });
    // Any scanned code, push or link can name the route, so the menu opens only while its feature is on, as the side
    // menu offers it; who sees which of its tools is settled as the menu shows them.
    map.from(KVURLDebug).toModalViewController([](const Url &) -> ViewControllerPtr {
        // The flag is read at each opening, unlike the one for sponsors, so turning the feature
        // off takes effect without building the table again.
        if (!KVQFeatureFlags::diagnosticToolEnabled())
            return nullptr;
        return KVQDebugMenuCollectionViewController::inNavigationController();
    });
    map.from("kv://authenticate").toModalViewController<KVQWebAuthController>();
    map.from("kv://auth").toModalViewController(KVQWebAuthController::newOrReloadedFor);
    // The two profile routes share one URL and are told apart by its "url" parameter: "account"
    // opens the account screen, "profile" the profile screen.
    map.from(KVURLUserEdit, {{"url", "account"}}).toModalViewController([](const Url &) {
        return KVQEditProfileWebViewController::accountScreen();
    });
    map.from(KVURLUserEdit, {{"url", "profile"}}).toModalViewController([](const Url &route) {
        // Only the profile screen takes a target from the route, in "link_to"; it is passed on
        // even when missing.
        return KVQEditProfileWebViewController::profileScreen(queryValue(route, "link_to"));
    });
    map.from("kv://webview").toModalViewController([](const Url &route) {
        return std::make_shared<KVQWebViewController>(queryValue(route, "link"));
    });
}

} // namespace

// Fills a new map completely before the navigator gets it, so no route can be looked up in a
// half-built table. Calling it again puts a fresh map in place of the old one, with the feature
// flags read anew.
void initUrlMappings() {
    const auto map = std::make_shared<KVQUrlMap>();
    addMapRoutes(*map);
    addAppRoutes(*map);
    addGuideRoutes(*map);
    addEntityPageRoutes(*map);
    addCardPageRoutes(*map);
    addLeadRoutes(*map);
    // The schedule routes are given a function that makes the legacy schedule screen, so one is
    // created only when that function is called.
    addScheduleRoutes(*map, [] { return std::make_shared<KVQLegacyMyScheduleController>(); });
    KVQNavigator::sharedInstance().setUrlMap(map);
}

} // namespace qh
