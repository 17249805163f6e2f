#include "database/DatabaseContexts.h"
#include "database/LFEntity.h"
#include "database/LFUserAggregateDataObject.h"
#include "database/files/KVQFileManager.h"
#include "detail/actions/AttendeeActions.h"
#include "detail/actions/SharingActions.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "events/launch/EventShell.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "features/activity_feed/FeedPorts.h"
#include "features/agenda/editor/KVQScheduleItemViewController.h"
#include "features/agenda/invitations/InvitationPages.h"
#include "features/attendees/center/KVQAttendeeCenterViewController.h"
#include "features/side_menu/SidebarBadges.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "game/LFActionHandler.h"
#include "messaging/KVQMessagingManager.h"
#include "model/content/SurveyRespondent.h"
#include "model/people/Attendee.h"
#include "model/schedule/Reminder.h"
#include "model/users/AccountPorts.h"
#include "navigation/routes/LFEventLaunchIntent.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/web/KVQWebController.h"
#include "nearby/KVQBluetoothCapability.h"
#include "nearby/beacons/KVQBeaconTriggersManager.h"
#include "platform/AddressBook.h"
#include "platform/Keychain.h"
#include "platform/Port.h"
#include "platform/bluetooth/Radios.h"
#include "polling/TXPolling.h"
#include "support/app/AppTest.h"
#include "sync/ScreenPorts.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/contacts/KVQContactSyncOperation.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/operations/KVQMapDownloadOperation.h"
#include "sync/operations/KVQReminderSyncOperation.h"
#include "sync/operations/LFVersionSupportCheckOperation.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "telemetry/TelemetryContext.h"

#include <cxxabi.h>

namespace qh::test {
namespace {

template <class Port>
std::optional<QString> nameIfOnItsDefault() {
    if (typeid(port<Port>()) != typeid(Port))
        return std::nullopt;
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(Port).name(), nullptr, nullptr, &status), &std::free);
    return QString::fromLatin1(name ? name.get() : typeid(Port).name());
}

template <class... Ports>
QStringList portsOnTheirDefaults() {
    QStringList names;
    for (const std::optional<QString> &name : {nameIfOnItsDefault<Ports>()...}) {
        if (name)
            names.append(*name);
    }
    return names;
}

using Wiring = AppTest;

// What the lower libraries ask of the higher ones that are built. The app's delegate installs each, before anything
// starts; the seams to features that are still to come keep their defaults, which do nothing.
TEST_F(Wiring, EveryPortBetweenTheBuiltLibrariesHasItsImplementation) {
    EXPECT_EQ((portsOnTheirDefaults<
                  // foundation, telemetry and database ask of the model
                  SelectedEventTimes, TelemetryContext, EventSelection, BookmarkKeeper, SignInState, ProcessRunner,
                  ApplicationSettingWriter, AttendeeListSource,
                  // the model asks of sign-in, the directory and the web views
                  AccountService, DirectoryUserData, PushRegistration, WebSession, ReminderRemover,
                  // sync asks of the open event and the screens
                  AlertPresenter, RouteOpener, BackgroundManagers, ContactHelperSource, EventClosing, EventAccessCheck,
                  ReminderScheduler, VersionSupport, MapTileDownloader, BadgeKeeper,
                  // events ask of the shell, the theme and the window; polling asks for the keychain and the screens
                  EventShell, EventTheme, EventServiceFactory, LoginTimeoutScreens, SurveyCredentials, Keychain,
                  TXPSurveyScreens,
                  // the model asks of the game, and the game of its banner
                  EventGame, GameActions, AchievementBanners,
                  // the screens ask of the directory, mail and the agenda
                  DirectoryDownloads, MailLinkHandler, SideMenuButton, MeetingEditor, WaitingItems, AttendeeListAccess,
                  // the address book asks the user, the agenda the appointment screens, and the activity feed
                  // for its lists of posts
                  AddressBookPermissionPrompt, InvitationPages, InviteeScreens, SocialListFactory,
                  // the detail pages and the feed ask for the composer and the camera
                  SharingComposer, FeedComposer, Camera,
                  // events and sign-out ask of the chat, and the chat of its banner
                  EventMessaging, MessagingSession, MessagingScreens,
                  // beacons and nearby attendees ask for the radio, the banners and the attendee center's segment
                  BluetoothRadios, BluetoothPowerAlert, BeaconSearch, BeaconMessages, NearbyAttendeeService,
                  NearbyAttendeesScreen>()),
              QStringList());
}

// Signing out of the application forgets the survey respondent of every downloaded event and asks for a new one for
// each, and polling starts again with the open event's.
TEST_F(Wiring, SigningOutRenewsTheSurveyRespondentOfEveryDownloadedEvent) {
    startInSampleEvent();
    ASSERT_TRUE(waitUntil(everySurveyIsReady));
    const QString other = u"harbourweek"_s;
    const auto stored = std::make_shared<Event>();
    stored->oid = other;
    stored->name = u"Harbour Week"_s;
    stored->isDownloaded = true;
    ASSERT_TRUE(stored->saveInDatabaseQueue(applicationDatabaseQueue()));
    SurveyRespondent stale(other);
    stale.surveyToken = u"stale-token"_s;
    stale.respondentId = u"stale-respondent"_s;
    stale.saveRespondent();
    const UserPtr user = User::applicationUser();
    user->setAccessToken(services.accessToken(sample::kAttendee));
    user->loadWithUserInfo(services.profile(sample::kAttendee));
    const MaybeText before = SurveyRespondent(sample::kEvent).surveyToken;

    user->logout();

    const auto renewed = [](const QString &eventOid, const MaybeText &old) {
        const SurveyRespondent respondent(eventOid);
        return lf_hasText(respondent.surveyToken) && respondent.surveyToken != old;
    };
    ASSERT_TRUE(waitUntil([&] { return renewed(other, u"stale-token"_s) && renewed(sample::kEvent, before); }))
        << "the other event's is " << (renewed(other, u"stale-token"_s) ? "renewed" : "not renewed")
        << ", the open event's " << (renewed(sample::kEvent, before) ? "renewed" : "not renewed");
    // Polling starts again with a respondent of the open event, never with the other event's.
    EXPECT_TRUE(waitUntil([&] { return lf_hasText(TXPolling::getRAT()) && TXPolling::getRAT() != before; }));
    EXPECT_NE(TXPolling::getRAT(), SurveyRespondent(other).surveyToken);
}

// Asked to offer Bluetooth, a machine without it says that it has none; a plain reading says nothing.
TEST_F(Wiring, AnOfferToSwitchOnBluetoothWithoutAnAdapterSaysThereIsNone) {
    start();
    installPort<BluetoothRadios, BluetoothRadios>();
    bool hasRead = false;
    KVQBluetoothCapability::sharedInstance().refreshState([&](KVQBluetoothCapability &) { hasRead = true; });
    ASSERT_TRUE(waitUntil([&] { return hasRead; }));
    settle();
    EXPECT_FALSE(isPromptShown());
    KVQBluetoothCapability::sharedInstance().enableBluetoothCompletion({});
    EXPECT_EQ(
        promptTexts(),
        QStringList({"Bluetooth Not Available",
                     "This device has no Bluetooth, so the attendees and beacons nearby cannot be found.", "OK"}));
    answer("OK");
}

} // namespace
} // namespace qh::test
