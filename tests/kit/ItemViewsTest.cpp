/*
 * Checks the scrolling table and grid with fixtures that are themselves the data source and
 * delegate. A table test fills or edits the fixture's lists, tells the view what changed, and
 * compares the cells on screen with those lists. Options such as index titles and header heights
 * are set before the table is shown, because it asks for them as it lays itself out. Two plain
 * tests compare the height index and the row renumbering with simpler calculations of the same
 * results. The random tests use fixed seeds, so a failure repeats on the next run.
 */
#include "kit/Layout.h"
#include "kit/Style.h"
#include "kit/controls/Button.h"
#include "kit/controls/SearchBar.h"
#include "kit/controls/Switch.h"
#include "kit/scrolling/CollectionView.h"
#include "kit/scrolling/FlowLayout.h"
#include "kit/scrolling/TableLayout.h"
#include "kit/scrolling/TableView.h"
#include "support/kit/ScreenTest.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

namespace qh {
namespace {

/// Sections named by letter, whose rows are "A0", "A1" and so on. Every third row is taller.
class TableTest : public test::ScreenTest, public TableViewDataSource, public TableViewDelegate {
protected:
    // The rows are filled in before the table gets its data source, so its first question already
    // has an answer.
    void showTable(int sectionCount, int rowCount, TableView::Style tableStyle = TableView::Style::Plain) {
        for (int section = 0; section < sectionCount; ++section) {
            sections.emplace_back();
            for (int row = 0; row < rowCount; ++row)
                sections.last() << letter(section) + QString::number(row);
        }
        table = new TableView(tableStyle);
        table->setDataSource(this);
        table->setDelegate(this);
        // Scrolling before the table is shown makes it find the row before it has had its size on
        // screen.
        if (firstScroll)
            table->scrollToItem(*firstScroll, ScrollPosition::Center);
        showView(table);
    }

    static QString letter(int section) { return QChar(u'A' + section); }
    QString &text(IndexPath indexPath) { return sections[indexPath.section][indexPath.row]; }
    // The -1000 stands for a row that is not on screen. It lies far from the positions the tests
    // expect, so a missing row fails a comparison instead of crashing it.
    int topOf(const QString &name) { return find(name) ? find(name)->mapTo(table, QPoint()).y() : -1000; }

    // Compares each visible cell with the data and with the frame the table reports. The caller
    // must have updated the lists and told the table first, and no animation should be running, or
    // the cells may still be on their way.
    void expectCellsMatchData() {
        std::optional<QRect> previous;
        for (const IndexPath &indexPath : table->visibleIndexPaths()) {
            const auto *cell = static_cast<TableCell *>(table->cellAt(indexPath));
            EXPECT_EQ(cell->titleLabel()->text(), text(indexPath));
            EXPECT_EQ(cell->geometry(), table->rectForItem(indexPath));
            // Rows of a section must touch without gap or overlap. Row 0 is exempt because a
            // header can stand between it and the cell before.
            EXPECT_TRUE(!previous || indexPath.row == 0 || cell->y() == previous->bottom() + 1);
            previous = cell->geometry();
        }
        // Equal counts show that no cell was left on screen after its row went away.
        EXPECT_EQ(findAll<TableCell>().size(), table->visibleIndexPaths().size());
    }

    int numberOfSections(TableView &) override { return int(sections.size()); }
    int numberOfRows(TableView &, int section) override { return int(sections.at(section).size()); }
    QString titleForHeader(TableView &, int section) override {
        return untitledSections.contains(section) ? QString() : u"Section "_s + letter(section);
    }
    // A section without an entry yields an empty optional, which leaves the height to the table.
    std::optional<int> heightForHeader(TableView &, int section) override { return headerHeights.value(section); }
    QStringList sectionIndexTitles(TableView &) override { return indexTitles; }
    // The first row of each section refuses deletion, which gives the swipe test a row that must
    // not uncover the button.
    bool canDeleteRow(TableView &, IndexPath indexPath) override { return indexPath.row > 0; }
    void didSelectRow(TableView &, IndexPath indexPath) override { selected << text(indexPath); }

