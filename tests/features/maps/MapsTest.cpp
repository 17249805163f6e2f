/*
 * Checks floor plans made of tile images and street maps drawn from tiles of a server, together
 * with their pins, bubbles and filters. Floor plan tests insert rows into a test event, write
 * tiles whose colour names their place, and open a controller through the dispatch helper; others
 * drive a data source or a view alone. Tiles, zooms and bubbles arrive in their own time, so the
 * tests poll for them. The tile cache, airplane mode, the default locale, the animation switch and
 * the screenshot mode are shared by the whole process, so a test that changes a setting puts it
 * back.
 */
#include "features/maps/KVQGeoMapController.h"
#include "features/maps/KVQImageMapController.h"
#include "features/maps/KVQMapCalloutView.h"
#include "features/maps/KVQMapDispatchHelper.h"
#include "foundation/strings/Strings.h"
#include "kit/Animation.h"
#include "kit/controls/Label.h"
#include "navigation/screens/ScreenProtocols.h"
#include "navigation/screens/ScreenShots.h"
#include "platform/Files.h"
#include "platform/NotificationCenter.h"
#include "platform/http/Reachability.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/FakeClock.h"
#include "support/platform/LoopbackServer.h"
#include "support/sync/FloorPlans.h"
#include "sync/http/ServiceSettings.h"
#include "sync/maps/KVQMapTiles.h"
#include "sync/operations/KVQMapDownloadOperation.h"

#include <QBuffer>
#include <QImage>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QStyleHints>
#include <QTest>

namespace qh::test {
namespace {

/// A floor plan of its own size, with one tile image of a known colour for each tile of every level.
class MapsTest : public NavigationTest {
protected:
    // Tests that look only at places pass false for the tiles and are spared the image files.
    void addPlan(const QString &oid, QSize size, bool withTiles = true) {
        insertFloorPlan(event, oid, size);
        if (withTiles)
            writeTiles(oid, size);
    }

    /// The tile at column c and row r of a level l is of the colour (shade + 10 l, c, r).
    void writeTiles(const QString &oid, QSize size, int shade = 40) {
        // The colour tells which tile a pixel came from: with the usual shade, level 0, column 2,
        // row 1 gives (40, 2, 1). Another shade tells a second set of tiles from the first.
        writeFloorPlanTiles(event, oid, size, [shade](QImage &tile, int level, int column, int row) {
            tile.fill(QColor(shade + level * 10, column, row));
        });
    }

    // The coordinates are a rectangle as text, {{x,y},{width,height}}, in the plan's full-size
    // units. The pin stands at its centre.
    void addRoom(const QString &oid, const QString &mapOid, const QString &coordinates) {
        event.insert("locations",
                     {{"oid", oid}, {"name", "Room " + oid}, {"map_oid", mapOid}, {"coordinates", coordinates}});
    }

    // The first eleven characters of the start are the date and the space after it, so a session
    // that starts at 2016-05-01 09:00:00 ends at 2016-05-01 18:00:00. Starts therefore have to lie
    // before six in the evening.
    void addSession(const QString &oid, const QString &room, const QString &start) {
        event.insert("activities", {{"oid", oid},
                                    {"name", "Talk " + oid},
                                    {"location_oid", room},
                                    {"start_datetime", start},
                                    {"end_datetime", start.left(11) + "18:00:00"}});
    }

    // Opens a plan and returns once its scroll view is visible. If no screen of this type opens,
    // the expectation fails and the result is null, so callers that go on use it at their own risk
    // of a crash.
    std::shared_ptr<KVQImageMapController> openPlan(const QString &route) {
        routes().from("kv://maps").toViewController([](const Url &url) -> ViewControllerPtr {
            const auto query = url.queryParameters().value_or(Value::Object());
            // A place in the route wins over a map: the helper then finds the place's map itself
            // and opens with that place in focus.
            if (lf_hasText(query.value("locationOid").asText()))
                return KVQMapDispatchHelper::shared().controllerForLocationWithOid(query.value("locationOid").asText());
            return KVQMapDispatchHelper::shared().controllerForMapWithOid(query.value("oid").asText());
        });
        const auto screen = open<KVQImageMapController>(route);
        EXPECT_TRUE(
            waitUntil([&] { return screen && screen->mapScrollView() && screen->mapScrollView()->isVisible(); }));
        settle();
        return screen;
    }

    // Sorted by oid, so the tests compare which places are pinned and not the order in which the
    // source holds them.
    static QStringList pinnedPlaces(const KVQMapDataSource &source) {
        QStringList oids;
        for (const auto &annotation : source.annotationsForCurrentFilter())
            oids.append(annotation->locationOid);
        oids.sort();
        return oids;
    }

