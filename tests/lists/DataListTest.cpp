/*
 * Tests a database-backed list: how it pages, refreshes single rows and applies filters.
 * DataListTest fills a test database, shows a list controller over a sessions view model and
 * scrolls it, while page and allPages drive a view model without any screen. Loads end
 * asynchronously, so the helpers wait for isDataLoading to turn false before the rows are read.
 * ListFilterTest adds a filter screen on top, whose choice comes back through a delegate and is
 * handed to the same view model. Rows and list mode have to be set up before showList, which runs
 * the first load.
 */
#include "foundation/Collections.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "lists/data_list/DataListViews.h"
#include "lists/filters/FilterOptions.h"
#include "lists/filters/KVQListFilterOptionValuesViewModel.h"
#include "lists/filters/KVQListFilterViewController.h"
#include "platform/NotificationCenter.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

using test::waitUntil;
using Row = KVQListFilterOptionValueItemViewModel;
using Command = KVQDataListViewModel::Command;

// Passed as a plain function, this decides which row class a values view model builds from the
// columns of a result. The column aliases in the generator, such as "title", are the names a row
// finds its values under.
template <class RowClass>
FilterValueRowPtr makeRow(const Value::Object &columns) {
    return std::make_shared<RowClass>(columns);
}

/// Sessions by name, with the columns that the track and bookmark filters restrict.
struct SessionsViewModel : KVQListFilterOptionValuesViewModel {
    explicit SessionsViewModel(const KVQDatabaseQueue &queue)
        : KVQListFilterOptionValuesViewModel(generator(), queue, makeRow<Row>) {}

    static LFSQLGenerator generator() {
        LFSQLGenerator sql(LFSQLTableBase("activities"));
        // The outer join keeps sessions that have no bookmark; their bookmarkOid is null. An inner
        // join would hide them even when no filter is set.
        sql.addTable(LFSQLTableLeftOuterJoined("bookmarks", "entity_record_oid", "activities", "oid"));
        sql.columns = {LFSQLColumnField("activities", "oid", "oid"), LFSQLColumnField("activities", "name", "title"),
                       LFSQLColumnField("activities", "track_oid", "trackOid"),
                       LFSQLColumnField("bookmarks", "oid", "bookmarkOid")};
        return sql;
    }
    ListMode listMode() const override { return mode; }

    // Tests change this before showList, so that the first load already runs in the chosen mode.
    ListMode mode = ListMode::Paged;
};

struct SessionCell : TableCell, KVQDataListCell {
    void refreshViews() override { setTitle(viewModel<Row>()->title()); }
};

// Padding makes text order equal to number order up to 999: 7 becomes "s007", which sorts before
// "s010". Longer numbers are not cut, so 1000 gives "gone1000" and identifiers stay unique.
QString numbered(const char *prefix, int number) {
    return prefix + QString::number(number).rightJustified(3, u'0');
}

class DataListTest : public test::ScreenTest, public KVQDataListControllerDelegate {
protected:
    void addSessions(int count, const std::function<Value(int)> &nameOf) {
        QList<Value::Array> rows;
        for (int number = 0; number < count; ++number)
            rows.append({numbered("s", number), nameOf(number)});
        event.insert("activities", {"oid", "name"}, rows);
    }
    void showList() {
        // The delegate is set before the list is shown so that loadCount includes the first load.
        list->setDataListDelegate(this);
        list->tableView()->registerCell<SessionCell>(kListFilterOptionValueCell);
        showInStack(list);
        finishLoading();
    }
    void finishLoading() {
        // A failed ASSERT in a helper leaves just the helper, so the calling test still goes on to
        // its own checks.
        ASSERT_TRUE(waitUntil([&] { return !sessions->isDataLoading(); }));
        settle();
    }
    int scrollToBottom() {
        list->tableView()->scrollToBottom();
        // Settling first lets the scroll start its page load. Otherwise finishLoading could find
        // nothing loading yet and return at once, and the total would be the old one.
        settle();
        finishLoading();
        return list->dataSourceContainer().totalNumberOfItems();
    }
    QStringList shownOids() { return lf_map(list->dataSourceContainer().items(), &LFDataSourceItem::uniqueIdentifier); }

