/*
 * Drives the list screens as a user does: a route opens a screen, the screen fills itself from
 * templates or list items in the event's database, and taps lead to further routes. ListScreenTest
 * registers the routes and flattens the top screen into lines of text. TemplateListTest adds a
 * list of two levels over four activities, where a row of the first level supplies the parameter
 * that the second one's query needs. SampleListsTest opens the sample event's lists, once as on a
 * phone and once as on a tablet.
 */
#include "kit/controls/ImageView.h"
#include "kit/controls/SearchBar.h"
#include "kit/scrolling/TableCell.h"
#include "lists/table_list/KVQBookmarkButton.h"
#include "lists/table_list/KVQListCell.h"
#include "lists/templates/KVQMultilevelListController.h"
#include "support/navigation/NavigationTest.h"
#include "support/platform/LoopbackServer.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/sync/SampleEvent.h"
#include "support/telemetry/TelemetryRecorder.h"
#include "support/theme/TestTheme.h"
#include "theme/KVQThemeEngine.h"
#include "views/KVQSectionHeaderView.h"

#include <gmock/gmock.h>

namespace qh {
namespace {

using testing::ElementsAre;

const QString kBookmarkButton = u"list_item_bookmark_button"_s;

class ListScreenTest : public test::NavigationTest {
protected:
    ListScreenTest() {
        routes().from("kv://multilevelList").toViewController<KVQMultilevelListController>();
        // The shared route hands back the same screen at each opening, so that screen has to
        // replace its content when the route's parameters change.
        routes().from("kv://list").toSharedViewController<KVQMultilevelListController>();
        routes().from("kv://customList").toViewController<KVQListController>();
    }

    /// Each section's title, then its rows.
    QStringList outline() {
        settle();
        QStringList lines;
        // Call this only while a list is the top screen; for another kind of screen the cast gives
        // null.
        const auto screen = std::dynamic_pointer_cast<KVQListController>(navigator().topViewController());
        for (const auto &section : screen->model()->sections()) {
            // An untitled section reads as "[]" and a row without text as an empty line, so
            // neither goes unnoticed in a comparison.
            lines.append("[" + section.headerTitle + "]");
            for (const KVQTableItemPtr &row : section.rows)
                lines.append(row->text.value_or(QString()));
        }
        return lines;
    }
};

class TemplateListTest : public ListScreenTest {
protected:
    TemplateListTest() {
        // The codes "b" and "B" differ only in case and Part two has none, which tests the
        // grouping into sections. Keynote's location holds characters with a meaning in URLs, and
        // must come through a route unchanged to be found again. The other three are parts of s1.
        m_event.insert("activities", {"oid", "name", "activity_code", "location_name", "parent_activity_oid"},
                       {{"s1", "Keynote", "b", "Ann's Bar & Grill = 100% 🎉", nullptr},
                        {"s2", "Part one", "B", "Hall", "s1"},
                        {"s3", "Part two", nullptr, "Hall", "s1"},
                        {"s4", "Part three", "c", "Hall", "s1"}});
        // Both templates share a name and differ in level. What level 1 stores as i.place travels
        // in the route and arrives in level 2 as params.place. The bound name is written with
        // blanks around it, which must not count as part of it.
        m_event.insert("list_templates", {"oid", "list_name", "list_level", "bind_variables", "javascript_template"},
                       {{"t1", "Q&A", 1, nullptr,
                         "return queryCursor({title: 'Places'}, 'activities', {orderBy: ['oid']}, function (r, i) {"
                         "i.sectionTitle = r.activity_code; i.title = r.name; i.place = r.location_name; });"},
                        {"t2", "Q&A", 2, " place ",
                         "return queryCursor({cellFavoriting: '1'}, 'v_activities',"
                         "{whereEqualsAlpha: {location_name: params.place}, orderBy: ['oid']},"
                         "function (r, i) { i.title = r.name; i.favoriteOid = r.favorite_oid; });"}});
    }

    void openKeynoteLevel() {
        // The ampersand of "Q&A" is written as %26, since a bare one would end the listName
        // parameter.
        open("kv://multilevelList/?listName=Q%26A&listLevel=1");
        tap("Keynote");
        ASSERT_TRUE(sees(kBookmarkButton));
    }

    bool showsBookmark() { return find<KVQBookmarkButton>(kBookmarkButton)->isSelected(); }
    // Sorted by record, so the order in which the bookmarks were written does not matter.
    QStringList bookmarks() { return m_event.column("SELECT entity_record_oid FROM bookmarks ORDER BY 1"); }

