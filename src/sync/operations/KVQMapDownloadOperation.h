#pragma once

#include "sync/scheduler/KVQBackgroundOperation.h"

namespace qh {

class KVQMap;

// The user info of a run: the archive's URL, and the boxed `KVQMap`.
inline const QString kTilePackageUrlKey = u"tile_package_url"_s;
inline const QString kMapToDownloadKey = u"map_to_download"_s;

/// Posted by a file download, with its identifier and the number of its `FileDownloadState`.
inline const QString kKVQFileDownloadStateChanged = u"KVQFileDownloadStateChanged"_s;
inline const QString kKVQFileDownloadIdentifierKey = u"kKVQFileDownloadIdentifierKey"_s;
inline const QString kKVQFileDownloadProgressFlag = u"kKVQFileDownloadProgressFlag"_s;

enum class FileDownloadState { Started = 0, Paused = 1, Finished = 4, Failed = 5 };

/// Port: the open event's downloader of map tiles. It is called from any thread.
struct MapTileDownloader {
    virtual ~MapTileDownloader() = default;
    /// Answers whether the download began. Its states are then posted as a file download's, under the map's oid.
    virtual bool downloadTilesForMap(const std::shared_ptr<KVQMap> &, const QString & /*url*/) { return false; }
    virtual void cancelDownload(const QString & /*url*/) {}
};

/// Downloads the tile archive of one map, and lasts until that download has finished, failed or paused.
class KVQMapDownloadOperation : public KVQBackgroundOperation {
public:
    KVQMapDownloadOperation();
    static BackgroundOperations operations();

    /// Cancels the download, whose last report then ends the operation.
    void cancel() override;

private:
    void execute() override;
    std::shared_ptr<KVQMap> mapToDownload() const;
};

} // namespace qh