    static DataListRows page(KVQDataListViewModel &viewModel, const DataListRowPtr &anchor, Command command) {
        DataListRows rows;
        // The callback writes to a local by reference, so the wait below has to see the load end
        // before this returns.
        viewModel.reloadViewModelRelativeToItemViewModel(anchor, command, [&](const DataListRows &r) { rows = r; });
        EXPECT_TRUE(waitUntil([&] { return !viewModel.isDataLoading(); }));
        return rows;
    }
    static DataListRows allPages(KVQDataListViewModel &viewModel) {
        // The first page has no anchor; later pages start from the last row received so far.
        DataListRows rows = page(viewModel, nullptr, Command::Reload);
        while (viewModel.hasMoreRecordsBelow())
            rows += page(viewModel, rows.last(), Command::PageBelow);
        return rows;
    }
    static QStringList oidsOf(const DataListRows &rows) { return lf_map(rows, &LFDataSourceItem::uniqueIdentifier); }

    void listControllerDidLoadData(KVQDataListController &) override { ++loadCount; }

    test::TestEvent event;
    std::shared_ptr<SessionsViewModel> sessions = std::make_shared<SessionsViewModel>(event.database);
    std::shared_ptr<KVQDataListController> list = std::make_shared<KVQDataListController>(sessions);
    int loadCount = 0;
};

TEST_F(DataListTest, PagesAsItIsScrolledUntilTheRowsEnd) {
    addSessions(350, [](int number) { return numbered("Talk ", number); });
    showList();
    EXPECT_EQ(shownOids().size(), 100);

    // The second load adds 199 rows to the first 100 and the third adds the remaining 51. The last
    // scroll finds nothing more to load, hence three loads in all.
    EXPECT_EQ(scrollToBottom(), 299);
    // Rows added below must not move the table: row 99, the last of the first page, is still the
    // lowest one visible.
    EXPECT_EQ(list->tableView()->visibleIndexPaths().last().row, 99);
    EXPECT_EQ(scrollToBottom(), 350);
    EXPECT_EQ(scrollToBottom(), 350);
    EXPECT_EQ(loadCount, 3);

    // A user update reloads the list from the top, so it shrinks from 350 rows to a first page of
    // 100.
    notifications().post(kKVQUserHTTPClientUserUpdatedNotification);
    EXPECT_TRUE(sees("Talk 000"));
    EXPECT_EQ(shownOids().size(), 100);
}

TEST_F(DataListTest, AnUnboundedListReadsOnPastItsFirstFullPageOnceThenPagesAsUsual) {
    addSessions(350, [](int number) { return numbered("Talk ", number); });
    sessions->mode = KVQDataListViewModel::ListMode::Unbounded;
    showList();
    // An unbounded list opens with 200 rows where a paged one opens with 100, and one scroll then
    // brings the remaining 150.
    EXPECT_EQ(shownOids().size(), 200);
    EXPECT_EQ(scrollToBottom(), 350);
    EXPECT_FALSE(sessions->hasMoreRecordsBelow());
}

TEST_F(DataListTest, AWindowedListKeepsItsLatestRowsAndItsPlace) {
    addSessions(350, [](int number) { return numbered("Talk ", number); });
    sessions->mode = KVQDataListViewModel::ListMode::Windowed;
    showList();
    // The first page and the next make 299 rows, and the window keeps 200. The 99 topmost, s000 to
    // s098, are dropped, so s099 comes first and must still be on screen.
    EXPECT_EQ(scrollToBottom(), 200);
    EXPECT_EQ(shownOids().first(), "s099");
    EXPECT_TRUE(sees("Talk 099"));
}