    test::TestEvent m_event;
};

TEST_F(TemplateListTest, LeadsThroughItsLevelsToARecord) {
    const auto places = open("kv://multilevelList/?listName=Q%26A&listLevel=1");
    EXPECT_EQ(places->title(), "Places");
    // "b" and "B" form one section under a capital title, and Part two, without a code, stays in
    // the section before it.
    EXPECT_THAT(outline(), ElementsAre("[B]", "Keynote", "Part one", "Part two", "[C]", "Part three"));

    tap("Keynote");
    EXPECT_TRUE(lastRoute().startsWith("kv://multilevelList/?listName=Q%26A&listLevel=2&place="));
    ASSERT_TRUE(sees(kBookmarkButton));
    // Keynote is found by comparing its whole location, so this row also proves that the place
    // survived its encoding in the route. The level's template sets no title, and the screen takes
    // that of the tapped row.
    EXPECT_THAT(outline(), ElementsAre("[]", "Keynote"));
    EXPECT_EQ(navigator().topViewController()->title(), "Keynote");

    openedRoutes.clear();
    tap("list_item_title");
    // The second level reads v_activities, yet the route to the record names the table activities.
    EXPECT_EQ(lastRoute(), "kv://detail/?tableName=activities&oid=s1&title=Keynote");
}

TEST_F(TemplateListTest, TheSharedScreenFollowsItsRoute) {
    const test::LogRecorder log;
    // The place is left out: the query cannot be run as meant, so the screen shows its message and
    // the log names the parameter.
    const auto screen = open("kv://list?listName=Q%26A&listLevel=2");
    EXPECT_TRUE(sees("No information available at this time. Please try again later."));
    EXPECT_TRUE(log.contains("List Template contains parameter 'place' that is not passed in."));
    saveScreenshot("list-missing");

    EXPECT_EQ(open("kv://list?listName=Q%26A&listLevel=2&place=Hall"), screen);
    EXPECT_TRUE(sees("Part three"));
    EXPECT_TRUE(doesNotSee("No information available at this time. Please try again later."));

    // An unknown list must also clear the rows of the list shown before, as the screen is the same
    // one.
    EXPECT_EQ(open("kv://list?listName=Unknown&listLevel=1"), screen);
    EXPECT_TRUE(doesNotSee("Part three"));
}

TEST_F(TemplateListTest, BookmarksASessionWithItsPartsAndCountsTheNewOnes) {
    m_event.signIn();
    // One part, s3, is bookmarked beforehand. Bookmarking s1 then adds s1, s2 and s4, which is why
    // three creations are counted below and not four; the second tap removes bookmarks and adds
    // nothing to the count.
    m_event.insert("bookmarks", {{"oid", "b1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "s3"}});
    auto &telemetry = test::TelemetryRecorder::start();
    openKeynoteLevel();

    tap(kBookmarkButton);
    EXPECT_TRUE(showsBookmark());
    EXPECT_THAT(bookmarks(), ElementsAre("s1", "s2", "s3", "s4"));
    tap(kBookmarkButton);
    EXPECT_FALSE(showsBookmark());
    EXPECT_EQ(telemetry.metricsNamed("event_bookmark_created").size(), 3);
    EXPECT_EQ(telemetry.lastMetric("event_bookmark_created")["context"], "list");
}

TEST_F(TemplateListTest, TheBookmarkButtonShowsOnlyWhatIsStored) {
    openKeynoteLevel();
    // Nobody is signed in yet, so this tap only raises the prompt. Logging in does not carry the
    // tap out afterwards; a second one is needed.
    tap(kBookmarkButton);
    answer("Log In");
    EXPECT_FALSE(showsBookmark());

    tap(kBookmarkButton);
    EXPECT_FALSE(isPromptShown());
    EXPECT_TRUE(showsBookmark());

    // The bookmarks are deleted while another screen covers the list, so the button can be right
    // on return only if it reads them again.
    push(std::make_shared<test::ProbeScreen>());
    test::execute(m_event.database, "DELETE FROM bookmarks");
    goBack();
    ASSERT_TRUE(sees(kBookmarkButton));
    EXPECT_FALSE(showsBookmark());

    // Without the activity there is nothing to bookmark, and the button must not claim otherwise.
    test::execute(m_event.database, "DELETE FROM activities");
    tap(kBookmarkButton);
    EXPECT_FALSE(showsBookmark());
}

// The theme's picture shows at its own size in the middle of the button, neither enlarged nor shrunk.
TEST_F(TemplateListTest, TheBookmarkButtonShowsTheThemesPictureAtItsOwnSize) {
    openKeynoteLevel();
    const auto *button = find<KVQBookmarkButton>(kBookmarkButton);
    test::LoopbackServer server({.body = test::pngOf(Qt::red, {32, 32})});
    test::applyTheme({}, {{"footer_bookmark",
                           Value::Object{{"uri", server.url("/bookmark.png")}, {"path", "themes/bookmark.png"}}}});
    // The picture is fetched after the button is already on screen, so the button has to take it
    // up without being opened anew.
    ASSERT_TRUE(test::waitUntil([&] { return button->image().isBitmap(); }));
    const QSizeF own = KVQThemeEngine::sharedInstance().themeableImageForKey(u"footer_bookmark"_s).size();
    ASSERT_NE(own, QSizeF(24, 24));
    EXPECT_EQ(button->image().size(), own);
}

TEST_F(TemplateListTest, SearchesItsOwnTableOnly) {
    m_event.insert("people", {{"oid", "p1"}, {"first_name", "Pat"}, {"last_name", "Parton"}});
    const auto screen = open("kv://multilevelList/?listName=Q%26A&listLevel=1");
    screen->navigationItem().rightBarButtonItem()->trigger();
    type("search_bar", "part");
    EXPECT_EQ(find<SearchBar>("search_bar")->height(), 44);
    // "part" matches Part one, Part two and Part three. Pat Parton would match as well, but is a
    // row of people, which this list does not read.
    EXPECT_EQ(findAll<TableCell>().size(), 3);
    EXPECT_TRUE(doesNotSee("Pat Parton"));

    // Going back closes the search first and leaves the list itself in place.
    goBack();
    EXPECT_TRUE(doesNotSee("search_bar"));
    EXPECT_EQ(navigator().topViewController(), screen);
}

TEST_F(TemplateListTest, ACustomListOpensItsLinksAndCountsThoseThatLeaveTheApp) {
    // Venue is inserted first but has the higher sort_index, so the order shown below comes from
    // that column.
    m_event.insert("custom_list_items", {"oid", "platform", "list_name", "list_item_name", "sort_index", "url"},
                   {{"l1", "ios", "Info", "Venue", 2, "https://venue.example/"},
                    {"l2", "ios", "Info", "Q&A", 1, "kv://questions"}});
    auto &telemetry = test::TelemetryRecorder::start();
    EXPECT_EQ(open("kv://customList?listName=Info")->title(), "Info");
    EXPECT_THAT(outline(), ElementsAre("[]", "Q&A", "Venue"));
    // An untitled section keeps its slim band, and the rules between rows run the whole width.
    const QList<KVQSectionHeaderView *> headers = findAll<KVQSectionHeaderView>();
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->height(), 10);
    KVQListCell *first = findAll<KVQListCell>().value(0);
    ASSERT_TRUE(first);
    const QImage row = first->grab().toImage();
    // The bottom line of pixels has the same colour near the left edge as in the middle, so the
    // rule is not indented. The next check, against the row's background, proves that there is a
    // rule at all.
    EXPECT_EQ(row.pixelColor(2, row.height() - 1), row.pixelColor(row.width() / 2, row.height() - 1));
    EXPECT_NE(row.pixelColor(2, row.height() - 1), row.pixelColor(2, row.height() / 2));

    tap("Q&A");
    // A link within the app gets the row's title added, while the web address is opened as it
    // stands. Only the latter counts as leaving the app.
    EXPECT_EQ(lastRoute(), "kv://questions?title=Q%26A");
    openedRoutes.clear();
    tap("Venue");
    EXPECT_EQ(lastRoute(), "https://venue.example/");
    EXPECT_EQ(telemetry.metricsNamed("event_external_link_viewed").size(), 1);
}

class SampleListsTest : public ListScreenTest, public testing::WithParamInterface<bool> {};

TEST_P(SampleListsTest, EveryListHasRowsAndItsPictures) {
    if (GetParam())
        useTablet();
    const test::SampleEvent sample;
    // A cell without a picture hides its image view and counts as done. With no cells at all this
    // holds too, so check() tests for rows separately.
    const auto hasPictures = [&] {
        return std::ranges::all_of(findAll<KVQListCell>(), [](KVQListCell *cell) {
            return cell->imageView()->isHidden() || cell->imageView()->image();
        });
    };
    const auto check = [&](const QString &name) {
        // A lone section title makes one line, so a list with rows gives more than one.
        EXPECT_GT(outline().size(), 1) << name.toStdString();
        EXPECT_TRUE(test::waitUntil(hasPictures)) << name.toStdString();
        saveScreenshot((GetParam() ? "tablet-list-" : "list-") + name);
    };

    for (const QString name : {"Speakers", "Exhibitors", "AroundTown", "Rooms"}) {
        open("kv://multilevelList/?listLevel=1&listName=" + name);
        check(name);
    }
    for (const QString name : {"ScheduleByTrack", "ScheduleByTopic", "ExhibitorsByCategory"}) {
        const auto firstLevel = open("kv://multilevelList/?listLevel=1&listName=" + name);
        check(name);
        tap("list_item_title");
        // Both check() and outline() read the top screen; without this wait they could examine the
        // first level again.
        ASSERT_TRUE(test::waitUntil([&] { return navigator().topViewController() != firstLevel; }));
        check(name + "-2");
    }
    for (const auto &[name, table] : {std::pair(u"PeopleByTag"_s, u"people"_s), {u"PagesByTag"_s, u"pages"_s}}) {
        const QStringList tags =
            sample.column("SELECT tag_oid FROM taggings WHERE entity_table_name = '" + table + "'");
        open("kv://multilevelList/?listLevel=1&listName=" + name + "&tag_oid=" + tags.value(0));
        check(name);
    }
    open("kv://customList?listName=Info");
    check("Info");
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, SampleListsTest, testing::Bool());

} // namespace
} // namespace qh