    TestEvent event;
};

TEST_F(MapsTest, TheDrawingScalePicksTheLevelByItsTruncatedPercentage) {
    // The percentage loses its fraction before it is compared: 0.2578125 counts as 25 and stays at
    // level -2, and 0.5078125 counts as 50 and stays at -1. From the full 37 of 0.375 the level is
    // -1, and from 75 it is 0.
    const std::pair<qreal, int> cases[] = {{0.25, -2},      {0.2578125, -2}, {0.375, -1}, {0.5, -1},
                                           {0.5078125, -1}, {0.75, 0},       {1.0, 0},    {2.0, 0}};
    for (const auto &[scale, level] : cases)
        EXPECT_EQ(KVQMapTilingView::levelForScale(scale), level) << scale;
}

TEST_F(MapsTest, APlaceListsTheSessionsHeldThereInStartOrderAndAnEmptyPlaceListsItself) {
    addPlan("hall", {1000, 800}, false);
    addRoom("r1", "hall", "{{100,200},{50,40}}");
    addRoom("r2", "hall", "{{400, 400}, {100, 100}}");
    addRoom("bad", "hall", "somewhere");
    // Saved later session first, so that the order of the lines below has to come from the start
    // times.
    addSession("late", "r1", "2016-05-01 15:00:00");
    addSession("early", "r1", "2016-05-01 09:00:00");

    KVQMapDataSource source(u"hall"_s, KVQMapTypeImage);
    // The places have to be loaded first; the next call fills the bubbles of the annotations found
    // here.
    source.loadLocationsForFilter(KVQLocationsFilterAll, nullptr);
    source.retrieveCalloutViewItemsForCurrentFilter();
    QHash<QString, std::shared_ptr<KVQImageMapAnnotation>> pins;
    for (const auto &annotation : source.annotationsForCurrentFilter())
        pins[annotation->locationOid] = std::static_pointer_cast<KVQImageMapAnnotation>(annotation);
    ASSERT_TRUE(pins.contains("r1"));
    // The centre of the room: 100 + 50 / 2 = 125 across and 200 + 40 / 2 = 220 down. Coordinates
    // that cannot be read put the pin at the origin instead of dropping the place.
    EXPECT_EQ(pins["r1"]->coordinates, QPointF(125, 220));
    EXPECT_EQ(pins["bad"]->coordinates, QPointF(0, 0));
    QStringList lines;
    for (const auto &item : pins["r1"]->calloutViewItems)
        lines.append(*item->title + " | " + item->subTitle.value_or("") + " | " + item->extraSubtitle.value_or(""));
    EXPECT_EQ(lines, QStringList({"Talk early | Sun, May 1, 9:00 AM - 6:00 PM | Room r1",
                                  "Talk late | Sun, May 1, 3:00 PM - 6:00 PM | Room r1"}));
    {
        // The times are arranged as the device's locale arranges them.
        const QLocale before;
        // The texts are made while the items are retrieved, so the default locale is changed just
        // for that and put back before the results are compared.
        QLocale::setDefault(QLocale(u"en_GB"_s));
        KVQMapDataSource british(u"hall"_s, KVQMapTypeImage);
        british.loadLocationsForFilter(KVQLocationsFilterAll, nullptr);
        british.retrieveCalloutViewItemsForCurrentFilter();
        QLocale::setDefault(before);
        for (const auto &annotation : british.annotationsForCurrentFilter()) {
            if (annotation->locationOid == u"r1"_s)
                EXPECT_EQ(annotation->firstCalloutViewItem()->subTitle, u"Sun, 1 May, 9:00 am - 6:00 pm"_s);
        }
    }
    // A room without sessions gets one line that stands for the room itself, so its entity is a
    // location and not an activity.
    ASSERT_EQ(pins["r2"]->calloutViewItems.size(), 1);
    EXPECT_EQ(pins["r2"]->firstCalloutViewItem()->entityTableName, u"locations"_s);

    // The search ignores case and looks beyond the first word: "TALK E" finds "Talk early" but not
    // "Talk late".
    source.loadSearchResultsAnnotationsForSearchText(u"TALK E"_s);
    ASSERT_EQ(source.searchResultsItems().size(), 1);
    EXPECT_EQ(*source.searchResultsItems().first()->title, u"Talk early"_s);
    source.loadSearchResultsAnnotationsForSearchText({});
    EXPECT_TRUE(source.searchResultsItems().isEmpty());
}

TEST_F(MapsTest, FiltersKeepThePlacesOfBookmarksOrRemindersAndTheFocusPlace) {
    addPlan("hall", {1000, 800}, false);
    for (const char *room : {"r1", "r2", "r3", "r4"})
        addRoom(room, "hall", "{{10,10},{20,20}}");
    addSession("s1", "r1", "2016-05-01 09:00:00");
    addSession("s2", "r2", "2016-05-01 10:00:00");
    event.insert("bookmarks", {{"oid", "b1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "s1"}});
    event.insert("reminders", {{"oid", "m1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "s2"}});
    // A persisted place stays pinned beside the bookmarked or reminded ones, though nothing is
    // held there.
    event.insert("locations", {{"oid", "kept"},
                               {"name", "Help desk"},
                               {"map_oid", "hall"},
                               {"coordinates", "{{0,0},{4,4}}"},
                               {"is_persisted", 1}});
    const Location::Ptr focus = Location::findInDatabaseQueue(event.database, u"r4"_s);

    KVQMapDataSource source(u"hall"_s, KVQMapTypeImage);
    // The bookmark is on s1, which is held in r1, so r1 is pinned. The focus place r4 joins
    // without any session, and r2 and r3 stay out.
    source.loadLocationsForFilter(KVQLocationsFilterBookmarked, focus);
    EXPECT_EQ(pinnedPlaces(source), QStringList({"kept", "r1", "r4"}));
    source.loadLocationsForFilter(KVQLocationsFilterReminders, nullptr);
    EXPECT_EQ(pinnedPlaces(source), QStringList({"kept", "r2"}));
    // This filter pins nothing by itself, not even the persisted place; given a focus place, it
    // pins that one alone.
    source.loadLocationsForFilter(KVQLocationsFilterPersisted, nullptr);
    EXPECT_TRUE(pinnedPlaces(source).isEmpty());
    source.loadLocationsForFilter(KVQLocationsFilterPersisted, focus);
    EXPECT_EQ(pinnedPlaces(source), QStringList({"r4"}));
    EXPECT_TRUE(source.annotationsForCurrentFilter().first()->hasFocus);
}

TEST_F(MapsTest, AGeographicMapLeavesOutPlacesThatTheUsersGroupsMayNotSee) {
    event.insert("maps", {{"oid", "area"}, {"map_type", "GEO"}});
    event.insert("locations", {"oid", "name", "map_oid", "latitude", "longitude"},
                 {{"open", "Hotel", "area", 55.68, 12.59}, {"closed", "Villa", "area", 55.69, 12.6}});
    // The restriction reserves the Villa for a group that this user is not in. A place without a
    // restriction is open to everyone.
    event.insert("group_restrictions", {"oid", "entity_table_name", "entity_record_oid", "group_oid"},
                 {{"g1", "locations", "closed", "vip"}});
    KVQMapDataSource source(u"area"_s, KVQMapTypeGeo);
    source.loadLocationsForFilter(KVQLocationsFilterAll, nullptr);
    ASSERT_EQ(pinnedPlaces(source), QStringList{"open"});
    const auto pin = std::static_pointer_cast<KVQGeoMapAnnotation>(source.annotationsForCurrentFilter().first());
    EXPECT_DOUBLE_EQ(pin->latitude, 55.68);
}

/// A street map on its own, shown in the window.
class GeoMapTest : public test::ScreenTest {
protected:
    void SetUp() override {
        showView(map);
        map->setRegion({55.68, 12.59}, 0.03, 0.03);
        settle();
    }

    void touch(const QList<QPointF> &points, QEventPoint::State state) { ScreenDriver::touch(*map, points, state); }

    // The tolerance of 1e-5 degrees is about a metre on the ground.
    void expectUnder(QPointF point, GeoCoordinate coordinate) const {
        EXPECT_NEAR(map->coordinateForPoint(point).latitude, coordinate.latitude, 1e-5);
        EXPECT_NEAR(map->coordinateForPoint(point).longitude, coordinate.longitude, 1e-5);
    }

    GeoMapView *map = new GeoMapView;
};

// Despite its name it encodes in whatever format is asked for. The buffer need not be opened here,
// as Qt's image writer opens a closed device itself.
QByteArray pngOf(const QColor &colour, const char *format = "PNG") {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    tile.save(&buffer, format);
    return png;
}

// A tile asked for offline comes once the device is online again; and a street map of another server draws that
// server's tiles, not those kept on disk from the first.
TEST(GeoTiles, ATileThatFailedOfflineComesWithTheConnectionAndEachServerKeepsItsOwn) {
    const TestEvent event;
    LoopbackServer red({.body = pngOf(Qt::red), .headers = {{"Content-Type", "image/png"}}});
    LoopbackServer blue({.body = pngOf(Qt::blue), .headers = {{"Content-Type", "image/png"}}});
    QWidget view;
    // A source gives null while it fetches, so it is asked again until it has the tile. On a
    // timeout the invalid colour returned equals none of the expected ones.
    const auto colourFrom = [&](GeoTileSource &source) {
        const QImage *tile = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (tile = source.tile(3, 1, 2, &view)) != nullptr; }));
        return tile ? tile->pixelColor(0, 0) : QColor();
    };

    Reachability::setAirplaneMode(true);
    const auto first = std::make_shared<GeoTileSource>(red.url(u"/{z}/{x}/{y}.png"_s));
    EXPECT_FALSE(first->tile(3, 1, 2, &view));
    // Idle means that the attempt made offline is over. Asking again still gives nothing, and the
    // server has seen no request.
    ASSERT_TRUE(waitUntil([&] { return first->isIdle(); }));
    EXPECT_FALSE(first->tile(3, 1, 2, &view));
    EXPECT_TRUE(red.requests().isEmpty());
    Reachability::setAirplaneMode(false);
    EXPECT_EQ(colourFrom(*first), QColor(Qt::red));

    // The same tile numbers on another server: a disk cache kept by numbers alone would give red
    // here.
    const auto second = std::make_shared<GeoTileSource>(blue.url(u"/{z}/{x}/{y}.png"_s));
    EXPECT_EQ(colourFrom(*second), QColor(Qt::blue));
    // Each kept its tile: offline, a source of the first server draws from disk what that server gave.
    Reachability::setAirplaneMode(true);
    // A new source holds nothing in memory and cannot reach the server, so its red tile can only
    // come from disk.
    EXPECT_EQ(colourFrom(*std::make_shared<GeoTileSource>(red.url(u"/{z}/{x}/{y}.png"_s))), QColor(Qt::red));
    Reachability::setAirplaneMode(false);
}

// A JPEG tile cut short still decodes, grey below the cut: it is neither drawn nor kept, and a map asks for it again.
TEST(GeoTiles, ATileCutShortIsNeitherDrawnNorKept) {
    const TestEvent event;
    const QByteArray jpeg = pngOf(Qt::blue, "JPEG");
    LoopbackServer server({.body = jpeg.left(jpeg.size() / 2), .headers = {{"Content-Type", "image/jpeg"}}});
    QWidget view;
    const auto first = std::make_shared<GeoTileSource>(server.url(u"/{z}/{x}/{y}.jpg"_s));
    EXPECT_FALSE(first->tile(3, 1, 2, &view));
    ASSERT_TRUE(waitUntil([&] { return first->isIdle(); }));
    EXPECT_FALSE(first->tile(3, 1, 2, &view));

    server.answerWith({.body = jpeg, .headers = {{"Content-Type", "image/jpeg"}}});
    const auto second = std::make_shared<GeoTileSource>(server.url(u"/{z}/{x}/{y}.jpg"_s));
    const QImage *tile = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (tile = second->tile(3, 1, 2, &view)) != nullptr; }));
    // One request by each source. The first did not ask again for its broken tile, and the second
    // found no copy on disk that would have spared it the request.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(GeoMapTest, PinchesOfTwoFingersOrOfATouchpadZoomAboutThePinch) {
    const double zoom = map->zoom();
    const QPointF middle(120, 200);
    const GeoCoordinate pinched = map->coordinateForPoint(middle);
    touch({middle - QPointF(40, 0), middle + QPointF(40, 0)}, QEventPoint::Pressed);
    // The fingers go from 80 to 160 points apart. Twice the distance is one zoom level, and the
    // place between them stays where it was.
    touch({middle - QPointF(80, 0), middle + QPointF(80, 0)}, QEventPoint::Updated);
    EXPECT_NEAR(map->zoom(), zoom + 1, 1e-6);
    expectUnder(middle, pinched);
    // The place follows the fingers as they move together.
    const QPointF moved = middle + QPointF(30, 50);
    // Back to 80 points apart around another middle: the zoom returns to its start, while the
    // pinched place moves along by (30, 50).
    touch({moved - QPointF(40, 0), moved + QPointF(40, 0)}, QEventPoint::Updated);
    EXPECT_NEAR(map->zoom(), zoom, 1e-6);
    expectUnder(moved, pinched);
    touch({moved - QPointF(40, 0), moved + QPointF(40, 0)}, QEventPoint::Released);

    const QPointF pointer(200, 100);
    const GeoCoordinate pointed = map->coordinateForPoint(pointer);
    // A touchpad reports the change of scale, not the scale: 1.0 means a growth by 100 percent, so
    // the map doubles and gains one level about the pointer.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, pointer, pointer,
                              map->mapToGlobal(pointer), 1.0, {});
    QApplication::sendEvent(map, &pinch);
    EXPECT_NEAR(map->zoom(), zoom + 1, 1e-6);
    expectUnder(pointer, pointed);
}

TEST_F(GeoMapTest, ADroppedPinBouncesToRestOnItsPlaceAndThenOpensItsBubble) {
    const auto place = std::make_shared<KVQGeoMapAnnotation>(55.68, 12.59, u"hotel"_s, u"Hotel"_s);
    // Both callbacks have to be set before the annotation is added, since adding it makes the view
    // and reports it.
    map->viewForAnnotation = [this](const std::shared_ptr<KVQGeoMapAnnotation> &annotation) {
        auto *pin = new KVQMapAnnotationView(annotation, map, {});
        // The pin's own entrance is switched off, so that the bounce started in the second
        // callback is the only one.
        pin->setShouldAnimateIn(false);
        pin->setCenterOffset({8, -15});
        return pin;
    };
    map->didAddAnnotationViews = [](const QList<KVQMapAnnotationView *> &pins) {
        for (KVQMapAnnotationView *pin : pins) {
            pin->setIsAnimating(true);
            pin->animateIn();
        }
    };
    map->addAnnotations({place});
    KVQMapAnnotationView *pin = map->annotationViews().first();
    // A tap during the bounce opens no bubble; the same pin opens one once it rests.
    pin->viewWasTapped();
    EXPECT_FALSE(pin->calloutView());
    ASSERT_TRUE(test::waitUntil([&] { return !pin->isAnimating(); }));
    // A resting pin has its centre at the place's point plus the centre offset, here 8 to the
    // right and 15 up.
    const QPointF point = map->pointForCoordinate({55.68, 12.59}) + QPointF(8, -15);
    EXPECT_EQ(pin->pos() + QPoint(pin->width() / 2, pin->height() / 2), point.toPoint());
    // Only the pin's left part takes taps.
    tapAt(pin->mapTo(pin->window(), QPoint(28, 20)));
    EXPECT_FALSE(pin->calloutView());
    tapAt(pin->mapTo(pin->window(), QPoint(12, 20)));
    ASSERT_TRUE(pin->calloutView());
    saveScreenshot(u"geo-map-bubble"_s);
    // The picture's point is a quarter of the way in, where the offset puts the place; the bubble's stem stands on
    // the pin's top, over that point.
    const QImage picture = pin->grab().toImage();
    // A low green value is taken for the pin's picture. It is found just above the pin's point and
    // not in the right part, which also takes no taps.
    const auto isPin = [&](QPoint point) { return picture.pixelColor(point).green() < 100; };
    EXPECT_TRUE(isPin(KVQMapAnnotationView::kPinPoint - QPoint(0, 2)));
    EXPECT_FALSE(isPin({24, 20}));
    KVQMapCalloutView *bubble = pin->calloutView();
    // The bubble's lower edge meets the pin's top, and its stem stands 8 points in from the pin's
    // left. The pin is 32 wide, so its centre at 16 less the offset of 8 gives the same point.
    EXPECT_EQ(bubble->mapTo(map, QPoint(0, bubble->height())).y(), pin->y());
    EXPECT_EQ(bubble->mapTo(map, QPoint(int(bubble->calloutViewStemOffsetX()), 0)).x(), pin->x() + 8);
    // A tap inside the bubble leaves it open; one on the map beside it closes it.
    tapAt(bubble->mapTo(bubble->window(), QPoint(bubble->width() / 2, 10)));
    EXPECT_TRUE(pin->calloutView());
    tapAt(map->mapTo(map->window(), QPoint(10, map->height() - 10)));
    EXPECT_FALSE(pin->calloutView());
}

TEST_F(MapsTest, ALargePlanOpensCentredAcrossZoomsToOneAndAHalfAndCropsItsEdgeTiles) {
    addPlan("hall", {4000, 3000});
    const auto screen = openPlan("kv://maps?oid=hall");
    KVQMapScrollView *plan = screen->mapScrollView();
    ASSERT_TRUE(plan);
    // The smaller of the two ratios is the largest scale at which the whole plan still fits the
    // view, and it is the lower limit of the zoom.
    const qreal minimum = std::min(plan->width() / 4000.0, plan->height() / 3000.0);
    EXPECT_DOUBLE_EQ(plan->minimumZoomScale(), minimum);
    EXPECT_EQ(plan->zoomScale(), KVQMapScrollView::kInitialZoomScale);
    // At a scale of 0.25 the plan is 1000 wide, so its middle at 500 lies in the middle of the
    // view. Downwards it starts at the top instead of being centred.
    EXPECT_NEAR(plan->contentOffset().x() + plan->width() / 2.0, 4000 * 0.25 / 2, 1);
    EXPECT_EQ(plan->contentOffset().y(), 0);

    // Scales outside the limits are not refused but brought to the nearest one: 5.0 becomes 1.5
    // and 0.01 becomes the minimum.
    plan->setZoomScale(5.0);
    EXPECT_EQ(plan->zoomScale(), 1.5);
    plan->setZoomScale(0.01);
    EXPECT_EQ(plan->zoomScale(), minimum);

    // A plan 600 points wide: the last tile of the full size shows its left 88 of 256 pixels.
    addPlan("narrow", {600, 300});
    KVQMapTilingView tiles(std::make_shared<KVQImageMapTileDataSource>(u"narrow"_s));
    tiles.resize(600, 300);
    QImage canvas(600, 300, QImage::Format_RGB32);
    const auto draw = [&] {
        QPainter painter(&canvas);
        tiles.drawTiles(painter, canvas.rect());
    };
    // Tiles are decoded on the side, each in its own time, and the drawing that asks for them draws them once they
    // are there.
    ASSERT_TRUE(waitUntil([&] {
        draw();
        // One point for each tile that is compared below, and one in the first column. Two columns
        // of 256 end at 512, so 520 and 599 lie in the third column, and 299 lies in the second
        // row.
        return std::ranges::all_of(std::initializer_list<QPoint>{{10, 10}, {500, 10}, {520, 10}, {599, 299}},
                                   [&](QPoint point) { return QColor(canvas.pixel(point)) != Qt::black; });
    }));
    EXPECT_EQ(QColor(canvas.pixel(520, 10)), QColor(40, 2, 0));
    EXPECT_EQ(QColor(canvas.pixel(599, 299)), QColor(40, 2, 1));
    EXPECT_EQ(QColor(canvas.pixel(500, 10)), QColor(40, 1, 0));
}

// A plan installed again keeps the files' paths; its new tiles are drawn, also where a tile was missing before.
TEST_F(MapsTest, APlanInstalledAgainDrawsItsNewTiles) {
    addPlan("narrow", {600, 300});
    const KVQMap::Ptr map = KVQMap::findInDatabaseQueue(event.database, u"narrow"_s);
    // Removes the tile of level 0, column 1, row 0, which covers 256 to 511 across. The point
    // (300, 10) probes it, while (10, 10) lies in the tile beside it that is still there.
    const QString lost = downloadedAssetsFolder() + u'/' + *relativeTileFilenameForZ(*map, 0, 1, 0);
    ASSERT_TRUE(QFile::remove(lost));
    QImage canvas(600, 300, QImage::Format_RGB32);
    const auto drawn = [&](QPoint point) {
        // Each call makes a new view and a new data source, so whatever outlives a call is held by
        // the shared tile cache.
        KVQMapTilingView tiles(std::make_shared<KVQImageMapTileDataSource>(u"narrow"_s));
        tiles.resize(600, 300);
        std::optional<QColor> colour;
        // Drawn again until the tiles asked for are decoded, or known to be missing.
        EXPECT_TRUE(waitUntil([&] {
            // Black stands for a tile that was not drawn. The loop watches the tile that exists,
            // and the idle cache then tells that the missing one is not merely late.
            canvas.fill(Qt::black);
            QPainter painter(&canvas);
            tiles.drawTiles(painter, canvas.rect());
            colour = QColor(canvas.pixel(10, 10));
            return *colour != Qt::black && KVQMapTileCache::shared().isIdle();
        }));
        return QColor(canvas.pixel(point));
    };
    EXPECT_EQ(drawn({10, 10}), QColor(40, 0, 0));
    EXPECT_EQ(drawn({300, 10}), QColor(Qt::black));

    // Writes the same files with shade 80 and also brings back the removed one. The notification
    // that a finished download posts is the only sign of the change given here, and it names the
    // plan by its oid.
    writeTiles(u"narrow"_s, {600, 300}, 80);
    notifications().post(
        kKVQFileDownloadStateChanged,
        {{kKVQFileDownloadProgressFlag, int(FileDownloadState::Finished)}, {kKVQFileDownloadIdentifierKey, "narrow"}});
    EXPECT_EQ(drawn({10, 10}), QColor(80, 0, 0));
    EXPECT_EQ(drawn({300, 10}), QColor(80, 1, 0));
}

TEST_F(MapsTest, APlanWithoutASizeSaysThatItIsNotAvailable) {
    // The row has no size, so the screen opens and its scroll view exists, but it holds no map and
    // the message stands in its place.
    event.insert("maps", {{"oid", "blank"}, {"name", "Blank"}, {"map_type", "IMAGE"}});
    routes().from("kv://maps").toViewController([](const Url &url) {
        return KVQMapDispatchHelper::shared().controllerForMapWithOid(
            url.queryParameters().value_or(Value::Object()).value("oid").asText());
    });
    const auto screen = open<KVQImageMapController>("kv://maps?oid=blank");
    ASSERT_TRUE(screen);
    EXPECT_TRUE(sees(u"Map not available"_s));
    EXPECT_FALSE(screen->mapScrollView()->hasMap());
}

TEST_F(MapsTest, OpenedForAPlaceItShowsOnlyThatMarkerWithItsBubbleAtFullSize) {
    addPlan("hall", {4000, 3000});
    addRoom("r1", "hall", "{{3000,2000},{200,100}}");
    // The same rectangle as r1, so both markers stand at (3100, 2050). Anything that looked up a
    // marker by its point would mix up the two.
    addRoom("twin", "hall", "{{3000,2000},{200,100}}");
    addRoom("r2", "hall", "{{100,100},{200,100}}");
    addSession("s1", "twin", "2016-05-01 09:00:00");
    const auto screen = openPlan("kv://maps?locationOid=twin");
    ASSERT_TRUE(waitUntil([&] { return find(u"map_bubble_view"_s); }));
    EXPECT_EQ(screen->mapScrollView()->zoomScale(), 1.0);
    EXPECT_TRUE(sees(u"Talk s1"_s));
    // Only the focus marker, though another place shares its point.
    EXPECT_EQ(pinnedPlaces(*screen->dataSource()), QStringList{"twin"});
    // A plan opened for a place starts in none of the filters, so no button is lit until the user
    // picks one.
    for (KVQCardViewButton *button : screen->buttonRowInOverlayView()->buttons())
        EXPECT_FALSE(button->isActive());

    // All places, and the focus marker stays.
    tap(screen->buttonRowInOverlayView()->buttonOfType(CardButtonType::ImageMaps));
    EXPECT_EQ(pinnedPlaces(*screen->dataSource()), QStringList({"r1", "r2", "twin"}));
    // The focus place is held last among the annotations, though r2 was added after it; the next
    // line makes sure of that.
    const auto twin =
        std::static_pointer_cast<KVQImageMapAnnotation>(screen->dataSource()->annotationsForCurrentFilter().last());
    EXPECT_EQ(twin->locationOid, u"twin"_s);
    KVQImageMapAnnotationView *marker = screen->dataSource()->annotationViewForAnnotation(twin);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->imageAnnotation(), twin) << "a place at the same point as another keeps its own marker";
}