    Cell *cellForRow(TableView &, IndexPath indexPath) override {
        ++cellRequests;
        auto *cell = table->dequeue<TableCell>();
        cell->setTitle(text(indexPath));
        // The number after the letter decides the height, so A0, A3 and A6 get a second line. Text
        // without a number there, such as "new", counts as 0 and is tall too.
        if (text(indexPath).mid(1).toInt() % 3 == 0)
            cell->setSubtitle(u"Main stage"_s);
        cell->setImage(Image::glyph(u"calendar"_s));
        if (text(indexPath) == u"A2")
            cell->setAccessoryView(new Switch(u"Remind me"_s));
        else
            cell->setAccessory(TableCell::Accessory::Disclosure);
        return cell;
    }

    void deleteRow(TableView &, IndexPath indexPath) override {
        // The list shrinks before the table hears of it, because the table compares its changeset
        // with the counts the data source gives.
        sections[indexPath.section].removeAt(indexPath.row);
        table->applyChanges({.removedIndexPaths = {indexPath}});
    }

    TableView *table = nullptr;
    QList<QStringList> sections;
    QStringList indexTitles;
    QList<int> untitledSections;
    QHash<int, std::optional<int>> headerHeights;
    QStringList selected;
    // Takes effect only if it is set before showTable().
    std::optional<IndexPath> firstScroll;
    // Counts the cells asked for, so that a test can tell a small update from a full reload. Tests
    // may set it back to zero midway.
    int cellRequests = 0;
};

TEST_F(TableTest, ALongTableAsksOnlyForWhatIsInViewAndLandsExactlyOnARow) {
    firstScroll = {{12, 500}};
    showTable(20, 1000);
    EXPECT_NEAR(table->rectForItem({12, 500}).center().y(), table->visibleRect().center().y(), 1);
    // Of 20,000 rows fewer than 40 may be requested, so reaching row 500 of section 12 must not
    // build the rows before it.
    EXPECT_LT(cellRequests, 40);
    // Far beyond the coordinates that a painter can handle, a row still looks as it should.
    Cell *cell = table->cellAt({12, 500});
    EXPECT_EQ(table->grab({cell->mapTo(table, QPoint()), cell->size()}).toImage(), cell->grab().toImage());

    Animation::setEnabled(true);
    table->scrollToItem({19, 999}, ScrollPosition::End, true);
    ASSERT_TRUE(test::waitUntil([this] { return !table->isMoving(); }));
    EXPECT_EQ(table->rectForItem({19, 999}).bottom(), table->visibleRect().bottom());
    // The views passed on the long way down have to be reused or removed; a few headers and
    // helpers are allowed for by the 10.
    EXPECT_LT(table->contentView()->children().size(), table->visibleCells().size() + 10);
    expectCellsMatchData();
}

TEST_F(TableTest, RowsFollowTheFingerWhileGuessedHeightsAreCorrectedAboveThem) {
    showTable(1, 300);
    table->scrollToItem({0, 200});
    const int before = topOf(u"A200"_s);
    QWindow *handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, {100, 100});
    // The pointer goes from 100 to 500, so the row must move down by exactly 400, even as rows
    // above come into view and turn out taller or shorter than guessed.
    for (int y = 120; y <= 500; y += 20)
        QTest::mouseMove(handle, {100, y});
    EXPECT_EQ(topOf(u"A200"_s), before + 400);

