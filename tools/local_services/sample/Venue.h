#pragma once

#include "sample/EventProfile.h"

#include <QRect>

#include <optional>
#include <string>

namespace qh::services {

class ContentWriter;

/// A floor plan of the venue, drawn at full size in map points.
struct FloorPlan {
    std::string oid;
    std::string name;
    std::string folder; ///< On the server, the folder that holds its tile archive.
    QSize size;
};

const std::vector<FloorPlan> &floorPlans();

/// Where a room of the programme lies on a floor plan, if it lies on one.
struct RoomPlacement {
    std::string mapOid;
    QRect area;
};
std::optional<RoomPlacement> placementOfRoom(const std::string &roomOid);
/// A room's area as a location's "coordinates": {{x,y},{width,height}}.
std::string coordinatesText(const QRect &area);

/// The maps of a conference: its floors and a geographic map of the venue and two hotels nearby.
void writeMaps(ContentWriter &writer);

/// The floor plan at `scale` of its full size, as (column, row, PNG) tiles of 256 pixels.
std::vector<std::tuple<int, int, std::string>> floorPlanTiles(const EventProfile &event, const FloorPlan &plan,
                                                              double scale);

/// A 256-pixel square of the street map around the venue, in the web's usual tiling; absent outside that area.
std::optional<std::string> streetMapTile(int zoom, int column, int row);

} // namespace qh::services
