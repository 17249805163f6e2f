/*
 * Replaces an event's database with one downloaded from a URL. The request writes the package to
 * disk, a worker then has it migrated, and the migration calls back with success or failure. The
 * stages post their states on the way, and success and failure alike end in conclude, since
 * KVQDownSyncHelper keeps background runs held until the completion arrives.
 */
#include "sync/down_sync/KVQDatabaseDownloadHelper.h"

#include "database/DatabasePaths.h"
#include "database/KVQEntityMetadata.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/schedule/ScheduleItem.h"
#include "platform/Device.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/UrlError.h"
#include "sync/ScreenPorts.h"
#include "sync/http/HttpRequestOperation.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/LFWebServices.h"
#include "telemetry/KVQBugReporterManager.h"

namespace qh {
namespace {

HttpRequest formBaseRequestWithUrl(const QString &url) {
    HttpRequest request{.url = url, .headers = KVQWebServiceClientHelper::httpHeaderFields()};
    request.headers.set(kHTTPHeaderKeyContentType, u"text/json"_s);
    request.headers.set(u"Accept-Language"_s, Device::preferredLanguage());
    return request;
}

void sendProgressUpdate(DatabaseDownloadState state, const MaybeError &error = {}) {
    Value::Object userInfo{{kDownloadStateKey, static_cast<int>(state)}};
    if (error)
        userInfo.insert(kDownloadErrorKey, Value::boxing(*error));
    notifications().post(kKVQNotificationDownloadProgressUpdate, userInfo);
}

} // namespace

KVQDatabaseDownloadHelper::KVQDatabaseDownloadHelper(QString eventOid,
                                                     std::function<void(const MaybeError &)> completion)
    : m_eventOid(std::move(eventOid)), m_completion(std::move(completion)) {}

void KVQDatabaseDownloadHelper::downloadAsyncFromUrl(const QString &url) {
    const MaybeText path = DatabasePaths::downloadedEventPackage(m_eventOid);
    if (!path)
        return conclude(fileError(EINVAL, m_eventOid));
    m_downloadPath = *path;

    // The bound shared pointer keeps the helper alive during the download, so the helper must
    // already be owned by a shared_ptr when this is called.
    const auto operation = std::make_shared<HttpRequestOperation>(
        formBaseRequestWithUrl(url), ResponseSerializer::data(),
        std::bind_front(&KVQDatabaseDownloadHelper::downloadEnded, shared_from_this()));
    operation->setOutputPath(m_downloadPath);
    operation->run();
    sendProgressUpdate(DatabaseDownloadState::Started);
}

void KVQDatabaseDownloadHelper::downloadEnded(const HttpReply &reply) {
    // An event that has been closed may also have been removed, and must not come back.
    if (reply.error || KVQWebServiceClientHelper::eventOid() != m_eventOid) {
        // A partial or unwanted package is removed. When the download went well but the event was
        // closed, the reply has no error, so a cancelled one is supplied; conclude would take null
        // for success.
        removePath(m_downloadPath);
        return conclude(reply.error.value_or(urlError(kUrlErrorCancelled)));
    }
    sendProgressUpdate(DatabaseDownloadState::Downloaded);
    globalQueue().async([self = shared_from_this()] { self->migrateDb(); });
}

void KVQDatabaseDownloadHelper::migrateDb() {
    // The delegate is passed as a weak pointer, and self in the calling job keeps it alive. It is
    // set for this one migration and cleared after it, so the callbacks have to come before
    // migrateDatabaseForEvent returns.
    KVQFileManager::setDatabaseMigrationDelegate(weak_from_this());
    KVQFileManager::migrateDatabaseForEvent(m_eventOid, true);
    KVQFileManager::setDatabaseMigrationDelegate({});
}

void KVQDatabaseDownloadHelper::migrationDidSucceed() {
    sendProgressUpdate(DatabaseDownloadState::Installed);
    // Settings and metadata cached from the old file are renewed before the notification goes out,
    // so that its observers do not meet old values.
    KVQSettingsHelper::reloadCacheForType(SettingsType::Event);
    KVQEntityMetadata::resetMetadataDictionary();
    // The user's schedule came over from the old file, and must follow sessions that have moved since.
    ScheduleItem::syncScheduleItemsWithActivities();
    // A fixed list: the new file is not compared with the old one, so these tables are named
    // whether or not they changed.
    const QStringList tables{"app_settings", "launch_items", "organizations", "activities", "presenters"};
    notifications().post(kKVQDownSyncSuceeded, {{kTablesUpdatedAndNewKey, tables}}, this);
    conclude(std::nullopt);
}

void KVQDatabaseDownloadHelper::migrationDidFailWithError(const Error &error) {
    logError("Big sync failed.");
    KVQBugReporterManager::sharedInstance().logErrorObject(error, u"big_sync_db_migration"_s);
    mainQueue().async([] {
        port<AlertPresenter>().showAlert(QuillhavenStrings::DatabaseDownloadUnpackingFailedTitle(),
                                         QuillhavenStrings::DatabaseDownloadUnpackingFailedMessage());
    });
    conclude(error);
}

void KVQDatabaseDownloadHelper::conclude(const MaybeError &error) {
    sendProgressUpdate(error ? DatabaseDownloadState::Failed : DatabaseDownloadState::Finished, error);
    LFPerformOnMainThread([completion = m_completion, error] { completion(error); });
}

} // namespace qh
