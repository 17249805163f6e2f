/*
 * Opens one record of each kind by its detail link, on a phone and on a tablet, and checks that
 * the page is built from cards and that its pictures have loaded. The refresh flags for sessions,
 * people, pages and locations are turned off first, while exhibitors need no flag for it. A table
 * without a detail page must be refused.
 */
#include "cards/cells/KVQCardViewCell.h"
#include "kit/controls/ImageView.h"
#include "support/app/AppTest.h"
#include "support/foundation/FeatureFlags.h"

namespace qh::test {

class CardPagesJourney : public AppTest, public testing::WithParamInterface<const char *> {};

TEST_P(CardPagesJourney, ExhibitorsOpenAsCardsAndSoDoesTheRestWithTheRefreshFlagsOff) {
    if (GetParam() == u"tablet"_s)
        useTablet();
    for (const char *kind : {"Session", "Person", "Page", "Location"})
        setFeatureFlag(u"%1 Detail Refresh"_s.arg(kind), false);
    // A place on a floor plan would open that plan instead.
    services.putRow("locations", {{"oid", "a-pier"}, {"name", "Harbour Pier"}, {"address", "Nyhavn 71"}});
    startInSampleEvent();

    // An image of one by one point counts as not loaded yet, so a screenshot waits until no view
    // on screen holds one.
    const auto showsPlaceholder = [](const ImageView *view) { return view->image().size() == QSizeF(1, 1); };
    const QList<std::pair<QString, QString>> pages{{"organizations", "organization_name"},
                                                   {"activities", "name"},
                                                   {"people", "last_name"},
                                                   {"pages", "name"},
                                                   {"locations", "name"}};
    for (const auto &[table, nameColumn] : pages) {
        SCOPED_TRACE(table.toStdString());
        // The lowest oid is taken, so the same record is opened in each run. For locations this
        // relies on "a-pier" sorting first, as it is the row with an address and no plan.
        const auto record = services.query(u"SELECT * FROM %1 ORDER BY oid"_s.arg(table)).first();
        ASSERT_TRUE(open(u"kv://detail/?tableName=%1&oid=%2"_s.arg(table, record["oid"].toText())));
        ASSERT_TRUE(seesTextContaining(record[nameColumn].toText()));
        ASSERT_TRUE(waitUntil([&] { return !findAll<KVQCardViewCell>().isEmpty(); }));
        EXPECT_TRUE(waitUntil([&] { return std::ranges::none_of(findAll<ImageView>(), showsPlaceholder); }));
        saveScreenshot(u"%1-cards-%2"_s.arg(GetParam(), table));
    }
    // The link is well formed, so it is the table that makes it fail.
    EXPECT_FALSE(open("kv://detail/?tableName=surveys&oid=1"));
}

INSTANTIATE_TEST_SUITE_P(On, CardPagesJourney, testing::Values("phone", "tablet"),
                         [](const auto &info) { return info.param; });

} // namespace qh::test