    // The pressed row scrolls away and is reused, and the drag goes on.
    for (int y = 450; y >= -300; y -= 50)
        QTest::mouseMove(handle, {100, y});
    // The pause of 150 ms before the release keeps the drag from ending as a flick, which would
    // scroll on past the expected place.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, {100, -300}, 150);
    // The pointer ends 400 above where it was pressed. Row 200 began just below the sticky header,
    // so the visible top was one header height above the row and is now 400 minus that height
    // below it.
    EXPECT_EQ(table->visibleRect().top() - table->rectForItem({0, 200}).top(),
              400 - table->supplementaryViewAt(kSectionHeader, {})->height());
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(TableTest, HeadersStickAndTheIndexJumps) {
    indexTitles = {u"A"_s, u"B"_s, u"C"_s};
    showTable(3, 30);
    table->setContentOffset({0, 500});
    EXPECT_EQ(topOf(u"Section A"_s), 0);
    // The tap lands in the middle of the index, which is the second of its three titles.
    tap(u"Section index"_s);
    EXPECT_EQ(topOf(u"Section B"_s), 0);
    EXPECT_TRUE(sees(u"B0"_s));

    table->setContentOffset(table->contentOffset() - QPoint(0, 10));
    EXPECT_EQ(topOf(u"Section B"_s), 10);
    // The header of B, now 10 pixels down, pushes the header of A up until their edges meet, so
    // most of A's header is out of view.
    EXPECT_EQ(topOf(u"Section A"_s), 10 - find(u"Section A"_s)->height());
    EXPECT_TRUE(selected.isEmpty());
}

TEST_F(TableTest, RowsAreChosenByTapAndKeyButNotThroughTheirControls) {
    showTable(2, 3, TableView::Style::Grouped);
    tap(u"A1"_s);
    tap(u"Remind me"_s);
    EXPECT_TRUE(find<Switch>(u"Remind me"_s)->isOn());
    EXPECT_EQ(table->cellAt({0, 0})->accessibleName(), "A0, Main stage");
    // The tap on the switch left A1 as the current row, so the two steps go to A2 and then across
    // the section border to B0. Had the switch moved it to A2, Return would have chosen B1.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_EQ(selected, QStringList({"A1", "B0"}));
    saveScreenshot(u"table-grouped"_s);
}

TEST_F(TableTest, OnlyAFocusThatKeysBroughtIsRinged) {
    const auto ringShown = [this] {
        const auto *ring = table->findChild<QWidget *>(u"focus_ring"_s, Qt::FindDirectChildrenOnly);
        return ring && ring->isVisible();
    };
    showTable(1, 5);
    // A Tab long before counts for nothing once the person has tapped since.
    press(Qt::Key_Tab);
    tap(u"A3"_s);
    // A row tapped in a menu that then hides hands the focus on as a Tab would, though no key was pressed.
    auto *menuRow = new Button(u"Speakers"_s, table->parentWidget());
    menuRow->show();
    // Focus is given with a mouse reason, so that nothing but the hiding below could make it look
    // like keyboard focus.
    menuRow->setFocus(Qt::MouseFocusReason);
    menuRow->hide();
    settle();
    ASSERT_TRUE(table->hasFocus());
    EXPECT_FALSE(ringShown());
    EXPECT_FALSE(style::showsFocus(table));

    press(Qt::Key_Down);
    EXPECT_TRUE(ringShown());
    tap(u"A3"_s);
    EXPECT_FALSE(ringShown());
    press(Qt::Key_Tab);
    EXPECT_TRUE(style::showsFocus(QApplication::focusWidget()));
}

// A group without a title opens with a hairline; given a height below the usual gap, it stays within that height
// rather than laying its line across the first row.
TEST_F(TableTest, AnUntitledGroupKeepsToTheHeightItIsGiven) {
    untitledSections = {0};
    headerHeights = {{0, 1}};
    showTable(2, 2, TableView::Style::Grouped);
    QWidget *header = table->supplementaryViewAt(kSectionHeader, {});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->height(), 1);
    EXPECT_EQ(header->geometry().bottom() + 1, table->cellAt({0, 0})->y());
}

TEST_F(TableTest, ASwipeUncoversDeleteAndATapElsewhereOnlyCoversIt) {
    indexTitles = {u"A"_s, u"B"_s, u"C"_s};
    showTable(3, 5);
    table->setTableHeaderView(new SearchBar);
    settle();
    // Starts 5 pixels below the top of the row and moves 150 pixels to the left. The row must be
    // in view, or topOf() gives -1000.
    const auto swipe = [this](const QString &name) { drag({300, topOf(name) + 5}, {150, topOf(name) + 5}); };
    swipe(u"A0"_s);
    EXPECT_FALSE(table->rowShowingDeleteButton());
    swipe(u"A1"_s);
    saveScreenshot(u"table-plain"_s);
    // With the button uncovered, this tap only closes it, so A3 is not chosen.
    tap(u"A3"_s);
    EXPECT_TRUE(doesNotSee(u"Delete"_s));
    EXPECT_TRUE(selected.isEmpty());

    swipe(u"A1"_s);
    tap(u"Delete"_s);
    tap(u"A3"_s);
    // The button has already removed A1, and the keys now remove A3, the row last tapped. That
    // leaves A0, A2 and A4.
    press(Qt::Key_Delete);
    press(Qt::Key_Return);
    EXPECT_EQ(sections[0], QStringList({"A0", "A2", "A4"}));
    expectCellsMatchData();
}

TEST_F(TableTest, AChangesetKeepsRowsInPlaceAndAsksOnlyForThoseThatChanged) {
    showTable(3, 30);
    table->scrollToItem({1, 10});
    table->selectItem(IndexPath{1, 12});
    const int before = topOf(u"B10"_s);
    cellRequests = 0;

    sections.removeFirst();
    // The lists already have their new order here: B moved to section 0 when A went, so old row
    // {1, 11} is edited as {0, 11}.
    text({0, 11}) = u"B110"_s;
    sections[0].remove(0, 2);
    sections[0].prepend(u"new"_s);
    // Changed and removed paths count in the old numbering, added paths in the new. The path {0,
    // 4} lies in a section that is removed as a whole and must not be counted twice.
    table->applyChanges({.changedIndexPaths = {{1, 11}},
                         .removedIndexPaths = {{1, 0}, {1, 1}, {0, 4}},
                         .addedIndexPaths = {{0, 0}},
                         .removedSectionIndexes = {0}});
    EXPECT_EQ(topOf(u"B10"_s), before);
    // Only the edited row is asked for again. The new row lies above the visible part, and the
    // other cells move along with their rows.
    EXPECT_EQ(cellRequests, 1);
    // Row 12 loses two rows above it and gains one, which gives 11, and its section moves from 1
    // to 0.
    EXPECT_EQ(table->selectedIndexPath(), IndexPath(0, 11));
    expectCellsMatchData();
}

TEST_F(TableTest, AnyRunOfChangesetsLeavesTheCellsMatchingTheData) {
    showTable(3, 8);
    QRandomGenerator random(7);
    for (int round = 0; round < 60 && !HasFailure(); ++round) {
        Animation::setEnabled(round % 4 != 3); // Three interrupt one another, and the fourth ends them.
        Changeset changes;
        const int section = random.bounded(3);
        QStringList &rows = sections[section];
        // Going backwards keeps the index of each row still to come equal to its old one, which is
        // how removals are numbered.
        for (int row = int(rows.size()) - 1; row >= 0; --row) {
            if (random.bounded(4) == 0) {
                rows.removeAt(row);
                changes.removedIndexPaths.append({section, row});
            }
        }
        // Going forwards makes each index final, since later insertions come after it. The size is
        // read anew each time, so a row can also be added at the very end.
        for (int row = 0; row <= rows.size(); ++row) {
            if (random.bounded(4) == 0) {
                rows.insert(row, u"N%1"_s.arg(random.bounded(1000)));
                changes.addedIndexPaths.append({section, row});
            }
        }
        // Names a row of another section as changed though its text is the same, so removals,
        // additions and a refreshed cell meet in one changeset.
        changes.changedIndexPaths.append({(section + 1) % 3, 0});
        table->applyChanges(changes);
        table->setContentOffset({0, random.bounded(600)});
        if (!Animation::isEnabled())
            expectCellsMatchData();
    }
}

TEST_F(TableTest, RowsAddedAtTheEndOfASectionLandWhereAReloadPutsThem) {
    // The last row, A30, is one of the taller ones; it is measured and then out of view while rows are added after it.
    showTable(2, 31);
    table->scrollToItem({0, 30}, ScrollPosition::Center);
    table->scrollToItem({0, 0}, ScrollPosition::Start);
    for (int row = 31; row < 34; ++row)
        sections[0] << u"A%1"_s.arg(row);
    // The paths are out of order on purpose: 33 comes first although it exists only once 31 and 32
    // are in.
    table->applyChanges({.addedIndexPaths = {{0, 33}, {0, 31}, {0, 32}}});
    expectCellsMatchData();
    // Collects the frames of all rows, also those out of view, whose heights may be guesses. This
    // reveals a wrong height that the visible cells would not show.
    const auto frames = [&] {
        QList<QRect> all;
        for (int section = 0; section < 2; ++section) {
            for (int row = 0; row < sections[section].size(); ++row)
                all << table->rectForItem({section, row});
        }
        return all;
    };
    const QList<QRect> appended = frames();

    table->reloadData();
    table->layoutIfNeeded();
    // A table that mixed up the measured height of A30 with that of an added row would place the
    // rows after it differently from a fresh one.
    EXPECT_EQ(frames(), appended);
    table->scrollToItem({0, 33}, ScrollPosition::Center);
    expectCellsMatchData();
}

TEST(HeightIndexTest, EntriesPutInAnywhereAddUpAsInAnIndexMadeAnew) {
    QRandomGenerator random(5);
    std::vector<int> heights;
    HeightIndex index;
    for (int round = 0; round < 200 && !HasFailure(); ++round) {
        // The upper bound is exclusive, so adding one allows an insertion at the end, and in the
        // first round into an empty index.
        const int at = random.bounded(int(heights.size()) + 1);
        const int count = random.bounded(1, 4);
        // Heights run from 0 to 99. Zero matters, because such entries share their top with the
        // next one.
        const int height = random.bounded(100);
        heights.insert(heights.begin() + at, count, height);
        index.insert(at, count, height);
        const HeightIndex made(heights);
        // The entry one past the last is included, as its top is the total height.
        for (int entry = 0; entry <= made.count(); ++entry)
            ASSERT_EQ(index.top(entry), made.top(entry)) << "entry " << entry << " of round " << round;
        const int position = random.bounded(made.top(made.count()) + 1);
        EXPECT_EQ(index.countAbove(position), made.countAbove(position));
    }
}

TEST(RenumberingTest, TheRowsOfASectionMoveAsEachRowWouldAlone) {
    QRandomGenerator random(11);
    for (int round = 0; round < 300 && !HasFailure(); ++round) {
        Changeset changes;
        if (random.bounded(3) == 0)
            changes.removedSectionIndexes << 0;
        if (random.bounded(3) == 0)
            changes.addedSectionIndexes << 0;
        const int section = 1;
        // Section 1 becomes 0 if section 0 is removed, 2 if one is added before it, and stays 1 if
        // both or neither happen.
        const int moved = section - int(changes.removedSectionIndexes.size()) + int(changes.addedSectionIndexes.size());
        const int count = random.bounded(12);
        int kept = 0;
        for (int row = 0; row < count; ++row) {
            if (random.bounded(3) == 0)
                changes.removedIndexPaths.append({section, row});
            else
                ++kept;
        }
        // The bound grows with each addition, so rows can be added up to the end of the new
        // section. With two rows kept and none added yet, 0 to 2 are possible.
        for (int row = 0; row < kept + int(changes.addedIndexPaths.size()) + 1; ++row) {
            if (random.bounded(3) == 0)
                changes.addedIndexPaths.append({moved, row});
        }
        const std::vector<int> after = Renumbering(changes).rowsAfter(section, count);
        for (int row = 0; row < count; ++row) {
            const auto alone = changes.indexPathAfter({section, row});
            // The bulk result marks a removed row with -1, where the single lookup gives no path.
            EXPECT_EQ(after[row], alone ? alone->row : -1) << "row " << row << " of round " << round;
            if (alone)
                EXPECT_EQ(alone->section, moved);
        }
    }
}

TEST_F(TableTest, DataThatChangedUnannouncedOrUnlikeItsChangesetIsReloaded) {
    showTable(2, 40);
    sections[0].remove(0, 5);
    // Five rows are gone but only one is announced. The changeset would give 39 rows and the data
    // gives 35, so the table has to believe the data.
    table->applyChanges({.removedIndexPaths = {{0, 0}}});
    EXPECT_EQ(table->numberOfItems(0), 35);
    expectCellsMatchData();

    sections = {{u"only"_s}};
    // No call announces the new data. Scrolling alone must make the table notice that 2 sections
    // became 1, and the offset of 2500 no longer exists.
    table->setContentOffset({0, 2500});
    EXPECT_TRUE(sees(u"only"_s));
}

TEST_F(TableTest, ARowGrowsWithItsContentAndDropsItsCallbacksOnReuse) {
    showTable(1, 100);
    auto *cell = static_cast<TableCell *>(table->cellAt({0, 1}));
    const int before = topOf(u"A2"_s);
    cell->subtitleLabel()->setNumberOfLines(0);
    cell->setSubtitle(u"one\ntwo\nthree"_s);
    // The cell grows after the call returns, so the test waits until the row below has moved by
    // more than 30 pixels.
    EXPECT_TRUE(test::waitUntil([&] { return topOf(u"A2"_s) > before + 30; }));

    const Owner owner = cell->untilReuse();
    EXPECT_TRUE(owner.isAlive());
    // Reaching the bottom takes the cell out of view and into reuse, which must end the owner and
    // with it whatever was tied to the cell's old row.
    table->scrollToBottom();
    EXPECT_FALSE(owner.isAlive());
}

TEST_F(TableTest, ASearchFieldInTheHeaderKeepsTheFocusThroughReloads) {
    showTable(1, 30);
    auto *bar = new SearchBar;
    bar->textChanged.connect(bar, [this](const QString &query) {
        // Filters what the last query left, so the list can only narrow. Of 30 rows "A1" would
        // keep 11 and "A17" just one.
        sections[0] = sections[0].filter(query);
        table->reloadData();
        settle();
    });
    table->setTableHeaderView(bar);
    type(u"Search"_s, u"A17"_s);
    EXPECT_EQ(bar->text(), "A17");
    EXPECT_EQ(table->visibleCells().size(), 1);
}

class CollectionTest : public test::ScreenTest, public CollectionViewDataSource, public CollectionViewDelegate {
protected:
    struct Tile : Cell {
        // The label exists by now, because member initializers run before the constructor's body.
        Tile() { fill(this, label); }
        Label *label = new Label({}, style::font(), style::kText, 0);
    };