// A single bubble keeps its frame whatever it holds: a place's own line, or nothing for a place without lines.
TEST_F(MapsTest, ASingleBubbleIsOfOneHeightWithItsTextAtTheTop) {
    addPlan("hall", {4000, 3000});
    addRoom("r1", "hall", "{{1000,1000},{200,100}}");
    event.insert("locations", {{"oid", "nameless"}, {"map_oid", "hall"}, {"coordinates", "{{2000,1000},{200,100}}"}});
    const std::pair<const char *, QString> places[] = {{"r1", u"Room r1"_s}, {"nameless", QString()}};
    for (const auto &[place, title] : places) {
        // The route is registered anew in each round, which does no harm as the handler is the
        // same.
        openPlan(u"kv://maps?locationOid=%1"_s.arg(QLatin1StringView(place)));
        KVQMapCalloutView *bubble = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (bubble = find<KVQMapCalloutView>(u"map_bubble_view"_s)) != nullptr; }));
        EXPECT_EQ(bubble->height(), 97) << place;
        EXPECT_EQ(bubble->titleTextLabel()->text(), title);
        EXPECT_EQ(bubble->subtitleTextLabel()->text(), QString());
        EXPECT_EQ(bubble->titleTextLabel()->y(), 4);
        saveScreenshot(u"floor-plan-bubble-%1"_s.arg(QLatin1StringView(place)));
        // Leaves the screen, so that the search by name in the next round cannot find this round's
        // bubble.
        goBack();
    }
}

