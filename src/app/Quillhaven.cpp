/*
 * Sets up what the process needs, drives the app's background processes and puts up the root
 * screens that belong to no event. configure() sets the environment that the stored settings name
 * and makes the long-lived managers; the app's background manager is then given its processes and
 * started. launchEventDirectory() switches those processes on and fills m_eventDirController,
 * while disableAppBackgroundProcesses() stops them and lets go of that screen once directory sync
 * has ended. The notification functions share one way of choosing whom to subscribe.
 */
#include "app/Quillhaven.h"

#include "database/DatabaseContexts.h"
#include "events/directory/KVQEventDirectorySyncOperation.h"
#include "events/downloads/KVQEventModuleManager.h"
#include "events/services/LFLoginTimeoutHelper.h"
#include "features/directory/KVQEventDirectoryController.h"
#include "features/directory/KVQMyAccountController.h"
#include "features/splash/KVQAppSplashController.h"
#include "foundation/KVQFeatureFlags.h"
#include "foundation/strings/Strings.h"
#include "kit/containers/DrawerController.h"
#include "kit/controllers/Window.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/users/LFUserManager.h"
#include "navigation/KVQNavigator.h"
#include "platform/Device.h"
#include "platform/Log.h"
#include "sync/http/ServiceSettings.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"
#include "sync/operations/AccountOperations.h"
#include "sync/operations/LFVersionSupportCheckOperation.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "telemetry/KVQProfiler.h"
#include "theme/KVQThemeEngine.h"

