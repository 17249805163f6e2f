#pragma once

#include "model/places/KVQMap.h"

namespace qh {

/// Where a floor plan's tiles lie: `map_tiles/<folder>/tiles25|tiles50|tiles100/z<z>x<x>y<y>.png` below the
/// downloaded assets. The folder is named after the one that holds the archive on the server, when that name is a plain
/// path component that no other map shares; otherwise after the map's oid. Nothing when neither is safe.
MaybeText relativeTileFolder(const KVQMap &map);
MaybeText relativeFolderPathForZoomLevel(const KVQMap &map, int level);
QString tileFilenameOnlyForZ(int level, int column, int row);
MaybeText relativeTileFilenameForZ(const KVQMap &map, int level, int column, int row);

/// The downloaded assets, which these paths are relative to.
QString downloadedAssetsFolder();
/// The map's tile folder as a full path.
MaybeText tileFolderOfMap(const KVQMap &map);

} // namespace qh