// A room along the plan's top edge: its bubble opens above the plan, and the map pans to show all of it.
TEST_F(MapsTest, TheBubbleOfAPlaceAtThePlansTopIsWhollyInSight) {
    addPlan("hall", {4000, 3000});
    // The room's centre is (2000, 15), far too near the plan's top for a bubble above it to fit.
    addRoom("top", "hall", "{{1900,0},{200,30}}");
    addSession("s1", "top", "2016-05-01 09:00:00");
    const auto screen = openPlan("kv://maps?oid=hall");
    KVQMapScrollView *plan = screen->mapScrollView();
    plan->setZoomScale(1.0);
    // At full size plan units are points, so this offset brings the room's 2000 to the middle of
    // the view. The offset downwards is zero, and the bubble needs room above that.
    plan->setContentOffset({2000 - plan->width() / 2, 0});
    settle();
    KVQImageMapAnnotationView *marker = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // The source also holds views for places just outside the view, and some may be hidden, so
        // only a visible one of this room is tapped.
        for (KVQImageMapAnnotationView *view : screen->dataSource()->annotationViewsInPrefetchRect())
            if (view->isVisible() && view->imageAnnotation()->locationOid == u"top"_s)
                marker = view;
        return marker != nullptr;
    }));
    tap(marker);
    QWidget *bubble = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (bubble = find(u"map_bubble_view"_s)) != nullptr; }));
    EXPECT_TRUE(sees(u"Talk s1"_s));
    // The visible region leaves out what the parents clip, so it equals the full rectangle only
    // when the whole bubble is in view.
    EXPECT_TRUE(waitUntil([&] { return bubble->visibleRegion().boundingRect() == bubble->rect(); }))
        << "in sight: " << bubble->visibleRegion().boundingRect().height() << " of " << bubble->height();
    saveScreenshot(u"floor-plan-top-bubble"_s);
}

