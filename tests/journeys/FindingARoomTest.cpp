/*
 * Drives the app to a room by two ways, a drawn floor plan and a geographic venue map, and checks
 * what is shown against the event's data. The fixture reads the open bubble from the widgets and
 * the room's sessions from the database, so the tests can compare the two. The local services play
 * the server: their request log tells a download from a stored copy, and they can be made to fail
 * or stop.
 */
#include "database/KVQDatabaseQueryHelper.h"
#include "detail/engine/LFDetailViewController.h"
#include "features/maps/GeoMapView.h"
#include "features/maps/KVQGeoMapController.h"
#include "features/maps/KVQImageMapController.h"
#include "features/maps/KVQMapCalloutView.h"
#include "kit/scrolling/TableView.h"
#include "navigation/KVQNavigator.h"
#include "platform/http/Reachability.h"
#include "support/app/AppTest.h"

namespace qh::test {
namespace {

// The views are looked up again at every call, since going back and reopening may replace them.
class FindingARoom : public DeviceJourney {
protected:
    KVQMapScrollView *plan() { return find<KVQMapScrollView>(u"map_scroll_view"_s); }
    KVQMapCalloutView *bubble() { return find<KVQMapCalloutView>(u"map_bubble_view"_s); }

    /// The rows of the open bubble, from the top.
    QStringList bubbleRows() {
        QStringList titles;
        // With no bubble, or one of another kind, the cast gives null and the list comes back
        // empty.
        auto *table = dynamic_cast<KVQMapTableViewCalloutView *>(bubble());
        if (!table)
            return titles;
        QList<KVQMapTableViewCalloutViewCell *> cells;
        for (QWidget *child : table->tableView()->findChildren<QWidget *>()) {
            if (auto *cell = dynamic_cast<KVQMapTableViewCalloutViewCell *>(child); cell && cell->isVisible())
                cells.append(cell);
        }
        // findChildren follows the widget tree, not the screen, so the rows are sorted by their
        // height within the bubble.
        std::ranges::sort(cells, {}, [&](QWidget *cell) { return cell->mapTo(table, QPoint()).y(); });
        for (auto *cell : cells)
            titles.append(cell->titleLabel()->text());
        return titles;
    }

    static QStringList sessionsIn(const QString &room) {
        QStringList names;
        for (const Value::Object &row : KVQDatabaseQueryHelper::resultsForEventQuery(
                 u"SELECT name FROM activities WHERE location_oid = :room ORDER BY start_datetime"_s, {{"room", room}}))
            names.append(row.value("name").toText());
        return names;
    }

