#include "model/places/ImageMapRoute.h"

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
    for (const char *route : {"kv://detail/?tableName=locations&oid=hotel", "kv://detail/?tableName=locations",
                              "kv://detail/?tableName=people&oid=hall", "kv://list/?tableName=locations&oid=hall"})
        EXPECT_FALSE(holdsFor(route)) << route;
}

} // namespace
} // namespace qh