// A double tap zooms and leaves the bubble open; only a tap that no second one follows closes it.
TEST_F(MapsTest, ADoubleTapZoomsWithoutClosingTheBubbleThatASingleTapCloses) {
    addPlan("hall", {4000, 3000});
    addRoom("r1", "hall", "{{1000,1000},{200,100}}");
    const auto screen = openPlan("kv://maps?locationOid=r1");
    ASSERT_TRUE(waitUntil([&] { return find(u"map_bubble_view"_s); }));
    KVQMapScrollView *plan = screen->mapScrollView();
    // Opening for a place zooms to full size in its own time; a double tap before that would start
    // from another scale.
    ASSERT_TRUE(waitUntil([&] { return plan->zoomScale() == 1.0; }));
    const QPoint away = plan->mapTo(&window(), QPoint(plan->width() / 2, plan->height() - 80));

    QTest::mouseDClick(window().windowHandle(), Qt::LeftButton, {}, away);
    ASSERT_TRUE(waitUntil([&] { return plan->zoomScale() == 1.5; }));
    settle();
    // Waits in real time for twice the double-click interval. A tap held back to see whether a
    // second one follows would have taken effect by then and closed the bubble.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() * 2);
    EXPECT_TRUE(find(u"map_bubble_view"_s));

    tapAt(away);
    EXPECT_TRUE(waitUntil([&] { return !find(u"map_bubble_view"_s); }));
    // The single tap closes the bubble but leaves the zoom where the double tap put it.
    EXPECT_EQ(plan->zoomScale(), 1.5);
}

