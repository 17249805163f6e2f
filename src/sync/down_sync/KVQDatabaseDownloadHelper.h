#pragma once

#include "database/files/KVQFileManager.h"
#include "platform/Dispatch.h"
#include "sync/down_sync/DownSyncNotifications.h"

#include <memory>

namespace qh {

struct HttpReply;

/// Downloads and installs a whole new database for the open event, posting each `DatabaseDownloadState` on the way.
/// It keeps itself alive until it is done. Start it through `KVQDownSyncHelper::downloadDatabaseFromUrl`.
class KVQDatabaseDownloadHelper : public KVQDatabaseMigrationDelegate,
                                  public std::enable_shared_from_this<KVQDatabaseDownloadHelper> {
public:
    /// `completion` runs on the main thread after the last state, with the error of a failure.
    KVQDatabaseDownloadHelper(QString eventOid, std::function<void(const MaybeError &)> completion);

    /// Main thread only.
    void downloadAsyncFromUrl(const QString &url);

private:
    void downloadEnded(const HttpReply &reply);
    void migrateDb();
    void migrationDidSucceed() override;
    void migrationDidFailWithError(const Error &error) override;
    void conclude(const MaybeError &error);

    QString m_eventOid;
    QString m_downloadPath;
    std::function<void(const MaybeError &)> m_completion;
};

} // namespace qh
