/*
 * Gives an event an image map and paints its tiles into the downloaded assets, so the map can be
 * shown without an archive. Insert the plan before writing tiles: the writer looks the map up by
 * oid and needs it to name the files.
 */
#include "support/sync/FloorPlans.h"

#include "model/places/KVQMap.h"
#include "platform/Files.h"
#include "sync/maps/KVQMapTiles.h"

#include <QFileInfo>

namespace qh::test {

void insertFloorPlan(const TestEvent &event, const QString &oid, QSize size) {
    event.insert("maps", {{"oid", oid},
                          {"name", "Hall " + oid},
                          {"map_type", "IMAGE"},
                          {"tile_package_url", "https://maps.example/" + oid + "/tiles.zip"}});
    event.insert("map_settings", {"oid", "map_oid", "name", "value"},
                 {{oid + "-w", oid, "map.width", size.width()}, {oid + "-h", oid, "map.height", size.height()}});
}

void writeFloorPlanTiles(const TestEvent &event, const QString &oid, QSize size, const TilePainter &paint) {
    constexpr int kTilePixels = 256;
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(event.database, oid);
    for (const int level : {-2, -1, 0}) {
        // A tile of a smaller level covers more of the plan.
        const qreal side = kTilePixels * 100.0 / KVQMap::imagePercentSizeForZoomLevel(level);
        // The test is on a tile's near edge, so a partly filled last tile is included: a height of
        // 600 with a side of 512 gives rows 0 and 1.
        for (int row = 0; row * side < size.height(); ++row) {
            for (int column = 0; column * side < size.width(); ++column) {
                QImage tile(kTilePixels, kTilePixels, QImage::Format_RGB32);
                // A new image's pixels are uninitialised, so the painter has to fill the whole
                // tile.
                paint(tile, level, column, row);
                const QString path =
                    downloadedAssetsFolder() + u'/' + *relativeTileFilenameForZ(*map, level, column, row);
                // Saving an image does not create folders.
                makeFolder(QFileInfo(path).path());
                tile.save(path);
            }
        }
    }
}

} // namespace qh::test