// A pinch may spring back from beyond the largest zoom, but the whole plan is the least it shows.
TEST_F(MapsTest, APinchStopsAtTheWholePlan) {
    addPlan("hall", {4000, 3000});
    const auto screen = openPlan("kv://maps?oid=hall");
    KVQMapScrollView *plan = screen->mapScrollView();
    plan->setZoomScale(plan->minimumZoomScale());
    const QPointF middle = QRectF(plan->rect()).center();
    // Sends one event of a touchpad gesture at the middle of the plan. The value is the change of
    // scale, and a begin and an end event have to enclose the zoom events.
    const auto pinch = [&](Qt::NativeGestureType type, qreal value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, middle, middle,
                                  plan->mapToGlobal(middle), value, {});
        QApplication::sendEvent(plan, &event);
    };
    pinch(Qt::BeginNativeGesture, 0);
    // Would halve the scale. The check follows while the gesture still lasts, so it shows that the
    // plan does not even shrink below the minimum for a moment.
    pinch(Qt::ZoomNativeGesture, -0.5);
    EXPECT_DOUBLE_EQ(plan->zoomScale(), plan->minimumZoomScale());
    pinch(Qt::EndNativeGesture, 0);
    plan->setZoomScale(1.5);
    pinch(Qt::BeginNativeGesture, 0);
    // Above the upper limit the scale does follow the fingers; only the end of the gesture brings
    // it back to 1.5.
    pinch(Qt::ZoomNativeGesture, 0.5);
    EXPECT_GT(plan->zoomScale(), 1.5);
    pinch(Qt::EndNativeGesture, 0);
    EXPECT_TRUE(waitUntil([&] { return plan->zoomScale() == 1.5; }));
}