TEST_F(DataListTest, PagingLosesAndRepeatsNothingInEitherDirection) {
    // Runs longer than a page: without a name, tied but for case, and beyond ASCII, which the database does not fold.
    addSessions(700, [](int number) -> Value {
        if (number < 130)
            return {};
        if (number < 380)
            return number % 2 ? "Tied" : "TIED";
        return QStringList{"É", "é", "_", "z", "😀", "\uFB01", "' or \"%*"}[number % 7];
    });
    // The database's own order is the reference. Its nocase folds ASCII letters only, so "TIED"
    // equals "Tied" but "É" and "é" stay apart.
    QStringList expected = event.column("select oid from activities order by name collate nocase, oid");
    DataListRows rows = allPages(*sessions);
    EXPECT_EQ(oidsOf(rows), expected);

    const auto upwards = std::make_shared<SessionsViewModel>(event.database);
    // A fresh view model must report rows above before it has loaded anything, or the loop would
    // not start. Pages above are expected nearest row first, so the result is the whole order
    // reversed.
    for (rows = {rows.last()}; upwards->hasMoreRecordsAbove();)
        rows += page(*upwards, rows.last(), Command::PageAbove);
    std::ranges::reverse(expected);
    EXPECT_EQ(oidsOf(rows), expected);
}

TEST_F(DataListTest, RefreshesAndRemovesSingleRowsWhateverTheirIdentifiers) {
    // The quote, comment dashes and colon must be matched as plain text, not read as part of a
    // query.
    const QString odd = "x') or 1=1; --:y";
    showList();
    EXPECT_TRUE(sees(QuillhavenStrings::MissingContentString()));

    event.insert("activities", {"oid", "name"}, {{odd, "Opening"}, {"b", "Party"}, {"c", "Unasked"}});
    // The 1200 identifiers without a row go in between the two that have one, so the lookup must
    // cope with a long list and still find both ends. "c" has a row but is not asked for, so it
    // must not appear.
    QStringList identifiers{odd, "b"};
    for (int number = 0; number < 1200; ++number)
        identifiers.insert(1, numbered("gone", number));
    list->reloadRowsWithUniqueIdentifiers(identifiers);
    finishLoading();
    EXPECT_EQ(shownOids(), QStringList({odd, "b"}));
    EXPECT_TRUE(doesNotSee(QuillhavenStrings::MissingContentString()));

    event.database.inDatabase(
        [](auto &db) { db.executeUpdate("update activities set name = 'Ball' where oid = 'b'"); });
    // "Ball" sorts before "Opening", so refreshing b has to move it to the front as well as change
    // its title.
    list->reloadRowsWithUniqueIdentifiers({"b"});
    EXPECT_TRUE(sees("Ball"));
    EXPECT_EQ(shownOids(), QStringList({"b", odd}));

    // The second list names rows to remove. An identifier that is not shown is ignored, and
    // removing the last row brings the empty message back.
    list->reloadRowsWithUniqueIdentifiers({}, {"b", odd, "unknown"});
    EXPECT_TRUE(sees(QuillhavenStrings::MissingContentString()));
}

TEST_F(DataListTest, DropsALoadDuringAnotherButNeverTheScreensFirst) {
    addSessions(1, [](int) { return "Keynote"; });
    // The empty refresh keeps the view model loading, so the next one must be dropped without its
    // callback running. The load from showList meets the same state and still has to deliver its
    // row.
    sessions->refreshUniqueIdentifiers({}, [](const DataListRows &) {});
    sessions->refreshUniqueIdentifiers({"s000"}, [](const DataListRows &) { ADD_FAILURE(); });
    showList();
    EXPECT_TRUE(sees("Keynote"));
}

