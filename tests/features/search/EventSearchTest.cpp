/*
 * Drives the event search screen as a user would: it types into the search bar and reads back the
 * titles of the table's rows. The fixture fills an event with records that mostly share the
 * letters "key", and the tests check which of them are found, in what order and under how many
 * headers. Some tests change the database between steps, so they also show what the open screen
 * notices.
 */
#include "database/KVQEntityMetadata.h"
#include "features/search/KVQEventSearchController.h"
#include "kit/controls/SearchBar.h"
#include "kit/scrolling/TableCell.h"
#include "support/model/TestEvent.h"
#include "support/navigation/NavigationTest.h"
#include "views/KVQSectionHeaderView.h"

#include <gmock/gmock.h>

namespace qh {
namespace {

using testing::ElementsAre;

class EventSearchTest : public test::NavigationTest {
protected:
    EventSearchTest() {
        m_event.insert(
            "activities", {"oid", "name", "location_name"},
            {{"s1", "Keynote", "Main Hall"}, {"s2", "Key donors' dinner", nullptr}, {"s3", "Ключи 🔑", nullptr}});
        m_event.insert("people",
                       {{"oid", "p1"}, {"first_name", "Alicia"}, {"last_name", "Keyser"}, {"title", "Composer"}});
        m_event.insert("organizations", {{"oid", "o1"}, {"organization_name", "Keystone"}});
        // Ties activity s2 to the group "donors". A search for "key" must leave it out, although
        // its name begins with that word, until the user belongs to the group.
        m_event.insert(
            "group_restrictions",
            {{"oid", "r1"}, {"group_oid", "donors"}, {"entity_table_name", "activities"}, {"entity_record_oid", "s2"}});
        routes().from("kv://fullTextSearch").toViewController<KVQEventSearchController>();
        open("kv://fullTextSearch");
    }

    QStringList hitsFor(const QString &text) {
        TextField *field = find<SearchBar>("search_bar")->textField();
        // With the old text selected, the insert replaces it, so one test can search several
        // times.
        field->selectAll();
        field->insert(text);
        settle();
        QStringList titles;
        for (TableCell *cell : findAll<TableCell>())
            titles.append(cell->titleLabel()->text());
        return titles;
    }

    test::TestEvent m_event;
};

TEST_F(EventSearchTest, GroupsWhatTheUserMaySeeByKind) {
    saveScreenshot("search-empty");
    EXPECT_THAT(hitsFor("key"), ElementsAre("Keystone", "Keynote", "Alicia Keyser"));
    EXPECT_EQ(findAll<KVQSectionHeaderView>().size(), 3);
    EXPECT_TRUE(sees("Main Hall"));
    EXPECT_TRUE(sees("Composer"));
    saveScreenshot("search");

    // The screen is already open here, so the next search has to see the new membership by itself.
    m_event.insert("user_groups", {{"oid", "donors"}});
    EXPECT_THAT(hitsFor("don"), ElementsAre("Key donors' dinner"));
}

TEST_F(EventSearchTest, TheBarIsFortyFourPointsHigh) {
    hitsFor("key");
    EXPECT_EQ(find<SearchBar>("search_bar")->height(), 44);
}

TEST_F(EventSearchTest, TablesThatShareADisplayNameShareItsSection) {
    test::execute(m_event.database,
                  "UPDATE md_entities SET plural_display_name = 'Sessions' WHERE db_table_name = 'organizations'");
    KVQEntityMetadata::resetMetadataDictionary();
    // Two tables under one title give two headers instead of three, and their hits are merged:
    // Keynote now comes before Keystone.
    EXPECT_THAT(hitsFor("key"), ElementsAre("Keynote", "Keystone", "Alicia Keyser"));
    EXPECT_EQ(findAll<KVQSectionHeaderView>().size(), 2);
}

TEST_F(EventSearchTest, SurvivesWhateverIsTyped) {
    // Only the last text, "zzz", decides what the check after the loop sees; the others just have
    // to leave the screen working.
    for (const QString text : {"\"", "'", "%", "*", "(", "key OR", "🎉", "\"key", ":tableName", "zzz"})
        hitsFor(text);
    EXPECT_TRUE(sees("No Results"));
    saveScreenshot("search-none");
    EXPECT_THAT(hitsFor("клю"), ElementsAre("Ключи 🔑"));
}

TEST_F(EventSearchTest, OpensOnlyRecordsThatStillExist) {
    hitsFor("key");
    // The row for Keystone is still on the screen when its record goes. Tapping it must add no
    // route, so Keynote's is the only one recorded.
    test::execute(m_event.database, "DELETE FROM organizations");
    tap("Keystone");
    tap("Keynote");
    EXPECT_THAT(openedRoutes, ElementsAre("kv://detail/?tableName=activities&oid=s1"));

    tap("Cancel");
    EXPECT_TRUE(sees("Home"));
}

} // namespace
} // namespace qh
