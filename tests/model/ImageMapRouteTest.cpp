/*
 * Fills the maps and locations tables of a test event and checks which detail routes count as
 * leading to an image map, and what route is built for a location on one. The answer rests on the
 * type of the map that the location's map_oid names, so the rows must be in place before a route
 * is tested or built.
 */
#include "model/places/ImageMapRoute.h"
#include "model/DetailUrl.h"

#include "support/database/TestDatabases.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

TEST(ImageMapRoute, HoldsOnlyForLocationsOnFloorPlans) {
    const test::TestDatabases databases;
    test::execute(databases.event, R"(
        insert into maps (oid, map_type) values ('plan', 'IMAGE'), ('city', 'GEO');
        insert into locations (oid, map_oid) values ('hall', 'plan'), ('hotel', 'city');)");
    const auto holdsFor = [](const QString &route) { return isImageMapDetailUrl(Url::fromString(route).value()); };

    EXPECT_TRUE(holdsFor("kv://detail/?tableName=locations&oid=hall"));
    // The first route differs from the accepted one only in its location, whose map is GEO. The
    // others lack the oid, name another table or open a list instead of a detail.
    for (const char *route : {"kv://detail/?tableName=locations&oid=hotel", "kv://detail/?tableName=locations",
                              "kv://detail/?tableName=people&oid=hall", "kv://list/?tableName=locations&oid=hall"})
        EXPECT_FALSE(holdsFor(route)) << route;
}

// A place's oid comes from the server, and may hold what gives a route's parts their meaning.
TEST(ImageMapRoute, CarriesTheLocationOidWhole) {
    const test::TestDatabases databases;
    // In a URL, an ampersand starts another parameter, a hash the fragment and a percent sign an
    // escape. Unescaped, the second oid would come back cut to "hall" with a second tableName.
    for (const QString &oid : {u"hall"_s, u"hall&tableName=people"_s, u"hall#2"_s, u"hall 2"_s, u"100%"_s}) {
        test::execute(databases.event, u"insert into maps (oid, map_type) values ('plan', 'IMAGE');"
                                       "insert into locations (oid, map_oid) values ('%1', 'plan')"_s.arg(oid));
        const std::optional<Url> route = Url::fromString(KVQDetailUrl(u"locations"_s, oid));
        ASSERT_TRUE(route) << oid.toStdString();
        // The call names the locations table, yet the route opens the maps table and carries the
        // location under locationOid.
        EXPECT_EQ(route->queryParameters(), (Value::Object{{"tableName", "maps"}, {"locationOid", oid}}));
        // Clears both tables so that the next oid is again the only location on the plan.
        test::execute(databases.event, u"delete from maps; delete from locations"_s);
    }
}

} // namespace
} // namespace qh
