#pragma once

#include "model/places/KVQMap.h"
#include "platform/Dispatch.h"
#include "platform/Signal.h"
#include "platform/Value.h"
#include "platform/http/HttpTransfer.h"

#include <map>
#include <mutex>

namespace qh {

class KVQMapDownloadHTTPClient;
struct Notice;

/// Hears how far the archive of a map has come.
struct KVQMapDownloadHttpClientDelegate {
    virtual ~KVQMapDownloadHttpClientDelegate() = default;
    /// On the main thread; the progress runs from 0 to 1.
    virtual void clientDidUpdateDownloadProgress(KVQMapDownloadHTTPClient &, float /*progress*/,
                                                 const QString & /*mapOid*/) {}
};

// The download-info entry of a map, as it is stored in the event setting "mapsDownloadInfo".
inline const QString kMapsDownloadInfoSetting = u"mapsDownloadInfo"_s;
inline const QString kMapDownloadStateFlagKey = u"mapDownloadStateFlag"_s;
inline const QString kMapDownloadProgressInfoKey = u"mapDownloadProgressInfo"_s;

/// What an entry knows of its map's transfer.
enum class MapDownloadEntryState { Checked = 5, Paused = 1, Resumed = 2 };

/// Keeps the tiles of the open event's floor plans on the device: it decides when a map needs its archive, streams the
/// archive into a temporary file that survives a pause, and installs the tiles beside the old ones before it swaps
/// them in. Each step is posted as a file download's state, under the map's oid. Callable from any thread.
class KVQMapDownloadHTTPClient : public std::enable_shared_from_this<KVQMapDownloadHTTPClient> {
public:
    KVQMapDownloadHTTPClient();
    ~KVQMapDownloadHTTPClient();

    /// True when it resumed a paused transfer or asked for a new one; false when there is nothing to do.
    bool checkIfMapNeedsToFetchTiles(const KVQMap::Ptr &map);
    bool checkIfTilesAreBeingFetchedForMap(const KVQMap::Ptr &map) const;
    void checkIfAnyMapsNeedToFetchTiles();

    /// Starts the transfer of the map's archive from `url`; false when it cannot begin.
    bool downloadTilesForMap(const KVQMap::Ptr &map, const QString &url);
    void cancelDownload(const QString &url);
    /// Cancels every transfer, which keeps its partial archive for a resume.
    void pauseDownloads();
    void handleThemeSyncFinished();

    void setDelegate(std::weak_ptr<KVQMapDownloadHttpClientDelegate> delegate);

    /// The transfer's temporary folder and partial archive.
    static MaybeText temporaryFolderForMap(const QString &mapOid);
    static MaybeText archivePathForMap(const QString &mapOid);

private:
    struct Transfer {
        QString url;
        HttpTransfer handle;
    };

    bool startTransfer(const KVQMap::Ptr &map, const QString &url, bool isResume);
    void resumeDownloadForMap(const KVQMap::Ptr &map);
    void progressCallBackForMap(const QString &mapOid, qint64 startSize, qint64 totalBytesWritten,
                                std::optional<qint64> expected);
    void transferEnded(const KVQMap::Ptr &map, HttpResult result);
    void installTiles(const KVQMap::Ptr &map);
    void failTransfer(const KVQMap::Ptr &map, const QString &why);
    void downloadDidCancelForMap(const KVQMap::Ptr &map, const std::optional<HttpResponse> &response);
    void rememberEtag(const QString &mapOid, const MaybeText &etag);
    /// Marks every running transfer paused at what its archive holds, and stores that at once.
    void recordPauses();
    void persistDownloadInfo();
    void loadDownloadInfoTableFromDatabase();
    void post(const QString &mapOid, int flag);

    void willResignActive();
    void windingDown(const Notice &notice);
    void willTerminate();
    void didBecomeActive();

    SerialQueue m_queue{u"map download queue"_s};
    mutable std::mutex m_mutex;
    std::map<QString, Value::Object> m_downloadInfoTable;
    std::once_flag m_loading;
    /// By map oid.
    std::map<QString, Transfer> m_transfers;
    /// Maps whose transfer the map operation has been asked for, and has yet to start.
    QSet<QString> m_requested;
    std::weak_ptr<KVQMapDownloadHttpClientDelegate> m_delegate;
    std::atomic<bool> m_shouldAllowFetching = true;
    /// Hears how the transfers end that the app was left with.
    Connection m_windingDown;
    /// The event whose settings hold the table: once another is selected, they are not this downloader's to write.
    MaybeText m_eventOid;
    Lifetime m_lifetime;
};

} // namespace qh
