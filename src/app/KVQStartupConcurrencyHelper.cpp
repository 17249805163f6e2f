/*
 * Does the slow part of starting the app away from the main thread, in a fixed order, and then
 * returns to the main thread to report success. Opening the application database early and the
 * main preparation share one serial queue, so the second finds the first finished; other warm-up
 * work goes to the global queue and overlaps with both. One-time keys and a stored setting
 * remember which steps have been done, so that a later start does not repeat them.
 */
#include "app/KVQStartupConcurrencyHelper.h"

#include "app/Quillhaven.h"
#include "app/RouteTable.h"
#include "app/SessionMetrics.h"
#include "database/DatabaseContexts.h"
#include "database/DatabasePaths.h"
#include "database/files/KVQFileManager.h"
#include "database/stores/ObjectStore.h"
#include "events/downloads/KVQEventInflationClient.h"
#include "events/downloads/KVQEventModule.h"
#include "foundation/Errors.h"
#include "foundation/Json.h"
#include "foundation/KVQOneTimeAction.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/strings/ImagePaths.h"
#include "model/event/KVQSettingsHelper.h"
#include "navigation/screens/ScreenShots.h"
#include "platform/Bundle.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "sync/http/ServiceSettings.h"
#include "sync/notifications/KVQNotificationSyncHelper.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/images/ImageTable.h"

#include <QDir>