    void showGrid(QSize size) {
        auto *page = new View;
        // The grid sits inside a page, so its size is the one the test gives and not that of the
        // window.
        grid->setParent(page);
        grid->resize(size);
        grid->setDataSource(this);
        grid->setDelegate(this);
        showView(page);
    }

    int numberOfSections(CollectionView &) override { return 2; }
    int numberOfItems(CollectionView &, int) override { return 50; }
    void didSelectItem(CollectionView &, IndexPath indexPath) override { selected = indexPath; }

    Cell *cellForItem(CollectionView &, IndexPath indexPath) override {
        auto *tile = grid->dequeue<Tile>();
        // The text repeats the number on one to three lines: item 0 has one, item 1 two and item 2
        // three, which gives self-sizing items different heights.
        tile->label->setText(QStringList(indexPath.row % 3 + 1, QString::number(indexPath.row)).join(u'\n'));
        return tile;
    }

    QWidget *viewForSupplementaryElement(CollectionView &, const QString &kind, IndexPath indexPath) override {
        return new Label(kind + QString::number(indexPath.section));
    }

    CollectionView *grid = new CollectionView;
    std::optional<IndexPath> selected;
};

TEST_F(CollectionTest, AFlowFillsLinesAndArrowsMoveThroughThem) {
    auto &flow = grid->makeLayout<FlowLayout>();
    flow.itemSize = {80, 60};
    flow.sectionInset = {10, 5, 10, 5};
    flow.headerExtent = 30;
    showGrid({320, 400});
    // Margins of 10 leave 300 for three items of 80, so the remaining 60 makes two gaps of 30 and
    // the third item starts at 10 + 2 * 110 = 230. Its top is the header's 30 plus the inset of 5.
    EXPECT_EQ(grid->rectForItem({0, 2}), QRect(230, 35, 80, 60));
    EXPECT_EQ(grid->rectForItem({0, 49}), QRect(120, 35 + 16 * 70, 80, 60));
    // Below the last line come its height of 60, the bottom inset of 5, and then the next header
    // and top inset, 35 together.
    EXPECT_EQ(grid->rectForItem({1, 0}).top(), 35 + 16 * 70 + 60 + 5 + 35);
    EXPECT_TRUE(sees(u"SectionHeader0"_s));

    tap(grid->cellAt({0, 0}));
    // With three items in a line, the keys lead from 0 to 1, 4 and 7.
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return})
        press(key);
    EXPECT_EQ(selected, IndexPath(0, 7));

    grid->resize(200, 400);
    // Now 180 remains, enough for two items but not three, so item 2 opens the second line at 35 +
    // 70.
    EXPECT_EQ(grid->rectForItem({0, 2}).topLeft(), QPoint(10, 105));
}

