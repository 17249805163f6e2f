/*
 * Checks values that people, organizations, locations and maps derive from their rows for display.
 * Most tests insert rows with SQL, read a record back and compare what it answers; related records
 * come in only through an explicit load, and answers may change after it. Links that lead nowhere,
 * blank texts and absent settings each have a set result, which the tests pin down.
 */
#include "model/content/Asset.h"
#include "model/people/Organization.h"
#include "model/people/Person.h"
#include "model/places/KVQMap.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "support/database/Oids.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

using test::execute;
struct ListedRecords : testing::Test, test::TestEvent {};

TEST_F(ListedRecords, APersonsCompanyPictureAndSessionsComeWithTheRelations) {
    // Some rows are there to be passed over: "page" has the right oid but another table, "photo"
    // the right table but another type, and session "s1" has no presenter.
    execute(database, R"(
        insert into people (oid, first_name, last_name, suffix, display_name, title, organization_oid)
            values ('p', 'Ada', 'Byron', 'PhD', '  ', 'Poet', 'o');
        insert into organizations (oid, organization_name) values ('o', 'Acme');
        insert into activities (oid) values ('s1'), ('s2');
        insert into presenters (oid, activity_oid, person_oid) values ('r', 's2', 'p');
        insert into assets (oid, entity_table_name, entity_record_oid, asset_type) values
            ('page', 'pages', 'p', 'IMAGE_MAIN'), ('photo', 'people', 'p', 'IMAGE_DETAIL'),
            ('main', 'people', 'p', 'IMAGE_MAIN');)");
    const auto person = Person::findInDatabaseQueue(database, "p");
    // The organization_oid is set, but the company is unknown until the relations are loaded, so
    // the title stands alone.
    EXPECT_EQ(person->titleAndCompanyString(), "Poet");
    // The display name holds only blanks, so the name is put together from its parts and the
    // suffix follows a comma.
    EXPECT_EQ(person->surveyMetadata(),
              (Value::Object{{"entityOid", "p"}, {"capturedName", "Ada Byron, PhD"}, {"entityType", "Person"}}));

    database.inDatabase([&](KVQDatabase &db) { person->loadAllRelatedItemsInDatabase(db); });
    EXPECT_EQ(person->titleAndCompanyString(), "Poet, Acme");
    EXPECT_EQ(person->mainAsset()->oid, "main");
    EXPECT_EQ(test::oids(person->relatedActivities()), QStringList{"s2"});

    Person unsaved;
    // Without an oid there is nothing to look up, yet the relation is marked as loaded, which
    // tells "looked for and not found" from "not yet looked for".
    database.inDatabase([&](KVQDatabase &db) { unsaved.loadAllRelatedItemsInDatabase(db); });
    EXPECT_TRUE(unsaved.isRelatedItemLoaded("organization"));
    EXPECT_FALSE(unsaved.mainAsset());
    EXPECT_EQ(unsaved.titleAndCompanyString(), std::nullopt);
}

TEST_F(ListedRecords, AnOrganizationsLinkedLocationWinsOverItsText) {
    // An empty location_oid counts as no link and lets the text through. A link to a row that
    // doesn't exist still counts as a link, so "dangling" shows no name instead of falling back to
    // its text.
    execute(database, R"(
        insert into locations (oid, name) values ('l', 'Hall A');
        insert into organizations (oid, location_oid, location_name, custom_two, custom_three) values
            ('linked', 'l', 'Text', '2016-05-01 14:00:00.000', 7), ('text', '', 'Text', null, null),
            ('dangling', 'gone', 'Text', null, null);)");
    const auto find = [&](const char *oid) { return Organization::findInDatabaseQueue(database, oid); };
    EXPECT_EQ(find("linked")->displayableLocationName(), "Hall A");
    EXPECT_EQ(find("text")->displayableLocationName(), "Text");
    EXPECT_EQ(find("dangling")->displayableLocationName(), std::nullopt);
    // The date text names no zone and is read as UTC: 14:00 stays 14:00Z.
    EXPECT_EQ(find("linked")->customTwo, test::instant("2016-05-01T14:00:00Z"));
    EXPECT_EQ(find("linked")->customThree, 7);
}

