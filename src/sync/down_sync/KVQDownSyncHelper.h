#pragma once

#include "sync/down_sync/LFSyncController.h"
#include "sync/scheduler/KVQSyncHelper.h"

namespace qh {

/// The event setting that holds the date up to which every table is in step.
inline const QString kLastDownSyncSetting = u"lastDownSyncUTC"_s;

/// The worker of one down-sync: it fetches the summary, and then each table's changes, which it applies. Whatever goes
/// wrong is kept in `syncError`, except a table that the services refuse, or whose answer cannot be read as its rows
/// (`refusal`), which is passed over.
class KVQDownSyncHelper : public KVQSyncHelper {
public:
    /// What became of one table.
    struct TableSync {
        /// The date that the table has reached.
        QDateTime reached;
        /// Whether the services refused its deletions or its new and updated rows, or answered for them in another
        /// shape than a list of records: a list inside the list, an object, or records of which none can be read.
        bool deletionsRefused = false;
        bool updatesRefused = false;

        bool isRefused() const { return deletionsRefused || updatesRefused; }
    };

    explicit KVQDownSyncHelper(LFSyncController controller) : m_controller(std::move(controller)) {}

    const LFSyncController &syncController() const { return m_controller; }

    /// Asks what has changed since the last down-sync. The answer is row counts, or the URL of a whole new database.
    void fetchDownSyncRowCounts();
    const QList<SyncRowCount> &syncRowCounts() const { return m_syncRowCounts; }
    qint64 totalSyncRowCount() const;
    /// Whether a line asks for some table's changes, also one whose counts could not be read.
    bool hasChanges() const;
    const MaybeText &databaseUrl() const { return m_databaseUrl; }

    /// Applies a table's deletions and then its new and updated rows. A table that the services refuse, or whose answer
    /// cannot be read, keeps its date, so that its changes are asked for again; the other tables go on.
    TableSync syncTable(const SyncRowCount &rowCount);
    /// The first refusal of a table in this run, or the first answer for a table that could not be read.
    const MaybeError &refusal() const { return m_refusal; }
    /// The rows and deletions fetched so far.
    qint64 recordCount() const { return m_recordCount; }

    static QString lastSyncSettingNameForTableName(const QString &table);
    QDateTime syncSinceDateForTable(const QString &table) const;

    /// Replaces the open event's whole database, with its background processes stopped meanwhile. It returns at once,
    /// on any thread; `kKVQNotificationDownloadProgressUpdate` tells how it goes.
    static void downloadDatabaseFromUrl(const QString &url);

private:
    /// `refused` tells whether the services refused the request.
    SyncProgress applyDeletions(const EntityClass &type, bool &refused);
    SyncProgress applyUpdates(const EntityClass &type, const QDateTime &since, bool &refused);
    /// Whether the reply can be read on; if not, `syncError` says why.
    /// `className` names what the reply was to hold, should it be no JSON.
    bool accept(const LFSyncController::Reply &reply, const QString &className);
    /// Whether the services refused a table's request, as they would again; such a refusal fails no other table. A
    /// 401 or 403 refuses the event's content to the user and so fails the whole run.
    bool isRefusedTable(const LFSyncController::Reply &reply);
    void rejectReply(const QString &reason);
    /// Whether the answer is a list, none of whose elements is a list: records or their wrappers, or nothing at all.
    static bool isListOfRecords(const Value &json);
    /// Passes over a table whose answer cannot be read, so that nothing of it is taken and the run fails.
    SyncProgress passOver(const EntityClass &type, const QString &what);

    LFSyncController m_controller;
    QDateTime m_lastDownSync;
    /// The head of the summary's answer, which no table's basis passes.
    HttpHeaders m_summaryHeaders;
    QList<SyncRowCount> m_syncRowCounts;
    MaybeText m_databaseUrl;
    MaybeError m_refusal;
    qint64 m_recordCount = 0;
};

} // namespace qh
