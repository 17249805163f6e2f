#include "sync/operations/KVQMapDownloadOperation.h"

#include "model/places/KVQMap.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"

namespace qh {
namespace {

bool endsDownloadOf(const MaybeText &mapOid, const Notice &notice) {
    using enum FileDownloadState;
    const auto state = FileDownloadState(notice.userInfo[kKVQFileDownloadProgressFlag].toInteger());
    return notice.userInfo[kKVQFileDownloadIdentifierKey].asText() == mapOid &&
           (state == Finished || state == Failed || state == Paused);
}

} // namespace

KVQMapDownloadOperation::KVQMapDownloadOperation() : KVQBackgroundOperation(u"Map Download Operation"_s) {}

BackgroundOperations KVQMapDownloadOperation::operations() {
    return {std::make_shared<KVQMapDownloadOperation>()};
}

KVQMap::Ptr KVQMapDownloadOperation::mapToDownload() const {
    return userInfo()[kMapToDownloadKey].object<KVQMap>();
}

void KVQMapDownloadOperation::execute() {
    const KVQMap::Ptr map = mapToDownload();
    const MaybeText url = userInfo()[kTilePackageUrlKey].asText();
    if (!map || !url || isCancelled())
        return finishedExecuting();

    notifications().observe(kKVQFileDownloadStateChanged, weak_from_this(), [this, map](const Notice &notice) {
        if (endsDownloadOf(map->oid, notice))
            finishedExecuting();
    });
    if (!port<MapTileDownloader>().downloadTilesForMap(map, *url))
        finishedExecuting();
}

void KVQMapDownloadOperation::cancel() {
    KVQBackgroundOperation::cancel();
    if (const KVQMap::Ptr map = mapToDownload(); map && map->tilePackageUrl)
        port<MapTileDownloader>().cancelDownload(*map->tilePackageUrl);
}

} // namespace qh