TEST_F(CollectionTest, ItemsSizeThemselves) {
    auto &flow = grid->makeLayout<FlowLayout>();
    flow.itemSize = {0, kAutomaticHeight};
    flow.itemsPerLine = 2;
    showGrid({210, 400});
    const int line = Label().lineHeight();
    // Two columns and a gap of 10 share 210, so each is 100 wide. The first line is as tall as
    // item 1 with two text lines, and item 2 follows after a gap of 10 with three.
    EXPECT_EQ(grid->rectForItem({0, 2}), QRect(0, 2 * line + 10, 100, 3 * line));
}

TEST_F(CollectionTest, ALayoutAddsDecorationsAndChoosesWhereAScrollRests) {
    struct Shelf : FlowLayout {
        Shelf() : FlowLayout(Qt::Horizontal) {
            itemSize = {90, 0};
            registerDecoration(u"board"_s, [] { return new Cell; });
        }
        QList<LayoutAttributes> attributesInRect(const QRect &rect) const override {
            // The board covers the whole content, so it is added for whichever rectangle is asked
            // about. Its kind must match the name registered above.
            return FlowLayout::attributesInRect(rect) << LayoutAttributes{{}, {{}, contentSize()}, u"board"_s, -1};
        }
        QPoint targetContentOffset(QPoint, QPointF velocity) override { return {velocity.x() > 0 ? 300 : 0, 0}; }
    };
    grid->makeLayout<Shelf>();
    showGrid({320, 80});
    drag({200, 40}, {150, 40});
    ASSERT_TRUE(test::waitUntil([this] { return !grid->isMoving(); }));
    // Three items of 90 with gaps of 10 put item 3 at 300, exactly where the layout lets the
    // scroll rest. Its height of 0 became the grid's 80.
    EXPECT_EQ(grid->rectForItem({0, 3}), QRect(grid->contentOffset(), QSize(90, 80)));
    EXPECT_TRUE(grid->supplementaryViewAt(u"board"_s, {}));
    // The board lies under this point too, but the tap has to reach the item.
    tapAt({40, 40});
    EXPECT_EQ(selected, IndexPath(0, 3));
}

TEST_F(CollectionTest, ADataSourceThatIsGoneLeavesItEmpty) {
    struct Source : CollectionViewDataSource {
        int numberOfItems(CollectionView &, int) override { return 500; }
        Cell *cellForItem(CollectionView &view, IndexPath) override { return view.dequeue<Cell>(); }
    };
    showGrid({320, 400});
    auto source = std::make_unique<Source>();
    grid->setDataSource(source.get());
    EXPECT_FALSE(grid->visibleCells().isEmpty());
    // Destroys the source without telling the grid. The scroll that follows needs new cells and
    // must find the source gone instead of calling it.
    source.reset();
    grid->setContentOffset({0, 900});
    EXPECT_TRUE(grid->visibleCells().isEmpty());
}

} // namespace
} // namespace qh