namespace qh {
namespace {

/// Copies the bundle's database on the first start, and carries the user's rows into it on the first of a new build.
void prepareAppDatabase() {
    const QString bundled = DatabasePaths::bundledApplicationDatabase();
    const QString installed = DatabasePaths::applicationDatabase();
    // Each build has a key of its own: build 120 gives migrateAppDatabaseVersion120.
    const QString buildKey =
        u"migrateAppDatabaseVersion"_s + Bundle::infoText(u"CFBundleVersion"_s).value_or(QString());
    const bool isInstalled = QFile::exists(installed);
    // The file is tested first, so that the key is spent only when there are rows to carry over.
    // It answers true once for each build, and later starts of the same build pass on to the
    // checks below.
    if (isInstalled && KVQOneTimeAction::testAndSetKey(buildKey)) {
        KVQFileManager::migrateAppDatabase();
        return;
    }
    const bool isShipped = QFile::exists(bundled);
    if (isShipped && !isInstalled) {
        if (const MaybeError error = makeFolder(QFileInfo(installed).path())) {
            logError("Failed to create directory for app db (%@).", error->localizedDescription());
        } else {
            // A fresh copy already belongs to this build, so its key is spent here and the next
            // start does not migrate it. If the copy fails, the missing file alone makes the next
            // start try again.
            KVQOneTimeAction::testAndSetKey(buildKey);
            // The copy is atomic because a file left half written would count as installed at the
            // next start.
            if (const MaybeError copyError = copyFileAtomically(bundled, installed))
                logError("Failed to copy app db from bundle to library (%@).", copyError->localizedDescription());
        }
    }
    // A build without its database is broken, and must not start.
    if (!isShipped)
        throw Exception(u"NSInternalInconsistencyException"_s,
                        formatText("---FATAL---:No APP database present at %@", bundled));
}

void inflatePrepackagedEvents() {
    for (const QFileInfo &archive : QDir(Bundle::path() + u"/assets/databases"_s).entryInfoList({u"*.zip"_s})) {
        // The archive's name is the event's identifier: 42.zip gives 42, and its themeables are
        // then looked for at assets/events/42/42-themeables.zip. Events whose database is already
        // installed are passed over.
        const QString oid = archive.completeBaseName();
        const MaybeText installed = DatabasePaths::eventDatabase(oid);
        if (!installed || QFile::exists(*installed))
            continue;
        const auto shipped = [&](const QString &suffix) {
            return Bundle::resourcePath(formatText("assets/events/%@/%@-%@.zip", oid, oid, suffix)).value_or(QString());
        };
        KVQEventInflationClient::inflateEventModuleAsyncWrapper(
            {oid, archive.filePath(), shipped(stringWithScaledAssetPathString(u"assets-:size"_s)),
             shipped(u"themeables"_s)},
            true);
    }
}

/// Enters the shipped events in the directory, once.
void preloadEventDirectoryEvents() {
    const QString key = u"bundledEvents"_s;
    // The application database may have been installed or migrated a moment ago, so the cache is
    // read anew before the setting is looked up.
    KVQSettingsHelper::reloadCacheForType(SettingsType::App);
    if (!KVQSettingsHelper::settingForName(key, SettingsType::App))
        return;
    const QString json = KVQSettingsHelper::settingValueForName(key, SettingsType::App).value_or(QString());
    for (const Value &entry : objectFromJSONString(json).toArray()) {
        const Event::Ptr event = Event::eventFromEventDetails(entry[u"event"_s]);
        if (!event)
            continue;
        event->lastUpdate.reset();
        event->isDownloaded = true;
        KVQMetricsManager::sharedInstance().logMetric(
            u"event_downloaded"_s, {{"event_oid", event->oid}, {"event_shortname", event->shortName}});
        event->saveInDatabaseQueue(applicationDatabaseQueue());
    }
    // Removing the setting is what marks the work as done. It comes after the loop, so a run that
    // is cut short enters the events again at the next start.
    KVQSettingsHelper::removeSettingForKey(key, SettingsType::App);
}

// Runs on the start-up queue. The application database has to be in place before the steps that
// use it, and if it is missing from the build the exception ends the work here, before anything is
// configured.
void prepareEverything() {
    const bool isFirstLaunch = KVQOneTimeAction::testAndSetKey(kOneTimeActionKeyFirstStartup);
    prepareAppDatabase();
    Quillhaven::sharedInstance().configure();
    KVQFileManager::setupFileStore();
    // The service's timestamps are read all through the run.
    KVQDateFormatterManager::dateFormatterFromStyle(KVQDateStyle::Iso8601);
    logDebug("PRIMARY STARTUP DONE");

    KVQURLOfflineRequestCache::sharedInstance();
    Quillhaven::sharedInstance().configureAndStartAppBackgroundManager();
    inflatePrepackagedEvents();

    // Tracking starts before the shipped events are entered, since a metric is logged for each of
    // them.
    KVQMetricsManager::sharedInstance().startTracking();
    SessionMetrics::beginAppSession(isFirstLaunch);
    preloadEventDirectoryEvents();
}

SerialQueue &startupQueue() {
    // The queue is made at first use and deliberately never destroyed, so that no static
    // destructor takes it down at exit while work may still be on it.
    static auto &queue = *new SerialQueue(u"com.lanternfield.startup"_s);
    return queue;
}

/// The device's own address for pushes stands for the token that a phone's push service would hand over.
void registerDeviceToken() {
    const QString token = Device::pushToken();
    KVQNotificationSyncHelper::sharedInstance().setNotificationsDeviceToken(token);
    logInfo("application:didRegisterForRemoteNotificationsWithDeviceToken token=%@", token);
}

} // namespace

void KVQStartupConcurrencyHelper::openDatabasesAhead() {
    // The encrypted files derive their keys first of all, and each on its own thread. The connections are kept, so no
    // key is held anywhere but inside them. An application database that is not installed yet is left to the start-up.
    startupQueue().async([] {
        // A missing file has size 0, like an empty one. Opening it could create an empty file,
        // which prepareAppDatabase would then take for an installed database.
        if (const QString path = DatabasePaths::applicationDatabase(); QFileInfo(path).size() > 0)
            LFDataObjectManagedContextManager::queueForPath(path);
    });
    globalQueue().async(
        [] { KVQCoreDataManager::storeForConfiguration(kKVQCoreDataConfigurationURLOfflineRequestCache); });
}

void KVQStartupConcurrencyHelper::readBundleAhead() {
    globalQueue().async([] {
        // Both answers are dropped; the calls are made for the loading they cause.
        Bundle::infoValue({});
        ImageTable::shared();
    });
}

// The success job runs on the main thread, and only if the preparation has returned normally.
void KVQStartupConcurrencyHelper::doStartupActionsWithSuccess(Job success) {
    startupQueue().async([success = std::move(success)] {
        prepareEverything();
        mainQueue().async([success] {
            // The routes are entered before the success job, which may open one.
            initUrlMappings();
            if (ServiceSettings::screenShotMode())
                callAfter(5s, Owner::forever(), KVQScreenShotHelper::loadURLFileAndProcessScreenshots);
            else
                registerDeviceToken();
            success();
        });
    });
}

} // namespace qh
