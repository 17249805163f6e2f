/*
 * Takes the window from whatever it shows into an event's guide, and out again. A launch first
 * prepares the event's database files on the global queue while the open event stays as it is,
 * then closes that event, shows the splash, sets up the new context and builds the navigation for
 * a tablet or a phone. Each stage starts the next from a callback, so one flag drops a second
 * launch during the preparation, another tells callers that a launch is under way, and a running
 * number lets the last stages recognise an opening that has been left or overtaken. Closing runs
 * in two steps, guide first and context second, each with its own notice and job.
 */
#include "app/EventLauncher.h"

#include "app/Quillhaven.h"
#include "app/SessionMetrics.h"
#include "database/DatabaseContexts.h"
#include "database/files/KVQEventAttendeeDatabaseMigrator.h"
#include "database/files/KVQEventDatabaseMigrator.h"
#include "events/directory/KVQEventDetailsWrapper.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "events/launch/EventShell.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "features/home/KVQEventGuideController.h"
#include "features/side_menu/KVQSidebarViewController.h"
#include "features/side_menu/guide_panel/KVQEventGuideControllerTablet.h"
#include "features/splash/KVQEventSplashController.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "game/LFGameDatabaseCreator.h"
#include "kit/controllers/Window.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/event/Setting.h"
#include "model/users/AccountPorts.h"
#include "navigation/KVQNavigator.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/containers/KVQNavigationController.h"
#include "navigation/containers/KVQSlidingViewController.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQBugReporterManager.h"
#include "telemetry/KVQProfiler.h"