TEST(Location, BoundsAreZeroUnlessTheCoordinatesAreARectangle) {
    // Blanks and exponents are allowed, so 3e1 reads as 30. In a well-formed rectangle a number
    // that isn't finite becomes zero by itself and the origin survives; a text of another shape,
    // an empty one or none at all gives a rectangle of zeros.
    const std::pair<MaybeText, QRectF> cases[] = {
        {"{{1,2},{30,40}}", {1, 2, 30, 40}},
        {" { {-1.5, 2}, {3e1, 40.25} } ", {-1.5, 2, 30, 40.25}},
        {"{{1,2},{inf,nan}}", {1, 2, 0, 0}},
        {"{1,2}", {}},
        {"", {}},
        {std::nullopt, {}},
    };
    for (const auto &[coordinates, bounds] : cases) {
        Location location;
        location.coordinates = coordinates;
        EXPECT_EQ(location.bounds(), bounds) << coordinates.value_or("absent").toStdString();
    }
}

TEST_F(ListedRecords, AMapCountsItsTilesAtEachZoomLevel) {
    execute(database, R"(
        insert into maps (oid) values ('m'), ('bare');
        insert into map_settings (oid, map_oid, name, value) values
            ('1', 'm', 'map.width', '1026'), ('2', 'm', 'map.height', '512'), ('3', 'm', 'map.tileSideLength', '256');)");
    const auto map = KVQMap::findInDatabaseQueue(database, "m");
    struct Case {
        int level, width;
        QSize tiles;
    };
    // Levels above zero don't enlarge the map. Each level below zero halves it and rounds up:
    // 1026, 513, then 256.5 to 257. Tiles of 256 are rounded up too: 1026 needs 5, 513 needs 3 and
    // 257 needs 2, while the heights 512, 256 and 128 need 2, 1 and 1.
    for (const auto &[level, width, tiles] :
         {Case{1, 1026, {5, 2}}, {0, 1026, {5, 2}}, {-1, 513, {3, 1}}, {-2, 257, {2, 1}}}) {
        EXPECT_EQ(map->widthAtZoomLevel(level), width);
        EXPECT_EQ(QSize(map->tileWidthCountAtZoomLevel(level), map->tileHeightCountAtZoomLevel(level)), tiles);
    }

    const auto bare = KVQMap::findInDatabaseQueue(database, "bare");
    EXPECT_EQ(bare->widthSetting(), KVQMap::kMissingSetting);
    // The float settings have a marker of their own for "not set"; as a power of two it is exact
    // in a float, so comparing for equality works.
    EXPECT_EQ(bare->areaMarkerOverlapRatioSetting(), -2147483648.0f);
    // Without a width or a tile size the count is zero, not a figure worked out from the markers.
    EXPECT_EQ(bare->tileWidthCountAtZoomLevel(0), 0);
}

TEST_F(ListedRecords, AMapKeepsOneDateOfItsCachedImage) {
    KVQMap map;
    map.oid = "m";
    const QDateTime later = test::instant("2016-05-02T09:30:00Z");
    // The second call must replace the first one's row, so the select below finds a single value.
    // It is kept as UTC text with milliseconds and reads back as the same instant.
    map.setCachedImageLastUpdatedAtSetting(later.addDays(-1));
    map.setCachedImageLastUpdatedAtSetting(later);
    EXPECT_EQ(test::column(database, "select value from map_settings"), QStringList{"2016-05-02 09:30:00.000"});
    EXPECT_EQ(map.cachedImageLastUpdatedAtSetting(), later);
}

} // namespace
} // namespace qh