TEST_F(MapsTest, PanningALargePlanReusesItsMarkers) {
    addPlan("hall", {4000, 3000});
    // Twenty columns by ten rows: the last room starts at 100 + 19 * 190 = 3710 across and 100 + 9
    // * 280 = 2620 down, so all 200 lie on the plan.
    for (int i = 0; i < 200; ++i)
        addRoom(u"r%1"_s.arg(i), "hall", u"{{%1,%2},{10,10}}"_s.arg(100 + (i % 20) * 190).arg(100 + (i / 20) * 280));
    const auto screen = openPlan("kv://maps?oid=hall");
    KVQMapScrollView *plan = screen->mapScrollView();
    plan->setZoomScale(1.0);
    // Goes from the plan's top left to its bottom right in 21 stops, and settles at each so that
    // its markers are in place before the next.
    const auto sweep = [&] {
        for (int x = 0; x <= 4000; x += 200) {
            plan->setContentOffset({x, x * 3 / 4});
            settle();
        }
    };
    sweep();
    // The first sweep may make as many markers as it needs. The two after it pass the same stops
    // and have to manage with those.
    const int made = screen->dataSource()->madeCount();
    sweep();
    sweep();
    EXPECT_EQ(screen->dataSource()->madeCount(), made);
}

// A bubble's row opens what it names; it does not light up when pressed or selected.
TEST(MapBubbleRows, ShowNoHighlight) {
    // On the bubble's dark body, as in a table bubble.
    QWidget bubble;
    bubble.setStyleSheet(u"background: black"_s);
    bubble.resize(300, 60);
    auto *cell = new KVQMapTableViewCalloutViewCell(&bubble);
    cell->resize(bubble.size());
    // The picture before is compared with the one after, pixel by pixel, so any tint in either
    // state would show.
    const QImage plain = bubble.grab().toImage();
    cell->setHighlighted(true);
    cell->setSelected(true);
    EXPECT_EQ(bubble.grab().toImage(), plain);
}

// A bubble pops in whole: as it starts from nothing, neither its lines nor its rows show at their full size over it.
TEST(MapBubbles, PopInWithTheirLinesAndRows) {
    const bool wereAnimated = Animation::isEnabled();
    QWidget map;
    map.resize(400, 300);
    map.show();
    const QImage empty = map.grab().toImage();
    const auto item = [](const QString &title) {
        return KVQMapCalloutViewItem::itemWithEntityTableName(u"activities"_s, title, {}, title, u"Room 2"_s,
                                                              u"9:00 am"_s);
    };
    // Holds functions instead of bubbles, because each bubble has to be built after the animations
    // are switched on.
    std::vector<std::function<KVQMapCalloutView *()>> bubbles;
    bubbles.push_back([&] {
        auto *bubble = new KVQMapCalloutView(nullptr, 0, &map);
        bubble->titleTextLabel()->setText(u"Keynote"_s);
        bubble->subtitleTextLabel()->setText(u"Room 2"_s);
        return bubble;
    });
    bubbles.push_back([&] {
        return new KVQMapTableViewCalloutView(nullptr, 0, {item("Keynote"), item("Panel")}, &map);
    });
    for (const auto &make : bubbles) {
        Animation::setEnabled(true);
        KVQMapCalloutView *bubble = make();
        bubble->setCalloutViewStemOffsetX(bubble->width() / 2.0);
        bubble->move(40, 40);
        bubble->show();
        EXPECT_TRUE(bubble->isAnimating());
        // The picture of the parent includes its children. At the start the bubble has no size
        // yet, so the map has to look as if it were empty; a line or row drawn outside the
        // animation would show.
        EXPECT_EQ(map.grab().toImage(), empty) << typeid(*bubble).name();
        Animation::setEnabled(false);
        delete bubble;
    }
    Animation::setEnabled(wereAnimated);
}

// A table bubble's table stands inside its body, clear of the stem, and grows with its frame.
TEST(MapBubbles, HoldTheirTableInsideTheBody) {
    const auto item = [](const QString &title) {
        return KVQMapCalloutViewItem::itemWithEntityTableName(u"activities"_s, title, {}, title, {}, {});
    };
    QWidget map;
    auto *bubble = new KVQMapTableViewCalloutView(nullptr, 0, {item("Keynote"), item("Panel")}, &map);
    map.show();
    // Two rows of 60 less 3 make a table 117 high. When the frame grows by 20 the table takes all
    // of it and becomes 137 high.
    EXPECT_EQ(bubble->tableView()->geometry(), QRect(6, 4, bubble->width() - 18, 2 * 60 - 3));
    bubble->resize(bubble->width(), bubble->height() + 20);
    EXPECT_EQ(bubble->tableView()->height(), 2 * 60 - 3 + 20);
}

// A place whose map has no row is shown without waiting for tiles that cannot come.
TEST_F(MapsTest, APlanWithoutItsRowIsBuiltAtOnce) {
    addRoom("lost", "gone", "{{100,100},{200,100}}");
    // Builds the controller directly, because the dispatch helper gives nothing for a map without
    // a row.
    routes().from("kv://maps").toViewController([](const Url &) {
        return KVQImageMapController::imageMapControllerForOid(u"gone"_s);
    });
    const auto screen = open<KVQImageMapController>("kv://maps?oid=gone");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->mapScrollView() != nullptr; }));
    settle();
    // Unlike a plan whose row has no size, a plan without a row shows no message, and the button
    // for all places is lit from the start.
    EXPECT_TRUE(doesNotSee(u"Map not available"_s));
    EXPECT_TRUE(screen->buttonRowInOverlayView()->buttonOfType(CardButtonType::ImageMaps)->isActive());
}

