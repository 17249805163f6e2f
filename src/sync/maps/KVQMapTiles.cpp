/*
 * Works out where a map's tiles lie on disk, from the single tile file up to the full folder path.
 * The relative paths build on one another: event folder, map folder, zoom folder, file name. Each
 * step passes on "nothing" from the one before, so without a selected event there is no path. The
 * map folder depends on the other maps in the event's database, so it is worked out anew on each
 * call.
 */
#include "sync/maps/KVQMapTiles.h"

#include "database/DatabaseContexts.h"
#include "platform/Home.h"
#include "platform/Port.h"
#include "platform/SafePath.h"

#include <QUrl>

namespace qh {
namespace {

const QString kTileFolder = u"map_tiles"_s;

/// The name of the folder that holds the archive on the server: abc for …/abc/tiles.zip.
MaybeText serverFolderOf(const MaybeText &packageUrl) {
    if (!packageUrl)
        return std::nullopt;
    // Splitting comes before decoding, so an encoded slash does not cut a name in two.
    // "/maps/abc/tiles.zip" gives three components, of which index 1 is abc.
    const QStringList components = QUrl(*packageUrl).path(QUrl::FullyEncoded).split(u'/', Qt::SkipEmptyParts);
    if (components.size() < 2)
        return std::nullopt;
    return QUrl::fromPercentEncoding(components[components.size() - 2].toUtf8());
}

bool isSharedByAnotherMap(const KVQMap &map, const QString &folder) {
    const auto maps = KVQMap::allObjectsInDatabaseQueue(currentEventDatabaseQueue());
    return std::ranges::any_of(maps, [&](const KVQMap::Ptr &other) {
        return other->oid != map.oid && serverFolderOf(other->tilePackageUrl) == folder;
    });
}

/// Each event keeps its tiles apart, as the servers of two events may name their folders alike.
MaybeText eventTileFolder() {
    const MaybeText event = port<EventSelection>().selectedEventOid();
    return event ? childPath(kTileFolder, *event) : std::nullopt;
}

} // namespace

MaybeText relativeTileFolder(const KVQMap &map) {
    const MaybeText events = eventTileFolder();
    if (!events)
        return std::nullopt;
    const MaybeText folder = serverFolderOf(map.tilePackageUrl);
    // The decoded name may hold a slash, so it must pass as a plain component before it joins a
    // path. The database is read last, only for names that pass.
    if (folder && isPlainPathComponent(*folder) && !isSharedByAnotherMap(map, *folder))
        return childPath(*events, *folder);
    return map.oid ? childPath(*events, *map.oid) : std::nullopt;
}

MaybeText relativeFolderPathForZoomLevel(const KVQMap &map, int level) {
    const MaybeText folder = relativeTileFolder(map);
    if (!folder)
        return std::nullopt;
    return u"%1/tiles%2"_s.arg(*folder).arg(KVQMap::imagePercentSizeForZoomLevel(level));
}

QString tileFilenameOnlyForZ(int level, int column, int row) {
    // Level 2, column 3, row 4 gives z2x3y4.png.
    return u"z%1x%2y%3.png"_s.arg(level).arg(column).arg(row);
}

MaybeText relativeTileFilenameForZ(const KVQMap &map, int level, int column, int row) {
    const MaybeText folder = relativeFolderPathForZoomLevel(map, level);
    if (!folder)
        return std::nullopt;
    return *folder + u'/' + tileFilenameOnlyForZ(level, column, row);
}

QString downloadedAssetsFolder() {
    return Home::privateDocumentsFolder() + u"/assets"_s;
}

MaybeText tileFolderOfMap(const KVQMap &map) {
    const MaybeText folder = relativeTileFolder(map);
    return folder ? confinedPath(downloadedAssetsFolder(), *folder) : std::nullopt;
}

} // namespace qh