namespace qh {
namespace {

constexpr Seconds kMinimumSplashTime = 2s;
const QString kLaunchSection = u"launch event"_s;

/// The splash covers the navigator's bar. Before the first stack there is none.
void setNavigationBarHidden(bool isHidden) {
    if (const auto &stack = KVQNavigator::sharedInstance().navController())
        stack->setNavigationBarHidden(isHidden);
}

// What the work on the global queue hands back. Both fields can be set at once, when the attendees
// were discarded and a later step then failed; launchEvent reads the flag only where there is no
// error.
struct Preparation {
    MaybeError error;
    bool wereAttendeesReset = false;
};

/// What the attendee directory's download keeps of its progress, in the event's settings.
const QStringList kAttendeeSyncSettings{u"nextAttendeeSyncUrlString"_s, u"remainingAttendeeSyncUrls"_s,
                                        u"attendee_list_display_mode"_s};

/// Makes the attendee directory page from the start at its next sync, once its attendees have been discarded. The rows
/// go from the event's file at once, with the attendees, so that an opening that fails after this cannot leave the
/// next one to carry on from where the discarded download had got to, and so find no attendees at all.
void forgetAttendeeSyncIn(const QString &eventDatabasePath) {
    // The file is opened by its path, because this runs before the event's context is set up.
    KVQDatabase database(eventDatabasePath);
    // SQL cannot bind a table's name, so that is put into the text, while the three setting names
    // are bound as values.
    const QString sql = u"DELETE FROM %1 WHERE attribute_name IN (:next, :remaining, :mode)"_s.arg(
        settingTableNameForType(SettingsType::Event));
    // A failure here is logged and does not stop the opening; didSetUp removes the same settings
    // again through the settings helper.
    if (!database.open() || !database.executeUpdate(sql, {{"next", kAttendeeSyncSettings[0]},
                                                          {"remaining", kAttendeeSyncSettings[1]},
                                                          {"mode", kAttendeeSyncSettings[2]}}))
        logError("The attendee directory's progress could not be forgotten: %@", database.lastError());
}

void finish(const Job &job) {
    if (job)
        job();
}

// Runs away from the main thread and returns at the first failure. The event's own scripts come
// first, because their result helps to decide whether the attendees are discarded; the attendee
// tables follow, and the game's database comes last.
Preparation prepareDatabases(const Event::Ptr &opened) {
    const Event &event = *opened;
    const auto migrator = KVQEventDatabaseMigrator::migratorForEventDatabasePath(*event.databasePath());
    const auto attendees = KVQEventAttendeeDatabaseMigrator::eventAttendeeDatabaseMigratorWithEvent(event.oid);
    if (!migrator || !attendees)
        return {Error{kKVQEventDatabaseMigratorErrorDomain, KVQEventDatabaseMigrator::kCannotOpen}};
    const KVQEventDatabaseMigratorResult migration = migrator->performMigrations();
    // Returning before the check leaves its one-time key unspent, so the next attempt to open the
    // event still makes it.
    if (migration.error)
        return {migration.error};
    // The check spends its one-time key, so it is asked whatever the scripts did.
    const bool isFirstCheckDue = attendees->checkIfShouldDeleteCurrentAttendees();
    // The check has its result in a constant of its own because || would skip the call when the
    // scripts already ask for a reset. With true from the scripts and the key still unspent, the
    // next opening would then discard the attendees a second time.
    const bool reset = migration.shouldDeleteAttendeeDatabase || isFirstCheckDue;
    if (reset) {
        attendees->deleteExistingAttendeeInformation();
        forgetAttendeeSyncIn(*event.databasePath());
    }
    // This comes after the discarding, so the tables are made once the old attendees have gone.
    // The flag goes back with the error, since the discarding has happened either way.
    if (MaybeError error = attendees->createAndMigrateTables())
        return {error, reset};
    MaybeError error;
    if (KVQFeatureFlags::gameEnabled() && !LFGameDatabaseCreator(opened).createGameDatabase(&error))
        return {error, reset};
    return {{}, reset};
}

// The domain is tested before the code, since a code means something only within its domain and
// the game's numbers may coincide with a migrator's. The codes of the two migrators share one
// switch and so must differ from each other. An unknown code gives no text, and launchEvent then
// shows no popup.
MaybeText messageFor(const Error &error) {
    if (error.domain == kLFEventGameDatabaseCreatorErrorDomain)
        return QuillhavenStrings::CannotOpenError();
    switch (error.code) {
    case KVQEventDatabaseMigrator::kBackupFailed:
        return QuillhavenStrings::QuillhavenEventCouldNotOpenStorageFull();
    case KVQEventDatabaseMigrator::kScriptFailed:
    case KVQEventDatabaseMigrator::kCannotOpen:
        return QuillhavenStrings::CannotOpenError();
    case KVQEventAttendeeDatabaseMigrator::kCannotOpen:
    case KVQEventAttendeeDatabaseMigrator::kCannotMoveRows:
        return QuillhavenStrings::QuillhavenEventCouldNotOpenAttedeeDatabaseFailed();
    default:
        return {};
    }
}

/// Makes the attendee directory page from the start at its next sync, also where the settings are cached.
void deleteAttendeeSyncSettings() {
    for (const QString &key : kAttendeeSyncSettings)
        KVQSettingsHelper::removeSettingForKey(key, SettingsType::Event);
}

} // namespace

// A call during another launch's preparation, or for an event that cannot be launched, returns
// without running either job. Otherwise completion runs once the set-up has been started, which is
// not yet the moment the guide is up; isLaunching() tells that.
void EventLauncher::launchEvent(const Event::Ptr &event, Job completion, Job failed) {
    if (m_isPreparing || !KVQEventLaunchManager::canLaunchEvent(event))
        return;
    // This flag covers the database step alone, while m_isLaunching stays set until the guide is
    // up, the launch fails or the event is left.
    m_isPreparing = true;
    m_isLaunching = true;
    ProgressOverlay::showIn(getRootWindow());
    const auto proceed = guarded(this, [this, event, completion, failed](const Preparation &preparation) {
        m_isPreparing = false;
        ProgressOverlay::dismissIn(getRootWindow(), false);
        if (!preparation.error) {
            // The open event is closed only now that the new one's databases have proved usable,
            // so a launch that fails leaves the user where they were.
            closeCurrentEvent([=, this] {
                showSplashAndSetUp(event, preparation.wereAttendeesReset);
                finish(completion);
            });
            return;
        }
        m_isLaunching = false;
        // The waiting address belonged to this launch; left in place, it would open after the next
        // event that is launched.
        KVQNavigator::sharedInstance().setUrlToOpenAfterEventLaunch({});
        // The failed job runs before the popup, so that a caller can first put up a screen for the
        // popup to stand on.
        finish(failed);
        if (const MaybeText message = messageFor(*preparation.error))
            KVQPopup({}, *message, completion);
        else
            finish(completion);
    });
    // The migrations can take long, and on the global queue they do not hold up the window, which
    // shows the progress overlay meanwhile.
    globalQueue().async([event, proceed] { proceed(prepareDatabases(event)); });
}

// Downloads are paused whether or not an event is open. The job goes in as the second of close()'s
// two, so what follows starts after the old context is cleared and not merely after its guide is
// gone. With no event open, or with a close already under way, the job runs at once.
void EventLauncher::closeCurrentEvent(Job completion) {
    KVQEventModuleManager::sharedInstance().pauseAllDownloads();
    const KVQEventLaunchManager &manager = KVQEventLaunchManager::sharedInstance();
    if (manager.currentEventOid() && !manager.isCurrentlyClosingAnEvent())
        close({}, std::move(completion));
    else
        finish(completion);
}

void EventLauncher::closeEvent(Job guideClosed, Job contextCleared) {
    // An opening that is past its databases ends here; one still preparing them goes on, and closes this event itself.
    if (!m_isPreparing)
        m_isLaunching = false;
    close(std::move(guideClosed), std::move(contextCleared));
}

void EventLauncher::close(Job guideClosed, Job contextCleared) {
    // Makes every opening begun so far out of date, so that its late callbacks stop at
    // isStillOpening.
    ++m_opening;
    // The identifier is read before the clean-up starts, so both notices name the event that is
    // being left, whatever is selected by the time they are posted.
    const Value::Object info{{kLFEventCloseOidKey, Event::selectedEventOid()}};
    KVQEventLaunchManager::sharedInstance().cleanupEventContext(
        guarded(this,
                [this, info, guideClosed] {
                    notifications().post(kLFEventWillCloseNotification, info, &Quillhaven::sharedInstance());
                    // The session's end and the caller's job wait for a later turn of the main
                    // queue, and so run after the callback that posted the notice has returned.
                    mainQueue().async(this, [guideClosed] {
                        SessionMetrics::endEventSessionByLeaving();
                        finish(guideClosed);
                    });
                }),
        guarded(this, [info, contextCleared] {
            notifications().post(kLFEventDidCloseNotification, info, &Quillhaven::sharedInstance());
            finish(contextCleared);
        }));
}

// The event is never removed while it is the open one. One that is not selected is removed at
// once, one that is closing when its context is cleared, and an open one is closed first, with the
// directory taking the guide's place. An unknown identifier does nothing.
void EventLauncher::removeEventWithOid(const QString &oid) {
    const Event::Ptr event = Event::findInDatabaseQueue(applicationDatabaseQueue(), oid);
    if (!event)
        return;
    // The job holds the event found above, so nothing has to be looked up again when it runs after
    // a close.
    const Job remove = [event] {
        notifications().post(kKVQShouldRemoveEvent,
                             {{"eventWrapper", std::make_shared<KVQEventDetailsWrapper>(event)}});
    };
    KVQEventLaunchManager &manager = KVQEventLaunchManager::sharedInstance();
    if (Event::selectedEventOid() != oid)
        remove();
    else if (manager.isCurrentlyClosingAnEvent())
        manager.whenEventContextCleared(remove);
    else
        closeEvent([] { Quillhaven::sharedInstance().launchEventDirectory(); }, remove);
}

void EventLauncher::showSplashAndSetUp(const Event::Ptr &event, bool wereAttendeesReset) {
    ProgressOverlay::showIn(getRootWindow(), false);
    // Responses and cookies go before the set-up begins, so that web content of the event opened
    // before does not carry over into this one.
    port<WebSession>().removeAllCachedResponses();
    port<WebSession>().deleteAllCookies();
    KVQProfiler_BeginProfileSection(kLaunchSection);
    // Taken after the close of the previous event, which counts too. From 4, that close makes 5
    // and this opening is 6; if the user leaves during the set-up, the number becomes 7 and what
    // still arrives for 6 is ignored.
    const int opening = ++m_opening;
    KVQEventLaunchManager::sharedInstance().setupEventContext(
        event, guarded(this, [this] { showEventSplashScreen(); }),
        guarded(this, [=, this] { didSetUp(opening, event, wereAttendeesReset); }), kMinimumSplashTime);
    Quillhaven::sharedInstance().disableAppBackgroundProcesses();
}

// The progress overlay stays until the splash's assets are loaded, and the splash then replaces it
// in the same step. On a phone the splash becomes the window's root, which is why
// dismissEventSplash has to set a new root there; on a tablet the navigator shows and hides it.
void EventLauncher::showEventSplashScreen() {
    m_eventSplashController = std::make_shared<KVQEventSplashController>();
    m_eventSplashController->loadSplashAssetsForEvent(guarded(this, [this] {
        ProgressOverlay::dismissIn(getRootWindow(), false);
        if (Device::isTablet())
            KVQNavigator::sharedInstance().showSplashScreen(m_eventSplashController);
        else
            getRootWindow()->setRootViewController(m_eventSplashController);
        setNavigationBarHidden(true);
    }));
}

void EventLauncher::didSetUp(int opening, const Event::Ptr &event, bool wereAttendeesReset) {
    KVQProfiler_EndProfileSection(kLaunchSection);
    KVQBugReporterManager::sharedInstance().logEventAsyncWithTag(formatText(
        "event_opened (schema: %@)", KVQSettingsHelper::settingValueForName(u"schemaVersion"_s, SettingsType::Event)));
    if (wereAttendeesReset)
        deleteAttendeeSyncSettings();
    // The game's settings are fetched only when both the app's feature and the event have the game
    // on, and the splash stays up until they come. In other cases the guide follows directly.
    if (KVQFeatureFlags::gameEnabled() && event->gameEnabled())
        event->fetchGameSettings(guarded(this, [=, this] { dismissEventSplash(opening, event); }));
    else
        dismissEventSplash(opening, event);
}

void EventLauncher::dismissEventSplash(int opening, const Event::Ptr &event) {
    // The event was left, or opened anew, while its game's settings were on their way: there is no guide to show.
    if (!isStillOpening(opening))
        return;
    // Emptying the member leaves this function as the splash's holder here: the tablet's split
    // view is given it below, and a phone lets go of it on return.
    const auto splash = std::exchange(m_eventSplashController, nullptr);
    setNavigationBarHidden(false);
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    const auto sideMenu = std::make_shared<KVQSidebarViewController>(event);
    if (Device::isTablet()) {
        navigator.hideSplashScreen();
        navigator.reset();
        if (KVQFeatureFlags::updatedSidebarEnabled())
            navigator.setupSplitViewWithMasterController(sideMenu, splash);
        else
            navigator.setupSplitViewWithMasterController(std::make_shared<KVQEventGuideControllerTablet>(), splash);
        // The tablet pushes nothing, so there is no transition to wait for and the last stage is
        // called directly.
        continueAfterSplashDismissedForEvent(opening, event);
        return;
    }
    navigator.reset();
    if (const auto sliding = navigator.slidingViewController()) {
        sliding->setViewControllers({sideMenu, navigator.navController()});
        getRootWindow()->setRootViewController(sliding);
    } else {
        navigator.setLeftController(sideMenu);
        getRootWindow()->setRootViewController(navigator.drawerController());
    }
    sideMenu->view(); // It listens for a drag from the edge before it is first shown.
    // The guide becomes the root of the stack, and the last stage waits for the push to finish.
    // The event may be left in that time, so the number is tested again there.
    navigator.pushViewController(std::make_shared<KVQEventGuideController>(), u"kv://eventGuide?root=true"_s,
                                 guarded(this, [=, this] { continueAfterSplashDismissedForEvent(opening, event); }));
}

void EventLauncher::continueAfterSplashDismissedForEvent(int opening, const Event::Ptr &event) {
    if (!isStillOpening(opening))
        return;
    m_isLaunching = false;
    SessionMetrics::startTrackingMetricsForEvent(*event);
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    const MaybeText url = navigator.urlToOpenAfterEventLaunch();
    // When the user's login has timed out, the address is left with the navigator instead of being
    // opened.
    if (lf_hasText(url) && !LFLoginTimeoutHelper::isUserTimedOutForEvent(event)) {
        // Cleared before the opening is queued, so that the address is used once. The queued job
        // runs after this function has returned, when the event's processing has been started.
        navigator.setUrlToOpenAfterEventLaunch({});
        mainQueue().async(this, [url] { KVQOpenUrl(url); });
    }
    Quillhaven::sharedInstance().eventBackgroundManager()->startProcessing();
    if (KVQFeatureFlags::gameEnabled())
        runEventProcess(kLFGameUserProgressOperation);
    LFLoginTimeoutHelper::sharedInstance().reLogInIfNeededForEvent(Event::selectedEvent());
}

} // namespace qh
