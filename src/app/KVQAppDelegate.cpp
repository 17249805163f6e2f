/*
 * Carries the app from construction to its first screen and then through the background and back.
 * Status moves from Launching through StartingUp to Ready, or to Locked when the version is not
 * supported, and the start-up work runs off the main thread before the first screen is chosen.
 * Routes, pushes and event launches that arrive too early share one slot, which is emptied once,
 * just after the app becomes ready. Later requests go directly to the navigator or to the event
 * launcher.
 */
#include "app/KVQAppDelegate.h"

#include "app/KVQStartupConcurrencyHelper.h"
#include "app/Quillhaven.h"
#include "app/SessionMetrics.h"
#include "app/wiring/NearbyPorts.h"
#include "app/wiring/ShellPorts.h"
#include "database/DatabaseContexts.h"
#include "events/launch/KVQEventContextStore.h"
#include "events/launch/KVQEventLaunchManager.h"
#include "events/launch/KVQNavigationBreadcrumb.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "events/services/LFVersionCheckerHelper.h"
#include "features/debug/KVQCalabashBackdoors.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/strings/Strings.h"
#include "foundation/urls/Url.h"
#include "kit/controllers/Window.h"
#include "navigation/KVQNavigator.h"
#include "navigation/screens/ScreenShots.h"
#include "platform/ApplicationState.h"
#include "platform/Bundle.h"
#include "platform/LocalNotifications.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/UserDefaults.h"
#include "sync/http/ServiceSettings.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQBugReporterManager.h"
#include "telemetry/LFCrashReporter.h"
#include "views/KVQAppearance.h"