class ListFilterTest : public DataListTest, public KVQListFilterViewControllerDelegate {
protected:
    // The base fixture is built first, so the database and view model exist here. Just one speaker
    // can be offered: Ada presents, p2 has no presenters row, and p3 presents but is restricted to
    // a group. The tag belongs to nothing, and there are no tracks until addTracks runs. The quote
    // in t'2 tests how a filter value reaches the query.
    ListFilterTest() {
        event.insert("activities", {"oid", "name", "track_oid"}, {{"a1", "Kerning", "t1"}, {"a2", "Linkers", "t'2"}});
        event.insert("people", {"oid", "first_name", "last_name"},
                     {{"p1", "Ada", "Lovelace"}, {"p2", "Not", "Presenting"}, {"p3", "Kept", "Private"}});
        event.insert("presenters", {"oid", "person_oid"}, {{"r1", "p1"}, {"r3", "p3"}});
        event.insert(
            "group_restrictions",
            {{"oid", "g"}, {"entity_table_name", "people"}, {"entity_record_oid", "p3"}, {"group_oid", "vip"}});
        event.insert("tags", {{"oid", "unused"}, {"name", "Unused"}});
        sessions->setAvailableFilterOptionViewModels({std::make_shared<KVQFullFilterOptionViewModel>(), bookmarked,
                                                      std::make_shared<KVQSpeakerFilterOptionViewModel>(event.database),
                                                      tracks,
                                                      std::make_shared<KVQTagFilterOptionViewModel>(event.database)});
    }

    void addTracks() {
        event.insert("tracks", {"oid", "name", "color"}, {{"t1", "Design", "220,60,90"}, {"t'2", "Code", {}}});
    }
    void openFilters() {
        finishLoading();
        list->present(KVQListFilterViewController::inNavigationController(sessions->filterListViewModel(), this));
        ASSERT_TRUE(sees("All"));
    }
    // The list changes its filter here, not in the filter screen, so a choice has no effect on the
    // rows until it is reported.
    void filterControllerSelectedFilter(KVQListFilterViewController &, const FilterOptionPtr &option) override {
        reported.append(option);
        list->dismiss();
        sessions->setCurrentFilterOptionViewModels({option});
    }

    test::FakeClock clock;
    FilterOptionPtr bookmarked = std::make_shared<KVQBookmarkedFilterOptionViewModel>();
    // The tests hold the same objects that the view model offers, so they can set a value directly
    // and see which one is selected.
    FilterOptionPtr tracks = std::make_shared<KVQTrackFilterOptionViewModel>(event.database);
    FilterOptions reported;
};

TEST_F(ListFilterTest, OffersOnlyFiltersAndValuesThatLeadSomewhere) {
    showList();
    openFilters();
    EXPECT_EQ(find("Tracks"), nullptr);
    EXPECT_EQ(find("Tags"), nullptr);

    tap("Speakers");
    EXPECT_TRUE(sees("Ada Lovelace"));
    EXPECT_EQ(findAll<TableCell>().size(), 1);
    // A speaker without a picture shows none, in a place kept so that the names stay in line.
    const TableCell *speaker = findAll<TableCell>().value(0);
    ASSERT_TRUE(speaker);
    EXPECT_NE(speaker->imageView()->image(), lf_defaultAvatarImage());
    EXPECT_FALSE(speaker->imageView()->isHidden());
    saveScreenshot("filter-speakers");
}

TEST_F(ListFilterTest, AChoiceFiltersTheListUntilTheBarsCrossIsTapped) {
    addTracks();
    showList();
    openFilters();
    tap("Tracks");
    tap("Code");
    EXPECT_EQ(findAll<TableCell>().first()->accessory(), TableCell::Accessory::Checkmark);
    saveScreenshot("filter-tracks");
    // The two steps bracket the delay before a choice is reported: nothing after 0.39 seconds, but
    // the filter is in place at 0.41.
    clock.advance(Seconds(0.39));
    EXPECT_TRUE(reported.isEmpty());
    clock.advance(Seconds(0.02));

    EXPECT_TRUE(sees("Filtered by: Code"));
    finishLoading();
    EXPECT_EQ(shownOids(), QStringList{"a2"});
    saveScreenshot("filter-bar");

    tap("Remove filter");
    EXPECT_TRUE(sees("Kerning"));
    EXPECT_TRUE(doesNotSee("Remove filter"));
}

