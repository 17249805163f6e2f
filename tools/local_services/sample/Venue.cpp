/*
 * Draws the venue and writes the map content that refers to it. One table of rooms serves both
 * placementOfRoom and the floor drawings, so the areas handed out match the pictures.
 * floorPlanTiles paints a whole floor in map points and cuts it into PNG squares, while
 * streetMapTile works out the street map pixel by pixel from formulas and stores nothing between
 * calls. writeMaps adds the maps, their settings, the places and the tile address template to the
 * writer. The drawing helpers share one painter and expect it to have no pen; those that set a pen
 * take it off again.
 */
#include "sample/Venue.h"

#include "sample/ContentWriter.h"
#include "sample/Drawing.h"
#include "sample/Texts.h"
#include "storage/Json.h"

#include <QBuffer>
#include <QtMath>

#include <cmath>

namespace qh::services {
namespace {

// Used for cutting both kinds of tile and also written to the map settings, so the two cannot
// drift apart.
constexpr int kTileSide = 256;
const QColor kFloor(0xf4f1ea);
const QColor kRoomFill(0xffffff);
const QColor kWall(0x3b3f4a);
const QColor kCorridor(0xe6e1d6);
const QColor kOutside(0xdfe7e2);
const QColor kWater(0x9ccbe0);

// Areas are in map points, before any scaling. A track room's oid must end in its digit, because
// that last character tells track rooms from the others.
struct PlacedRoom {
    const char *oid;
    const char *mapOid;
    QRect area;
};

// The rooms of the programme, as they lie on the two floors. Track rooms are numbered from 1.
constexpr PlacedRoom kPlacedRooms[] = {
    {"room-main", "map-ground", {120, 140, 900, 760}},   {"room-atrium", "map-ground", {1100, 140, 500, 760}},
    {"room-expo", "map-ground", {1680, 140, 600, 1020}}, {"room-quay", "map-ground", {120, 1280, 2160, 200}},
    {"room-1", "map-first", {120, 140, 560, 480}},       {"room-2", "map-first", {740, 140, 560, 480}},
    {"room-3", "map-first", {1360, 140, 480, 480}},      {"room-4", "map-first", {120, 900, 560, 480}},
    {"room-5", "map-first", {740, 900, 560, 480}},       {"room-6", "map-first", {1360, 900, 480, 480}},
    {"room-studio", "map-first", {1900, 140, 380, 760}}, {"room-lounge", "map-first", {1900, 960, 380, 420}},
};

struct Place {
    const char *oid;
    std::string name;
    double latitude;
    double longitude;
    bool isPersisted;
};

// The harbour front around the venue, in degrees.
constexpr double kVenueLatitude = 55.6905;
constexpr double kVenueLongitude = 12.5995;
// Both ends are included, so tiles exist for zoom 13 to 18.
constexpr int kFirstStreetZoom = 13;
constexpr int kLastStreetZoom = 18;

// Encodes in memory; QImage::save opens the buffer itself. The string holds raw bytes, zeros among
// them, so its length must be used and not a terminator.
std::string png(const QImage &image) {
    QBuffer buffer;
    image.save(&buffer, "png");
    return buffer.data().toStdString();
}

// Track rooms take their name from the track with their number: "room-3" reads tracks()[2].room. A
// number beyond the last track gives the oid back, and an oid in neither group gives the name of
// the venue. The prefix test comes first, so back() is not called on an empty string.
std::string roomName(const EventProfile &event, const std::string &oid) {
    if (oid.starts_with("room-") && std::isdigit(static_cast<unsigned char>(oid.back()))) {
        const size_t number = std::stoul(oid.substr(5));
        return number <= tracks().size() ? tracks()[number - 1].room : oid;
    }
    static const std::map<std::string, std::string> kNames = {
        {"room-main", "Main Stage"}, {"room-atrium", "Atrium"},          {"room-expo", "Expo Hall"},
        {"room-quay", "The Quay"},   {"room-studio", "Workshop Studio"}, {"room-lounge", "Top Floor Lounge"},
    };
    const auto found = kNames.find(oid);
    return found == kNames.end() ? event.venue : found->second;
}

void drawLabel(QPainter &painter, const QRectF &box, const std::string &text, double size, const QColor &colour,
               QFont::Weight weight = QFont::DemiBold) {
    QFont font(u"Inter"_qs);
    font.setPixelSize(int(size));
    font.setWeight(weight);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(text));
    // Shapes drawn after a label would otherwise get an outline in the text's colour.
    painter.setPen(Qt::NoPen);
}

void drawRoom(QPainter &painter, const QRect &area, const std::string &name, const QColor &tint) {
    painter.setBrush(blend(kRoomFill, tint, 0.12));
    painter.setPen(QPen(kWall, 10, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(area);
    // A door gap in the wall that faces the corridor.
    painter.setPen(QPen(kCorridor, 12));
    // The gap is a line in the corridor's colour over the wall, two points wider than the wall's
    // pen so that no edge shows. It takes a quarter of the room's width but at most 120: 900 wide
    // gives 120, 380 gives 95.
    const int door = std::min(area.width() / 4, 120);
    // Rooms that start above 700 open at the bottom and the others at the top. This fits both
    // floors, where the rooms drawn start at 140 or at 900 and below.
    const bool facesDown = area.top() < 700;
    const int y = facesDown ? area.bottom() : area.top();
    painter.drawLine(area.center().x() - door / 2, y, area.center().x() + door / 2, y);
    painter.setPen(Qt::NoPen);
    // The name grows with the room within limits: 380 wide gives 38 pixels, while 900 would give
    // 90 and is held at 56.
    drawLabel(painter, QRect(area.left() + 20, area.top() + 24, area.width() - 40, area.height() / 3), name,
              std::clamp(area.width() / 10.0, 30.0, 56.0), blend(kWall, tint, 0.35));
}

// Divides the area into equal cells and centres a seat in each, 60 % of the cell wide and half of
// it high. An area of 460 by 200 with 4 rows and 8 columns has cells of 57.5 by 50 and seats of
// 34.5 by 25.
void drawSeats(QPainter &painter, const QRect &area, int rows, int columns) {
    painter.setBrush(QColor(0xcfd3dc));
    const double w = area.width() / double(columns), h = area.height() / double(rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            painter.drawRoundedRect(
                QRectF(area.left() + column * w + w * 0.2, area.top() + row * h + h * 0.25, w * 0.6, h * 0.5), 4, 4);
    }
}

void drawFixtures(QPainter &painter, const std::vector<std::pair<QRect, std::string>> &fixtures) {
    for (const auto &[area, name] : fixtures) {
        painter.setBrush(QColor(0xd9d4c7));
        painter.drawRoundedRect(area, 12, 12);
        drawLabel(painter, area, name, 28, QColor(0x6b6f7a), QFont::Medium);
    }
}

// Paints from back to front, as later shapes cover earlier ones: the water lies over the outside
// ground, and the rooms over the corridor, which the expo hall partly hides.
void drawGroundFloor(QPainter &painter, const EventProfile &event) {
    const QColor accent = event.palette.primary;
    // The quay and the water outside the building.
    painter.setBrush(kOutside);
    painter.drawRect(QRect(0, 1220, 2400, 380));
    painter.setBrush(kWater);
    painter.drawRect(QRect(0, 1500, 2400, 100));
    drawLabel(painter, QRect(0, 1500, 2400, 100), "Harbour", 40, QColor(0x4b7f98), QFont::Medium);
    painter.setBrush(kCorridor);
    painter.drawRect(QRect(100, 920, 2200, 240));

    // The quay is open ground without walls or a door, so it is passed over here and only gets a
    // label further down.
    for (const PlacedRoom &room : kPlacedRooms) {
        if (std::string(room.mapOid) != "map-ground" || std::string(room.oid) == "room-quay")
            continue;
        drawRoom(painter, room.area, roomName(event, room.oid), accent);
    }
    drawSeats(painter, QRect(200, 560, 740, 320), 6, 14);
    painter.setBrush(blend(accent, Qt::white, 0.55));
    painter.drawRect(QRect(260, 420, 620, 110)); // The stage.
    // Stands of the exhibitors, by rows A to C, in lines that leave the hall's middle to its marker.
    constexpr int kStandLineTops[] = {520, 700, 790, 880, 970, 1060};
    for (int row = 0; row < 3; ++row) {
        for (int stand = 0; stand < 8; ++stand) {
            // Each row has two lines of four stands. Stand B6 has row 1 and stand 5, so it lies at
            // x = 1720 + 1 * 140 = 1860 and y = kStandLineTops[3] = 880. The first two lines leave
            // 600 to 700 free, around the hall's middle at 650.
            const QRect box(1720 + (stand % 4) * 140, kStandLineTops[row * 2 + stand / 4], 110, 80);
            painter.setBrush(blend(accent, Qt::white, 0.75));
            painter.drawRect(box);
            drawLabel(painter, box, std::string(1, char('A' + row)) + std::to_string(stand + 1), 26, kWall);
        }
    }
    // To the left of the quay's marker, which stands at its middle.
    drawLabel(painter, QRect(160, 1290, 760, 180), roomName(event, "room-quay"), 56, QColor(0x42685a));
    drawFixtures(painter, {{QRect(1140, 960, 180, 160), "Stairs"},
                           {QRect(1360, 960, 140, 160), "Lifts"},
                           {QRect(700, 960, 200, 160), "WC"},
                           {QRect(300, 960, 300, 160), "Cloakroom"},
                           {QRect(1520, 960, 140, 160), "Help desk"}});
    painter.setBrush(kWall);
    painter.drawRect(QRect(1000, 1160, 400, 24));
    drawLabel(painter, QRect(960, 1180, 480, 60), "Entrance", 34, kWall);
}

// Corridors go first: one between the two lines of rooms, and a narrow one beside the studio and
// the lounge.
void drawFirstFloor(QPainter &painter, const EventProfile &event) {
    painter.setBrush(kCorridor);
    painter.drawRect(QRect(100, 660, 1780, 200));
    painter.drawRect(QRect(1860, 100, 40, 1320));
    for (const PlacedRoom &room : kPlacedRooms) {
        if (std::string(room.mapOid) != "map-first")
            continue;
        const std::string oid = room.oid;
        const bool isTrack = std::isdigit(static_cast<unsigned char>(oid.back()));
        // Room n takes the colour of tracks()[n - 1], so there must be a track for each numbered
        // room in the table. The studio and the lounge take the event's primary colour.
        const QColor tint = isTrack ? QColor(tracks()[std::stoul(oid.substr(5)) - 1].colour) : event.palette.primary;
        drawRoom(painter, room.area, roomName(event, oid), tint);
        if (isTrack)
            drawSeats(painter, room.area.adjusted(50, room.area.height() / 2, -50, -40), 4, 8);
    }
    drawFixtures(painter, {{QRect(1140, 680, 180, 160), "Stairs"},
                           {QRect(1360, 680, 140, 160), "Lifts"},
                           {QRect(200, 680, 200, 160), "WC"},
                           {QRect(520, 680, 360, 160), "Quiet room"}});
}

// The street map: a few blocks of a harbour town, in metres east and north of the venue.
struct Metres {
    double east;
    double north;
};

// Treats the ground as flat, which is close enough near the venue. A degree of longitude shrinks
// with the cosine of the latitude, taken at the venue for every point: 0.01 degrees east is about
// 627 metres, 0.01 degrees north about 1113.
Metres metresOf(double latitude, double longitude) {
    constexpr double kMetresPerDegree = 111320;
    return {(longitude - kVenueLongitude) * kMetresPerDegree * std::cos(qDegreesToRadians(kVenueLatitude)),
            (latitude - kVenueLatitude) * kMetresPerDegree};
}

bool isWater(Metres point) {
    // The harbour basin east of the quays, and a canal that runs into it.
    const double shore = 140 + 60 * std::sin(point.north / 300);
    // The canal is 56 metres across from north to south and slants: at 500 metres west its middle
    // is 320 metres south of the venue. It ends 900 metres west.
    const bool isCanal = std::abs(point.north + 420 + 0.2 * point.east) < 28 && point.east > -900;
    return point.east > shore || isCanal;
}

// A round park of 190 metres radius to the north-west, and one of 240 by 180 metres to the
// south-west.
bool isPark(Metres point) {
    return std::hypot(point.east + 520, point.north - 380) < 190 ||
           (std::abs(point.east + 250) < 120 && std::abs(point.north + 760) < 90);
}

/// How far the point lies from the nearest street, in metres. Streets run in a grid turned a little off north.
double distanceToStreet(Metres point) {
    constexpr double kBlock = 190;
    const double angle = qDegreesToRadians(12.0);
    const double u = point.east * std::cos(angle) - point.north * std::sin(angle);
    const double v = point.east * std::sin(angle) + point.north * std::cos(angle);
    const auto toLine = [](double value, double spacing) {
        // Folds the value into one spacing and measures to the closer line: with 190, both 200 and
        // 180 give 10. The sign can be dropped because the lines lie evenly on both sides of zero.
        const double offset = std::fmod(std::abs(value), spacing);
        return std::min(offset, spacing - offset);
    };
    return std::min(toLine(u, kBlock), toLine(v, kBlock * 0.8));
}

} // namespace

// The main stage gives "{{120,140},{900,760}}".
std::string coordinatesText(const QRect &area) {
    return "{{" + std::to_string(area.x()) + "," + std::to_string(area.y()) + "},{" + std::to_string(area.width()) +
           "," + std::to_string(area.height()) + "}}";
}

// Built once and kept for the whole run, so the reference stays valid. The oids must match those
// in the room table, and floorPlanTiles chooses its drawing by them.
const std::vector<FloorPlan> &floorPlans() {
    static const std::vector<FloorPlan> kPlans = {{"map-ground", "Ground Floor", "ground-floor", {2400, 1600}},
                                                  {"map-first", "First Floor", "first-floor", {2400, 1600}}};
    return kPlans;
}

std::optional<RoomPlacement> placementOfRoom(const std::string &roomOid) {
    for (const PlacedRoom &room : kPlacedRooms) {
        if (roomOid == room.oid)
            return RoomPlacement{room.mapOid, room.area};
    }
    return std::nullopt;
}

void writeMaps(ContentWriter &writer) {
    const EventProfile &event = writer.event();
    for (const FloorPlan &plan : floorPlans()) {
        writer.add("maps", {{"oid", plan.oid},
                            {"name", plan.name},
                            {"map_type", "IMAGE"},
                            {"tile_package_url",
                             std::string(kOriginMark) + "/maps/" + event.oid + '/' + plan.folder + "/tiles.zip"},
                            {"image_updated_at", "2026-01-12 09:30:00"}});
        const std::pair<const char *, std::string> settings[] = {
            {"map.width", std::to_string(plan.size.width())},
            {"map.height", std::to_string(plan.size.height())},
            {"map.tileSideLength", std::to_string(kTileSide)},
            {"map.areaMarkerOverlapRatio", "0.1"},
        };
        // Numbers go out as text here, one row for each setting of the plan.
        for (const auto &[name, value] : settings)
            writer.add("map_settings", {{"map_oid", plan.oid}, {"name", name}, {"value", value}});
    }

    writer.add("maps", {{"oid", "map-area"}, {"name", "Venue & Hotels"}, {"map_type", "GEO"}});
    const std::pair<const char *, std::string> centre[] = {{"map.coverage.center.latitude", "55.6893"},
                                                           {"map.coverage.center.longitude", "12.5972"}};
    for (const auto &[name, value] : centre)
        writer.add("map_settings", {{"map_oid", "map-area"}, {"name", name}, {"value", value}});
    const Place places[] = {
        {"place-venue", event.venue, kVenueLatitude, kVenueLongitude, true},
        {"place-hotel-harbour", "Hotel Admiral Quay", 55.6878, 12.5961, false},
        {"place-hotel-canal", "Kanalhuset Hotel", 55.6868, 12.5921, false},
    };
    // Unlike the rooms, these places are located by degrees, all on the geographic map.
    for (const Place &place : places) {
        writer.add("locations", {{"oid", place.oid},
                                 {"name", place.name},
                                 {"map_oid", "map-area"},
                                 {"latitude", place.latitude},
                                 {"longitude", place.longitude},
                                 {"is_persisted", place.isPersisted ? 1 : 0},
                                 {"city", event.city},
                                 {"country", event.country}});
    }
    // In this template {x} is the column and {y} the row that streetMapTile takes.
    writer.add("event_settings", {{"oid", "setting-geoMapTileUrlTemplate"},
                                  {"attribute_name", "geoMapTileUrlTemplate"},
                                  {"attribute_value", std::string(kOriginMark) + "/geo-tiles/{z}/{x}/{y}.png"},
                                  {"is_user_setting", "0"}});
}

std::vector<std::tuple<int, int, std::string>> floorPlanTiles(const EventProfile &event, const FloorPlan &plan,
                                                              double scale) {
    // Rounds up so that a partly filled tile is kept. At scale 1, 2400 by 1600 needs 10 columns
    // and 7 rows, 2560 by 1792 pixels; at 0.5 it needs 5 by 4.
    const int columns = int(std::ceil(plan.size.width() * scale / kTileSide));
    const int rows = int(std::ceil(plan.size.height() * scale / kTileSide));
    // Edge tiles are whole squares; what lies beyond the plan is left dark.
    QImage image(columns * kTileSide, rows * kTileSide, QImage::Format_RGB32);
    image.fill(QColor(0x1d2028));
    {
        // The painter lives only in this block, so painting has ended before the tiles are copied
        // out of the image.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // From here on the floors are drawn in map points whatever the scale.
        painter.scale(scale, scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kFloor);
        painter.drawRect(QRect(QPoint(), plan.size));
        if (plan.oid == "map-ground")
            drawGroundFloor(painter, event);
        else
            drawFirstFloor(painter, event);
    }
    std::vector<std::tuple<int, int, std::string>> tiles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            tiles.emplace_back(column, row, png(image.copy(column * kTileSide, row * kTileSide, kTileSide, kTileSide)));
    }
    return tiles;
}

// Columns count eastwards from longitude -180 and rows southwards from the top of the Mercator
// square. At zoom 13 there are 8192 of each, and the venue falls in column 4382. Columns and rows
// outside the grid land far from the venue and so give no tile.
std::optional<std::string> streetMapTile(int zoom, int column, int row) {
    if (zoom < kFirstStreetZoom || zoom > kLastStreetZoom)
        return std::nullopt;
    const double tiles = std::exp2(zoom);
    const auto longitudeOf = [&](double x) { return x / tiles * 360 - 180; };
    const auto latitudeOf = [&](double y) {
        return qRadiansToDegrees(std::atan(std::sinh(M_PI * (1 - 2 * y / tiles))));
    };
    // Only the few square kilometres around the venue are drawn.
    const Metres corner = metresOf(latitudeOf(row + 0.5), longitudeOf(column + 0.5));
    // The tile's middle is tested, not its edges, so a tile that is kept can reach somewhat past
    // 9000 metres.
    if (std::abs(corner.east) > 9000 || std::abs(corner.north) > 9000)
        return std::nullopt;

    const double metresPerPixel = 156543.03 * std::cos(qDegreesToRadians(kVenueLatitude)) / tiles;
    // Keeps streets visible when zoomed out: at zoom 13 a pixel is about 10.8 metres, so the half
    // width becomes 12.9. From zoom 15 on the 6 metres apply.
    const double streetHalfWidth = std::max(6.0, 1.2 * metresPerPixel);
    QImage image(kTileSide, kTileSide, QImage::Format_RGB32);
    for (int y = 0; y < kTileSide; ++y) {
        // Sampling at pixel centres lets neighbouring tiles join without a repeated or skipped
        // line. Latitude is the same along a line, so it is worked out once.
        const double latitude = latitudeOf(row + (y + 0.5) / kTileSide);
        // Writing whole QRgb values fits the 32-bit format chosen above. The image starts
        // uninitialised, which is fine only because the loop sets every pixel.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < kTileSide; ++x) {
            const Metres point = metresOf(latitude, longitudeOf(column + (x + 0.5) / kTileSide));
            // The order decides what lies on top: water cuts off streets, and streets run through
            // parks. What is left is plain land.
            QRgb colour = 0xffefece4;
            if (isWater(point))
                colour = 0xffa9d3e6;
            else if (distanceToStreet(point) < streetHalfWidth)
                colour = 0xffffffff;
            else if (isPark(point))
                colour = 0xffc8e6c1;
            line[x] = colour;
        }
    }
    return png(image);
}

} // namespace qh::services
