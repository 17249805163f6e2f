/*
 * Fills an event's tables with sponsors, opens the sponsors list by its route and checks the
 * sections, rows and texts that come out. `openSponsors()` reads the loaded rows once, so a test
 * inserts its records into `event` before calling it. The opened controller stays in `screen`,
 * where a test can go on to look at single rows after the sections have been compared as plain
 * strings.
 */
#include "features/sponsors/LFSponsorsListController.h"
#include "features/sponsors/LFSponsorsListViewModel.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"

namespace qh {
namespace {

class SponsorsTest : public test::NavigationTest {
protected:
    /// Each section as "Level: sponsor, sponsor".
    QStringList openSponsors() {
        routes().from("kv://sponsors").toViewController<LFSponsorsListController>();
        screen = open<LFSponsorsListController>("kv://sponsors");
        // Loading may outlast `open()`, and rows read too early would be missing. This is an
        // EXPECT because an ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(test::waitUntil([&] { return !screen->viewModel()->isDataLoading(); }));

        const LFDataSourceContainer &rows = screen->dataSourceContainer();
        QStringList sections;
        for (int section = 0; section < rows.numberOfSections(); ++section) {
            QStringList names;
            // The cast below is unchecked: it relies on this list holding sponsor rows alone.
            for (const auto &row : rows.sectionItemsForIndex(section))
                names.append(static_cast<const LFSponsorItemViewModel &>(*row).sponsorName);
            sections.append(screen->sectionViewModelForIndex(section)->sectionName() + ": " + names.join(", "));
        }
        return sections;
    }

    test::TestEvent event;
    std::shared_ptr<LFSponsorsListController> screen;
};

TEST_F(SponsorsTest, GroupsTheVisibleSponsorsByLevelAndOpensTheirPages) {
    // Positions compare as numbers: as text, "10" would come before "2" and put Silver ahead of
    // Gold. A level without a position follows those that have one, and sponsors without a level
    // come last.
    event.insert("sponsorship_levels", {"oid", "name", "position"},
                 {{"silver", "Silver", 10}, {"gold", "Gold", 2}, {"friends", "Friends", {}}});
    event.insert("locations", {{"oid", "hall"}, {"name", "Main Hall"}});
    // "beacon" before "Zenith" needs an order that ignores case, and they are inserted the other
    // way round. Exhibitor is no sponsor, and Private is held back by the restriction below.
    event.insert("organizations",
                 {"oid", "organization_name", "is_sponsor", "sponsorship_level_oid", "location_name", "location_oid"},
                 {{"o1", "Acorn", 1, {}, {}, {}},
                  {"o2", "Zenith", 1, "gold", "Booth 4", "hall"},
                  {"o3", "beacon", 1, "gold", "", "hall"},
                  {"o4", "Cobalt", 1, "silver", {}, {}},
                  {"o5", "Willow", 1, "friends", {}, {}},
                  {"o6", "Exhibitor", 0, "gold", {}, {}},
                  {"o7", "Private", 1, "gold", {}, {}}});
    event.insert("group_restrictions", {"oid", "entity_table_name", "entity_record_oid", "group_oid"},
                 {{"g", "organizations", "o7", "vip"}});

    EXPECT_EQ(openSponsors(), QStringList({"Gold: beacon, Zenith", "Silver: Cobalt", "Friends: Willow", ": Acorn"}));
    EXPECT_TRUE(sees("Booth 4"));
    EXPECT_TRUE(sees("Main Hall"));
    // Only a sponsor with a place to name takes the layout with a location line.
    QStringList kinds;
    for (const auto &row : screen->dataSourceContainer().items()) {
        const auto &sponsor = static_cast<const LFSponsorItemViewModel &>(*row);
        kinds.append(sponsor.sponsorName + " " + sponsor.reuseIdentifier());
    }
    EXPECT_EQ(kinds, QStringList({"beacon sponsorCell", "Zenith sponsorCell", "Cobalt sponsorCellNoLocation",
                                  "Willow sponsorCellNoLocation", "Acorn sponsorCellNoLocation"}));
    tap("Cobalt");
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=organizations&oid=o4");
}

TEST_F(SponsorsTest, ShowsEachOfManySponsorsOnce) {
    QStringList names;
    // All 150 names have three digits, so their order as text is their order as numbers.
    for (int number = 100; number < 250; ++number) {
        const QString name = names.emplace_back(QString::number(number));
        event.insert("organizations", {{"oid", name}, {"organization_name", name}, {"is_sponsor", 1}});
    }
    // Two main images for sponsor 120 must not turn it into two rows.
    event.insert("assets", {"oid", "entity_record_oid", "asset_type"},
                 {{"logo", "120", "IMAGE_MAIN"}, {"second logo", "120", "IMAGE_MAIN"}});

    EXPECT_EQ(openSponsors(), QStringList{": " + names.join(", ")});
}

TEST_F(SponsorsTest, WithoutSponsorsTheTableStaysEmptyAndSaysNothing) {
    event.insert("organizations", {{"oid", "o1"}, {"organization_name", "Exhibitor"}, {"is_sponsor", 0}});
    EXPECT_EQ(openSponsors(), QStringList());
    // Gives a late message time to appear before its absence is checked.
    settle();
    EXPECT_TRUE(visibleTexts().filter(u"No information available"_s).isEmpty())
        << visibleTexts().join(u" | "_s).toStdString();
}

} // namespace
} // namespace qh