namespace qh {
namespace {

// The crash reporter goes in first, so that it covers the steps after it. Its install() is also
// given to the bug reporter's start as a callback, and so must bear being called again.
void initializeApplication() {
    LFCrashReporter::sharedInstance().install();
    logDebug("Loggers are up and running");
    const Value version = Bundle::infoValue(kLanternFieldReleaseVersion);
    userDefaults().set(u"version_preference"_s, version);
    logDebug("Settings.bundle setting version value to %@", version);
    // This has to come before the start-up work, which sets one-time keys of its own; a later
    // purge could take away keys of this run.
    KVQOneTimeAction::purgePerSessionGlobalKeys();
    KVQAppearance::setCustomAppearance();
    KVQBugReporterManager::sharedInstance().initAndStartSession(LFCrashReporter::customCrashInfo(),
                                                                [] { LFCrashReporter::sharedInstance().install(); });
    if (ServiceSettings::screenShotMode())
        KVQScreenShotHelper::createScreenShotFolder();
}

void showVersionSupportAlert() {
    LFVersionCheckerHelper::loadVersionSupportInfo([](const LFVersionSupportInfo &info) {
        if (const auto alert = info.versionSupportAlertView())
            port<AlertPresenter>().presentAlert(*alert, {});
    });
}

/// Sends the leads that wait, off the main thread.
void uploadWaitingLeads() {
    globalQueue().async([] { std::make_shared<KVQLeadGatheringManager>()->uploadLeads(); });
}

/// Null while none is open, and while it is being closed.
Event::Ptr openEvent() {
    return KVQEventLaunchManager::sharedInstance().eventIsOpen() ? Event::selectedEvent() : nullptr;
}

} // namespace

KVQAppDelegate::KVQAppDelegate() {
    // Started first, so that the reading overlaps with the rest of the construction and the
    // bundle's values are sooner at hand for initializeApplication.
    KVQStartupConcurrencyHelper::readBundleAhead();
    installShellPorts(*this);
    NotificationCenter &center = notifications();
    center.observe(kApplicationWillEnterForeground, this, [this](const Notice &) { applicationWillEnterForeground(); });
    center.observe(kApplicationDidBecomeActive, this, [this](const Notice &) { applicationDidBecomeActive(); });
    center.observe(kApplicationDidEnterBackground, this, [this](const Notice &) { applicationDidEnterBackground(); });
    center.observe(kApplicationWillResignActive, this, [](const Notice &) {
        LFLoginTimeoutHelper::setLastUserInteractionTimeStampForEvent(Event::selectedEvent());
    });
}

// The order matters: background work stops first, so that it does not reach screens that are
// going, and the screens are let go before the window and the navigator. The window is reset by
// hand because members are destroyed only after this body, which would be after the navigator's
// release.
KVQAppDelegate::~KVQAppDelegate() {
    Quillhaven::sharedInstance().appBackgroundManager()->stopProcessing();
    Quillhaven::sharedInstance().eventBackgroundManager()->stopProcessing();
    Quillhaven::sharedInstance().releaseScreens();
    m_window.reset();
    KVQNavigator::releaseSharedInstance();
}

void KVQAppDelegate::didFinishLaunchingWithOptions(const LaunchOptions &options) {
    m_appStatus = Status::Launching;
    initializeApplication();
    m_window = std::make_unique<Window>();
    m_window->setWindowTitle(Bundle::infoText(u"CFBundleDisplayName"_s).value_or(QString()));
    Quillhaven::sharedInstance().showAppSplashScreen();
    m_window->show();

    // The splash is already visible, and it stays. The start-up work is not begun, so no database
    // is prepared, and a request that arrives now is stored but not run.
    if (!LFVersionCheckerHelper::isSupported()) {
        m_appStatus = Status::Locked;
        showVersionSupportAlert();
        return;
    }
    m_appStatus = Status::StartingUp;
    KVQStartupConcurrencyHelper::doStartupActionsWithSuccess(guarded(this, [this, options] {
        runAppProcess(kLFVersionSupportCheckOperation);
        // This runs while the status is still StartingUp, so launchEventOid stores its launch in
        // the slot instead of starting it. The block queued below runs it, once the status is
        // Ready and this callback has returned.
        launchApplication(options);
        m_appStatus = Status::Ready;
        // The app is active from its start, as if it had just become so.
        uploadWaitingLeads();
        mainQueue().async(this, [this] {
            // The slot is emptied before its job runs, so the request is carried out once.
            if (const Job block = std::exchange(m_pauseLaunchBlock, {}))
                block();
            localNotifications().startDelivering();
            // Screenshots picture the screens alone: no radio is asked and no beacon is looked for.
            if (!ServiceSettings::screenShotMode())
                startNearbyServices();
        });
    }));
}

// True means that the route was accepted, not that it is open: before the app is ready, it waits
// in the slot. Text that does not parse, or is no kv address, gives false and leaves the slot as
// it was.
bool KVQAppDelegate::openURL(const QString &url) {
    if (const auto parsed = Url::fromString(url); !parsed || !parsed->lf_isKvUrl())
        return false;
    whenReady([url] { KVQOpenUrl(url); });
    return true;
}

QString KVQAppDelegate::calabashBackDoorGetDeviceToken(const QString &) const {
    return KVQCalabashBackdoors::getDeviceToken();
}

QString KVQAppDelegate::calabashBackDoorGetLastSyncTimes(const QString &) const {
    return KVQCalabashBackdoors::getLastSyncTimes();
}

QString KVQAppDelegate::calabashBackDoorTriggerSync(const QString &syncName) const {
    return KVQCalabashBackdoors::triggerSync(syncName);
}

MaybeText KVQAppDelegate::calabashBackDoorOpenURL(const QString &url) const {
    return KVQCalabashBackdoors::openURL(url);
}

QString KVQAppDelegate::profilerCalabashHook(const QString &) const {
    saveProfilerJSONResults();
    return u"Huzzah"_s;
}

void KVQAppDelegate::saveProfilerJSONResults() const {
    KVQCalabashBackdoors::saveProfilerJSONResults();
}

// The payload is read at once and only the launch waits. If the event cannot be launched by then,
// launchEventOid logs it and the screen stays as it is.
void KVQAppDelegate::openPush(const Value &payload) {
    whenReady([this, push = NotificationHandler::openPush(payload)] { launchEventOid(push.eventOid, push.url); });
}

// Once the status is Locked, isReady() is false, so later routes and pushes are stored and not
// opened.
void KVQAppDelegate::lockdownApplication() {
    whenReady([this] {
        Quillhaven::sharedInstance().showAppSplashScreen();
        m_appStatus = Status::Locked;
    });
}

// Before the app is ready the call is stored, unless something waits already, and is judged afresh
// when it runs. For the event that is already selected only the address is opened, and without one
// nothing happens. Any other event is launched if it can be.
void KVQAppDelegate::dispatchToEvent(const Event::Ptr &event, const MaybeText &url) {
    if (!isReady()) {
        if (!m_pauseLaunchBlock)
            m_pauseLaunchBlock = [this, event, url] { dispatchToEvent(event, url); };
    } else if (event && event->oid == Event::selectedEventOid()) {
        if (lf_hasText(url))
            mainQueue().async(this, [url] { KVQOpenUrl(url); });
    } else if (KVQEventLaunchManager::canLaunchEvent(event)) {
        // Set before the launch, because the launcher reads it back from the navigator in its last
        // stage.
        KVQNavigator::sharedInstance().setUrlToOpenAfterEventLaunch(url);
        m_eventLauncher.launchEvent(event);
    }
}

// There is room for one job, so a later request replaces the one that waits. dispatchToEvent does
// the opposite and keeps the earlier one.
void KVQAppDelegate::whenReady(Job job) {
    if (isReady())
        job();
    else
        m_pauseLaunchBlock = std::move(job);
}

// A push decides the destination; without one it is the event last open, unless a route was given.
// With no push, no route and a breadcrumb of 42, event 42 is put in the slot and the directory is
// not shown. With a route instead, the destination stays empty, the directory comes up and the
// route opens over it.
void KVQAppDelegate::launchApplication(const LaunchOptions &options) {
    Quillhaven::sharedInstance().dismissAppSplash();
    NotificationHandler::Destination destination;
    if (!options.remoteNotification.isNull()) {
        destination = NotificationHandler::openPush(options.remoteNotification);
    } else if (const MaybeText lastOpen = KVQNavigationBreadcrumb::breadcrumbEventOid(); !lf_hasText(options.url)) {
        destination.eventOid = lastOpen;
    }
    // A request that is waiting already keeps its place, and needs a screen to start from.
    if (m_pauseLaunchBlock || !lf_hasText(destination.eventOid) ||
        !launchEventOid(destination.eventOid, destination.url))
        Quillhaven::sharedInstance().launchEventDirectory();
    // openURL would replace a waiting request, so the route is passed on only when the slot is
    // free; a push that found its event therefore wins over it.
    if (options.url && !m_pauseLaunchBlock)
        openURL(*options.url);
}

// The answer says whether the event can be launched, not that it is open. launchApplication shows
// the directory on false.
bool KVQAppDelegate::launchEventOid(const MaybeText &oid, const MaybeText &url) {
    const Event::Ptr event = Event::findInDatabaseQueue(applicationDatabaseQueue(), oid);
    if (!KVQEventLaunchManager::canLaunchEvent(event)) {
        logError("Could not find event '%@' to launch. Aborting launch.", oid.value_or(QString()));
        return false;
    }
    if (isReady()) {
        dispatchToEvent(event, url);
        return true;
    }
    // At the start there is only the splash, which must not stay when the event's databases turn out to be unusable.
    m_pauseLaunchBlock = [this, event, url] {
        KVQNavigator::sharedInstance().setUrlToOpenAfterEventLaunch(url);
        m_eventLauncher.launchEvent(event, {}, [] { Quillhaven::sharedInstance().launchEventDirectory(); });
    };
    return true;
}

void KVQAppDelegate::applicationWillEnterForeground() {
    // A locked app shows the alert again at each return to the foreground, and does nothing more.
    if (m_appStatus == Status::Locked)
        showVersionSupportAlert();
    if (!isReady())
        return;
    LFLoginTimeoutHelper::sharedInstance().unObfuscateUI();
    // The app's session begins before the event's, the reverse of the order in which the
    // background ends them. The very first session is begun by the start-up work, so this one is
    // never a first launch.
    SessionMetrics::beginAppSession(false);
    if (const Event::Ptr event = openEvent())
        SessionMetrics::startTrackingMetricsForEvent(*event);
    LFLoginTimeoutHelper::sharedInstance().reLogInIfNeededForEvent(Event::selectedEvent());
    runAppProcess(kLFVersionSupportCheckOperation);
}

void KVQAppDelegate::applicationDidBecomeActive() {
    uploadWaitingLeads();
    const auto &manager = Quillhaven::sharedInstance().eventBackgroundManager();
    // At every status: a guide left open under a lockdown keeps its work going.
    if (openEvent() && !manager->isRunning())
        manager->startProcessing();
}

// The screens are covered before anything else is done.
void KVQAppDelegate::applicationDidEnterBackground() {
    LFLoginTimeoutHelper::sharedInstance().obfuscateUIForEvent(Event::selectedEvent());
    // The key answers true only once, so it is asked a single time and both session ends are told
    // the same.
    const bool isFirstTime = KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyFirstBackground);
    if (const Event::Ptr event = openEvent()) {
        SessionMetrics::endEventSessionInBackground(isFirstTime);
        // launchApplication reads this at the next start to return to the event. With none open,
        // the breadcrumb is not touched here.
        KVQNavigationBreadcrumb::setBreadcrumbToEvent(*event);
    }
    SessionMetrics::endAppSession(isFirstTime);
    // applicationDidBecomeActive starts this manager again if an event is still open.
    Quillhaven::sharedInstance().eventBackgroundManager()->stopProcessing();
}

} // namespace qh