    // ASSERT_TRUE needs a function returning void, and a timeout here leaves only this helper, not
    // the calling test.
    void waitForBubble() {
        ASSERT_TRUE(waitUntil([&] { return bubble() && bubble()->isVisible(); }));
    }
};

TEST_P(FindingARoom, APlacesLinkDownloadsItsFloorPlanOnceAndOpensOnThePlaceWithTheSessionsHeldThere) {
    startInSampleEvent();
    ASSERT_TRUE(open(u"kv://detail/?tableName=locations&oid=room-2"_s));
    waitForBubble();
    picture(u"floor-plan-place"_s);
    EXPECT_EQ(plan()->zoomScale(), 1.0);
    EXPECT_EQ(services.requests(u"first-floor/tiles.zip"_s).size(), 1);

    // The bubble lists the room's sessions in the order they start, and a row opens its session.
    const QStringList sessions = sessionsIn(u"room-2"_s);
    // first(3) needs at least three entries. The bubble must show exactly those three, even if the
    // room has more.
    ASSERT_GE(sessions.size(), 3);
    EXPECT_EQ(bubbleRows(), sessions.first(3));
    const QPoint offset = plan()->contentOffset();
    tap(sessions.first());
    // The session's name already stands in the bubble, so its page must be on top before the name
    // proves anything.
    ASSERT_TRUE(waitUntil([] {
        return dynamic_cast<LFDetailViewController *>(KVQNavigator::sharedInstance().topViewController().get());
    }));
    EXPECT_TRUE(sees(sessions.first()));
    goBack();
    waitForBubble();
    EXPECT_EQ(plan()->zoomScale(), 1.0);
    EXPECT_EQ(plan()->contentOffset(), offset);
    EXPECT_EQ(bubbleRows(), sessions.first(3));

    // Opened again through its own item of the side menu, the plan comes from the device.
    goBack();
    // The link comes from the served menu data, and exactly one item may carry this name.
    const Value::Array entries = services.query("SELECT url FROM launch_items WHERE display_name = 'First Floor'");
    ASSERT_EQ(entries.size(), 1);
    ASSERT_TRUE(open(entries.first()["url"].toText()));
    ASSERT_TRUE(waitUntil([&] { return plan() && plan()->isVisible(); }));
    EXPECT_TRUE(sees(u"First Floor"_s));
    picture(u"floor-plan"_s);
    // Still one request after the second opening, so the archive was not fetched again.
    EXPECT_EQ(services.requests(u"first-floor/tiles.zip"_s).size(), 1);
}

TEST_P(FindingARoom, AFloorPlanThatCannotDownloadSaysSoOnceAndThenOpensOnceItCanAlsoOffline) {
    // Set before the app starts, so even the first download attempt meets the 503.
    services.fail({.path = u"ground-floor/tiles.zip"_s, .times = LocalServices::kAlways}, 503);
    startInSampleEvent();
    ASSERT_TRUE(open(u"kv://maps?oid=map-ground"_s));
    EXPECT_EQ(promptTexts(),
              QStringList({u"Error Fetching map"_s, u"The map could not be downloaded at this time"_s, u"Continue"_s}));
    answer(u"Continue"_s);
    EXPECT_TRUE(sees(u"Map not available"_s));
    EXPECT_TRUE(doesNotSee(u"Downloading Map"_s));
    picture(u"floor-plan-unavailable"_s);

    goBack();
    ASSERT_TRUE(open(u"kv://maps?oid=map-ground"_s));
    EXPECT_TRUE(sees(u"Map not available"_s));
    EXPECT_FALSE(isPromptShown()) << "the failure is told once a session";

    services.clearFaults();
    goBack();
    ASSERT_TRUE(open(u"kv://maps?oid=map-ground"_s));
    ASSERT_TRUE(waitUntil([&] { return plan() && plan()->isVisible() && plan()->hasMap(); }));
    EXPECT_TRUE(doesNotSee(u"Map not available"_s));
    picture(u"ground-floor"_s);

    // With the services down, the plan can only come from what the previous opening stored.
    services.stop();
    goBack();
    ASSERT_TRUE(open(u"kv://maps?oid=map-ground"_s));
    ASSERT_TRUE(waitUntil([&] { return plan() && plan()->isVisible() && plan()->hasMap(); }));
    EXPECT_TRUE(doesNotSee(u"Map not available"_s));
    services.start();
}

TEST_P(FindingARoom, TheVenueMapShowsItsPlacesAndASearchLeavesOnlyThePickedOne) {
    startInSampleEvent();
    ASSERT_TRUE(open(u"kv://geoMap"_s));
    GeoMapView *map = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (map = find<GeoMapView>(u"geo_map_view"_s)) && map->annotationViews().size() == 3; }));
    // A ten-thousandth of a degree of latitude is about 11 metres.
    EXPECT_NEAR(map->centerCoordinate().latitude, 55.6893, 1e-4);
    EXPECT_NEAR(map->centerCoordinate().longitude, 12.5972, 1e-4);
    // The whole span shows, and fills the view one way.
    const double latitudeSpan =
        map->coordinateForPoint({0, 0}).latitude - map->coordinateForPoint(QPointF(0, map->height())).latitude;
    // Both spans must cover the region, with 0.1% left for rounding. The smaller one may exceed it
    // by less than 1%: on a wide view latitude might be 1.0 times the region and longitude 1.8,
    // and min picks the tight side whatever the device's shape.
    EXPECT_GE(map->longitudeSpan(), KVQGeoMapController::kRegionSpan * 0.999);
    EXPECT_GE(latitudeSpan, KVQGeoMapController::kRegionSpan * 0.999);
    EXPECT_LT(std::min(latitudeSpan, map->longitudeSpan()), KVQGeoMapController::kRegionSpan * 1.01);
    ASSERT_TRUE(waitUntil([&] { return !services.requests(u"/geo-tiles/"_s).isEmpty(); }));
    settle();
    picture(u"venue-map"_s);

    tap(u"Search"_s);
    type(u"map_search_bar"_s, u"kanal"_s);
    ASSERT_TRUE(sees(u"Kanalhuset Hotel"_s));
    tap(u"Kanalhuset Hotel"_s);
    ASSERT_TRUE(waitUntil([&] { return map->annotationViews().size() == 1; }));
    EXPECT_EQ(map->annotationViews().first()->mapAnnotation()->locationOid, u"place-hotel-canal"_s);
    EXPECT_EQ(map->annotationViews().first()->accessibleName(), u"Kanalhuset Hotel"_s);
    waitForBubble();
    picture(u"venue-map-search"_s);

    // Offline, it says so over the tiles it has. Once the map is drawn whole, no tile it asked for is still coming.
    {
        QObject guard;
        bool isDrawnWhole = false;
        // Connected before update() asks for a repaint, so that the end of that drawing is not
        // missed.
        map->didFinishRenderingMap.connect(&guard, [&] { isDrawnWhole = true; });
        map->update();
        ASSERT_TRUE(waitUntil([&] { return isDrawnWhole; }));
    }
    // The baseline for the offline opening, which must add no tile request.
    const qsizetype tiles = services.requests(u"/geo-tiles/"_s).size();
    Reachability::setAirplaneMode(true);
    goBack();
    ASSERT_TRUE(open(u"kv://geoMap"_s));
    EXPECT_TRUE(sees(u"Connection failure. Map data could not be loaded at this time. Please try again."_s));
    ASSERT_TRUE(waitUntil([&] {
        // The map was closed and reopened, so the earlier pointer must not be used.
        map = find<GeoMapView>(u"geo_map_view"_s);
        return map && map->grab().toImage().pixelColor(map->width() / 2, map->height() / 3) != QColor(0xf2efe9);
    }));
    EXPECT_EQ(services.requests(u"/geo-tiles/"_s).size(), tiles);
    // The setting is static and would otherwise outlast this test.
    Reachability::setAirplaneMode(false);
}

// Three tests on two devices make six runs.
INSTANTIATE_TEST_SUITE_P(On, FindingARoom, testing::Values("phone", "tablet"), deviceName);

} // namespace
} // namespace qh::test