namespace qh {
namespace {

MaybeText appSetting(const char *name) {
    return KVQSettingsHelper::settingValueForName(QString::fromLatin1(name), SettingsType::App);
}

// Gives a port only when the stored number is above 0 and below 65535: 8080 passes, while 0, 65535
// and negative numbers count as no port.
std::optional<int> portSetting(const char *name) {
    const qint64 port = Value(appSetting(name)).toInteger();
    return port > 0 && port < 65535 ? std::optional<int>(port) : std::nullopt;
}

/// Only whoever signed in to an event itself: the app's own account is not subscribed to any.
Subscribers subscribers() {
    return {EventUser::allObjectsInDatabaseQueue(applicationDatabaseQueue())};
}

} // namespace

Quillhaven &Quillhaven::sharedInstance() {
    // The instance is made at the first call and never deleted, so its destructor does not run at
    // exit. The screen it holds therefore has to be let go through releaseScreens().
    static auto &instance = *new Quillhaven;
    return instance;
}

DeployEnvironment Quillhaven::storedEnvironment() {
    const DeployEnvironment development{u"development"_s};
    const MaybeText name = appSetting("deployEnvironment");
    if (name == u"dev")
        return development;
    // A name other than "dev" and "custom" is passed on as it stands, and so is a missing one;
    // only a custom environment needs further settings.
    if (name != u"custom")
        return {name};
    const MaybeText domain = appSetting("deployEnvironmentTopLevelDomain");
    const auto hubPort = portSetting("deployEnvironmentHubPort");
    const auto plinthworksPort = portSetting("deployEnvironmentPlinthworksPort");
    // All three custom settings must be usable together: a domain with hub port 8080 but
    // Plinthworks port 0 falls back to development as a whole, so the result is never half custom.
    if (!lf_hasText(domain) || !hubPort || !plinthworksPort)
        return development;
    return {name, *domain, *hubPort, *plinthworksPort};
}

void Quillhaven::configure() {
    // The exchange sets the flag and returns its old value in one step, so of several threads
    // calling at once just one goes on. The others return immediately, without waiting for that
    // one to finish.
    if (m_configured.exchange(true))
        return;
    ServiceSettings::setEnvironment(storedEnvironment());
    LFUserManager::sharedInstance().addUser(std::make_shared<LFAdminUser>(), kAdministratorUserIdentifier);
    // The call is made for its effect alone: asking for the shared instance creates it.
    KVQEventModuleManager::sharedInstance();
}

void Quillhaven::configureAndStartAppBackgroundManager() {
    KVQBackgroundManager &manager = *m_appBackgroundManager;
    // With the optimization on, directory sync is not registered here at all, so it gets no timed
    // run from this manager.
    if (!KVQFeatureFlags::eventDirectoryOptimizationEnabled())
        manager.addTimedBackgroundProcessClass(KVQEventDirectorySyncOperation::operations, kKVQDirectorySync, 30s);
    manager.addTimedBackgroundProcessClass(KVQOfflineRequestCacheOperation::operations, kOfflineRequestCacheOperation,
                                           300s);
    manager.addTimedBackgroundProcessClass(LFAppUserInfoSyncOperation::operations, kLFAppUserInfoSyncOperation, 30s);
    // Registered as manual, this check has no interval, and enableAppBackgroundProcesses() and
    // disableAppBackgroundProcesses() leave it out of their lists.
    manager.addManualBackgroundProcessClass(LFVersionSupportCheckOperation::operations,
                                            kLFVersionSupportCheckOperation);
    manager.startProcessing();
}

void Quillhaven::enableAppBackgroundProcesses() {
    for (const QString &process : {kKVQDirectorySync, kOfflineRequestCacheOperation, kLFAppUserInfoSyncOperation}) {
        // Processes that are already enabled are skipped, so this can be called each time the
        // directory is launched.
        if (!m_appBackgroundManager->isBackgroundProcessWithIdentifierEnabled(process))
            m_appBackgroundManager->enableBackgroundProcessWithIdentifier(process);
    }
}

void Quillhaven::disableAppBackgroundProcesses() {
    // The callback hops to the main queue because the directory screen may be used only there. By
    // then launchEventDirectory() may have enabled the sync again and be showing the kept screen,
    // so the state is read once more before the screen is let go.
    m_appBackgroundManager->disableBackgroundProcessWithIdentifier(kKVQDirectorySync, [this] {
        mainQueue().async([this] {
            logDebug("Finished directory sync background process");
            if (!m_appBackgroundManager->isBackgroundProcessWithIdentifierEnabled(kKVQDirectorySync))
                m_eventDirController.reset();
        });
    });
    m_appBackgroundManager->disableBackgroundProcessWithIdentifier(kOfflineRequestCacheOperation);
    m_appBackgroundManager->disableBackgroundProcessWithIdentifier(kLFAppUserInfoSyncOperation);
}

void Quillhaven::showAppSplashScreen() {
    logDebug("Showing Splash Screen");
    const auto splash = std::make_shared<KVQAppSplashController>();
    KVQNavigator::sharedInstance().setAppSplashController(splash);
    getRootWindow()->setRootViewController(splash);
}

void Quillhaven::dismissAppSplash() {
    logDebug("Dismissing Splash Screen");
    KVQNavigator::sharedInstance().setAppSplashController(nullptr);
}

void Quillhaven::launchEventDirectory() {
    const QString section = u"launch event directory"_s;
    logDebug("Launching Event Directory");
    KVQProfiler_BeginProfileSection(section);
    registerForNotifications();
    KVQNavigator &navigator = KVQNavigator::sharedInstance();
    // The navigator is reset before any new screen is handed to it, so this has to stay ahead of
    // the split view and drawer set-up below.
    navigator.reset();
    KVQThemeEngine::sharedInstance().resetCurrentTheme();
    User::applicationUser()->reloadUserInfoFromDB();
    // A directory screen that is still held is used again; a new one is made only after it was let
    // go.
    if (!m_eventDirController)
        m_eventDirController = std::make_shared<KVQEventDirectoryController>();
    enableAppBackgroundProcesses();

    const auto account = std::make_shared<KVQMyAccountController>();
    // A tablet shows account and directory side by side in a split view. Elsewhere the drawer
    // becomes the root, with the directory pushed into it and the account as its left side.
    if (Device::isTablet()) {
        navigator.setupSplitViewWithMasterController(account, m_eventDirController);
    } else {
        getRootWindow()->setRootViewController(navigator.drawerController());
        navigator.pushViewController(m_eventDirController);
        navigator.setLeftController(account);
    }
    KVQProfiler_EndProfileSection(section);
    logDebug("Launched Event Directory");
    LFLoginTimeoutHelper::setLastUserInteractionTimeStampForEvent(Event::selectedEvent());
}

void Quillhaven::registerForNotifications() {
    // The subscribers are read from the database once and used for each event in the loop.
    const Subscribers users = subscribers();
    for (const Event::Ptr &event : Event::downloadedEvents())
        KVQNotificationSyncHelper::sharedInstance().subscribeToEvent(event->oid.value_or(QString()), users);
}

void Quillhaven::updateRegistrationForNotifications() {
    // Hands over the whole list of downloaded events in one call, where registerForNotifications()
    // subscribes to them one by one.
    KVQNotificationSyncHelper::sharedInstance().updateSubscriptionToEvents(Event::downloadedEvents(), subscribers());
}

} // namespace qh