TEST_F(ListFilterTest, CancelRestoresTheEarlierFilterEvenRightAfterAChoice) {
    addTracks();
    tracks->setFilterValue("t1");
    sessions->setCurrentFilterOptionViewModels({tracks});
    showList();
    openFilters();
    EXPECT_TRUE(sees("Design"));
    saveScreenshot("filter-options");

    tap("Bookmarked");
    EXPECT_FALSE(tracks->isSelected());
    // Going back before the clock moves leaves the choice of Bookmarked pending. After a full
    // second the one report must be the earlier track filter, so the pending choice was dropped.
    goBack();
    clock.advance(Seconds(1));
    EXPECT_TRUE(reported == FilterOptions{tracks});
    EXPECT_FALSE(bookmarked->isSelected());
    EXPECT_TRUE(sees("Filtered by: Design"));
}

TEST_F(ListFilterTest, BookmarkedKeepsBookmarkedRowsAndAVanishedValueNone) {
    event.insert("bookmarks", {{"oid", "b1"}, {"entity_table_name", "activities"}, {"entity_record_oid", "a1"}});
    bookmarked->selectFilterOption();
    sessions->setCurrentFilterOptionViewModels({bookmarked});
    showList();
    EXPECT_TRUE(sees("Filtered by: Bookmarked"));
    EXPECT_EQ(shownOids(), QStringList{"a1"});

    // No session has this track and the tracks table is empty, so the filter must match no rows
    // instead of being ignored. There is then no filter bar either.
    tracks->setFilterValue("gone");
    sessions->setCurrentFilterOptionViewModels({tracks});
    EXPECT_TRUE(sees(QuillhavenStrings::MissingContentString()));
    EXPECT_TRUE(doesNotSee("Remove filter"));
    saveScreenshot("filter-empty");
}

// A filter, or a refresh, asked for while a page loads is what the list shows once it has loaded.
TEST_F(ListFilterTest, AFilterOrARefreshAskedForWhileAPageLoadsRunsAfterIt) {
    addTracks();
    showList();
    list->reloadData();
    // Without a load in progress the filter would run at once and the queueing would go untested.
    ASSERT_TRUE(sessions->isDataLoading());
    tracks->setFilterValue("t'2");
    sessions->setCurrentFilterOptionViewModels({tracks});
    finishLoading();
    EXPECT_TRUE(sees("Filtered by: Code"));
    EXPECT_EQ(shownOids(), QStringList{"a2"});

    sessions->setCurrentFilterOptionViewModels({});
    ASSERT_TRUE(sessions->isDataLoading());
    // a1 is still in the database, so the running unfiltered load returns it. It stays away only
    // if the removal is applied after that load.
    list->reloadRowsWithUniqueIdentifiers({}, {"a1"});
    finishLoading();
    EXPECT_EQ(shownOids(), QStringList{"a2"});
}

TEST_F(ListFilterTest, NoSpeakerVanishesAtAPageBoundary) {
    // By title Ann Zed, who ends the first page, would come after Ann Baker.
    QList<Value::Array> people{{"zed", "Ann", "Zed", ""}, {"baker", "", "", "Ann Baker"}};
    // The 98 Aarons, Ada and Ann Zed fill the first page of 100, so Ann Baker opens the second. If
    // paging compared titles while the query sorted by other columns, she would be skipped.
    for (int number = 0; number < 98; ++number)
        people.append({numbered("q", number), "Aaron", numbered("No. ", number), {}});
    event.insert("people", {"oid", "first_name", "last_name", "display_name"}, people);
    for (const Value::Array &person : people)
        event.insert("presenters", {{"oid", person[0]}, {"person_oid", person[0]}});

    const auto speakers = std::make_shared<KVQListFilterOptionValuesViewModel>(
        KVQSpeakerFilterOptionModel().sqlGenerator(), event.database, makeRow<KVQSpeakerOptionItemViewModel>);
    // Skipping the 98 Aarons leaves the rows around the page boundary. p3 is missing because of
    // its restriction.
    EXPECT_EQ(oidsOf(allPages(*speakers)).mid(98), QStringList({"p1", "zed", "baker"}));
}

} // namespace
} // namespace qh