TEST_F(MapsTest, TheDispatchHonoursTheUsersGroupsAndTheMapType) {
    // The map type is matched without regard to case, so "geo" and "Image" both find their
    // controllers. "PDF" is no known type and gives none.
    event.insert("maps", {"oid", "map_type"}, {{"geo", "geo"}, {"plan", "Image"}, {"odd", "PDF"}, {"vip", "IMAGE"}});
    event.insert("locations", {"oid", "name", "map_oid"}, {{"open", "Lobby", "vip"}, {"nowhere", "Lost", "gone"}});
    event.insert("group_restrictions", {"oid", "entity_table_name", "entity_record_oid", "group_oid"},
                 {{"g1", "maps", "vip", "patrons"}});
    const KVQMapDispatchHelper &dispatch = KVQMapDispatchHelper::shared();
    EXPECT_TRUE(std::dynamic_pointer_cast<KVQGeoMapController>(dispatch.controllerForMapWithOid(u"geo"_s)));
    EXPECT_TRUE(std::dynamic_pointer_cast<KVQImageMapController>(dispatch.controllerForMapWithOid(u"plan"_s)));
    EXPECT_FALSE(dispatch.controllerForMapWithOid(u"odd"_s));
    EXPECT_FALSE(dispatch.controllerForMapWithOid(u"missing"_s));
    // A map that the user's groups may not see gives a screen without content, while an unknown
    // map gives null. A place on such a map is treated the same way, though the place itself
    // carries no restriction.
    EXPECT_TRUE(std::dynamic_pointer_cast<KVQNoContentViewController>(dispatch.controllerForMapWithOid(u"vip"_s)));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<KVQNoContentViewController>(dispatch.controllerForLocationWithOid(u"open"_s)));
    EXPECT_FALSE(dispatch.controllerForLocationWithOid(u"missing"_s));
    // The place exists but its map has no row, so there is nothing to open.
    EXPECT_FALSE(dispatch.controllerForLocationWithOid(u"nowhere"_s));
}

/// A street map of two places beside the venue, opened by its route.
class StreetMapTest : public NavigationTest {
protected:
    void SetUp() override {
        event.insert("maps", {{"oid", "geo"}, {"name", "Around the venue"}, {"map_type", "GEO"}});
        event.insert("locations", {"oid", "name", "map_oid", "latitude", "longitude"},
                     {{"hall", "Bella Hall", "geo", 55.6375, 12.5784}, {"hotel", "AC Hotel", "geo", 55.6389, 12.5768}});
        // The handler ignores the route's query and opens the same map whatever oid it names.
        routes().from("kv://geoMap").toViewController([](const Url &) {
            return KVQGeoMapController::geoMapControllerForMapOid(u"geo"_s);
        });
    }

    std::shared_ptr<KVQGeoMapController> openStreetMap(const QString &route) {
        const auto screen = open<KVQGeoMapController>(route);
        EXPECT_TRUE(waitUntil([&] { return screen && screen->mapView() && screen->mapView()->isVisible(); }));
        return screen;
    }

    TestEvent event;
};

// In screenshot mode the street map is pictured 3 s after it has been drawn whole, and the picture itself waits its
// own 3 s, so that the tiles and pins have settled.
TEST_F(StreetMapTest, InScreenshotModeItIsPicturedThreeSecondsAfterItIsDrawnWhole) {
    ServiceSettings::setScreenShotMode(true);
    const auto screen = openStreetMap(u"kv://geoMap?oid=geo&screenShot=venue"_s);
    ASSERT_TRUE(screen);
    // The clock is faked only after the map is open, so opening it runs in real time and the two
    // waits start from here.
    FakeClock clock;
    const QString picture = KVQScreenShotHelper::createScreenShotFolder() + u"/venue.png"_s;
    // Reports the map as drawn by hand, so the timing does not depend on tiles that arrive.
    screen->mapView()->didFinishRenderingMap.notify();
    // Two waits of 3 s make 6 s: at 5.9 s the file must not exist yet, and at 6.1 s it must.
    clock.advance(Seconds(5.9));
    EXPECT_FALSE(QFile::exists(picture));
    clock.advance(Seconds(0.2));
    EXPECT_TRUE(QFile::exists(picture));
    ServiceSettings::setScreenShotMode(false);
}

// The pins stay on the map while a record's page comes over it, and go for any other screen.
TEST_F(StreetMapTest, ItKeepsItsPinsOnlyForARecordsPage) {
    struct Page : ProbeScreen {
        explicit Page(std::shared_ptr<KVQGeoMapController> map) : map(std::move(map)) {}
        // Reads the map at the moment when this page is about to appear, since the map's state may
        // be another by the time a push has ended. A count of -1 means that the map had no view
        // left.
        void viewWillAppear(bool animated) override {
            ProbeScreen::viewWillAppear(animated);
            stateOnArrival = map->mapState();
            pinsOnArrival = map->mapView() ? map->mapView()->annotationViews().size() : -1;
        }
        std::shared_ptr<KVQGeoMapController> map;
        int stateOnArrival = -1;
        qsizetype pinsOnArrival = -1;
    };
    // Differs from Page only in being a RecordPage, so this type alone decides whether the pins
    // stay.
    struct RecordProbe : Page, RecordPage {
        using Page::Page;
        bool showsRecord(const QString &, const QString &) const override { return false; }
    };
    const auto screen = openStreetMap(u"kv://geoMap?oid=geo"_s);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->mapView()->annotationViews().size() == 2; }));

    const auto record = std::make_shared<RecordProbe>(screen);
    push(record);
    EXPECT_EQ(record->stateOnArrival, KVQMapStateShowingDetail);
    EXPECT_EQ(record->pinsOnArrival, 2);
    goBack();
    // Waits for the view and both pins again, so that the second push starts from the same state
    // as the first.
    ASSERT_TRUE(waitUntil([&] { return screen->mapView() && screen->mapView()->annotationViews().size() == 2; }));

    const auto other = std::make_shared<Page>(screen);
    push(other);
    EXPECT_EQ(other->stateOnArrival, KVQMapStateShowingFilteredResults);
    EXPECT_EQ(other->pinsOnArrival, 0);
}

} // namespace
} // namespace qh::test
