/*
 * Checks the detail page's layout at three levels: the rectangles computed for one section, the
 * lookups on a snapshot of sections, and the start of an animated change in a live collection
 * view. The first two need no widgets and compare plain geometry. The last uses a fixture that is
 * both layout delegate and data source, so a test alters its list of row counts, applies the
 * matching change and looks at the views before the animation has moved on. Line thickness is
 * checked apart, by rendering views to an image.
 */
#include "detail/actions/LFDetailActionBarCell.h"
#include "detail/cells/LFDetailCellView.h"
#include "detail/cells/LFDetailGenericHeaderView.h"
#include "detail/layout/LFDetailLayout.h"
#include "kit/Animation.h"
#include "kit/controls/ImageView.h"
#include "kit/scrolling/Cell.h"
#include "kit/scrolling/CollectionView.h"
#include "support/kit/ScreenTest.h"
#include "theme/Stylesheet.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

// Lays out one section that starts at y = 100 in a width of 320. An empty header means that the
// section has none; the item count comes from the list, so the size callback is asked only for
// indexes it holds.
DetailLayoutSection layOut(LFDetailLayoutSectionLayout layout, std::optional<int> header, const QList<QSize> &sizes) {
    return DetailLayoutSection::layOut({layout, header, int(sizes.size()), [&](int item, int) { return sizes[item]; }},
                                       100, 320);
}

TEST(DetailLayout, RowsFillTheWidthBelowTheirHeader) {
    // The widths 10 and 900 are both ignored in favour of 320. The heights add up to the frame: 40
    // + 30 + 50 = 120.
    const auto section = layOut(LFDetailLayoutSectionLayout::Rows, 40, {{10, 30}, {900, 50}});
    EXPECT_EQ(section.header, QRect(0, 100, 320, 40));
    EXPECT_EQ(section.items, QList({QRect(0, 140, 320, 30), QRect(0, 170, 320, 50)}));
    EXPECT_EQ(section.frame, QRect(0, 100, 320, 120));
}

TEST(DetailLayout, TilesWrapAtTheMarginAndClearTheTallestOfTheirLine) {
    // The margin is 18 and the gap 4. The second tile starts at 18 + 100 + 4 = 122; a third would
    // start at 226 and end at 326, past the right margin at 302, so it wraps. The new line starts
    // at 118 + 60 + 4 = 182, below the taller tile. The last tile ends at 122 + 180 = 302, which
    // still fits.
    const auto section = layOut(LFDetailLayoutSectionLayout::Grid, {}, {{100, 60}, {100, 30}, {100, 30}, {180, 30}});
    EXPECT_EQ(section.items, QList({QRect(18, 118, 100, 60), QRect(122, 118, 100, 30), QRect(18, 182, 100, 30),
                                    QRect(122, 182, 180, 30)}));
    EXPECT_EQ(section.frame.height(), 18 + 60 + 4 + 30 + 24);
}

TEST(DetailLayout, ASnapshotAnswersOnlyForWhatItHolds) {
    const LFDetailLayoutDataSource empty;
    // Both sections are laid out from y = 100, so their rectangles overlap; the lookups go by
    // index path and not by position.
    const LFDetailLayoutDataSource page({layOut(LFDetailLayoutSectionLayout::Rows, {}, {{0, 30}}),
                                         layOut(LFDetailLayoutSectionLayout::Rows, 40, {{0, 30}, {0, 50}})});
    const struct {
        const LFDetailLayoutDataSource &source;
        IndexPath indexPath;
        std::optional<QRect> item, header;
    } cases[] = {
        {empty, {0, 0}, {}, {}},
        {page, {0, 0}, QRect(0, 100, 320, 30), {}},
        {page, {1, 1}, QRect(0, 170, 320, 50), QRect(0, 100, 320, 40)},
        {page, {1, 2}, {}, QRect(0, 100, 320, 40)},
        {page, {1, -1}, {}, QRect(0, 100, 320, 40)},
        {page, {2, 0}, {}, {}},
        {page, {-1, 0}, {}, {}},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(test.source.sectionItemForIndexPath(test.indexPath), test.item)
            << test.indexPath.section << test.indexPath.row;
        EXPECT_EQ(test.source.isIndexPathValid(test.indexPath), test.item.has_value());
        EXPECT_EQ(test.source.sectionHeaderItemForIndexPath(test.indexPath), test.header);
    }

    // The change knows only the old page. Marking a section as new does not mark its items as new,
    // removing an item does not mark its section as removed, and a path removed twice is recorded
    // twice.
    LFDetailLayoutDataSourceChange change(page);
    change.addNewSectionIndex(1);
    change.removeOldIndexPath({0, 0});
    change.removeOldIndexPath({0, 0});
    EXPECT_FALSE(change.isIndexPathNewItem({1, 0}));
    EXPECT_TRUE(change.isSectionIndexNew(1));
    EXPECT_FALSE(change.isSectionIndexRemoved(0));
    EXPECT_EQ(change.removedIndexPaths.size(), 2);
    EXPECT_EQ(change.oldSectionItemForOldIndexPath({1, 0}), QRect(0, 140, 320, 30));
    EXPECT_FALSE(change.newSectionItemForNewIndexPath({1, 0}));
}

/// A page of rows 40 high below headers 30 high, as wide as a phone, whose changes animate.
/// A row of a list-like section with nothing in it but its line.
class BareRow : public LFDetailSectionCellView {
public:
    BareRow() { setContent({}); }

protected:
    void refreshViews() override {}
};

/// How many rows of pixels from the top down, at `x`, are the line's colour, on a screen of double density.
int linePixels(QWidget &view, int x) {
    // Twice the view's size with a pixel ratio of 2, so one point covers two rows of pixels. That
    // is why a line a point thick counts as 2 below, and why x, given in points, is doubled when a
    // pixel is read.
    QImage picture(view.size() * 2, QImage::Format_ARGB32);
    picture.setDevicePixelRatio(2);
    picture.fill(Qt::white);
    view.render(&picture);
    int rows = 0;
    // Counting stops at the first row of another colour, so 0 means that no line touches the top
    // edge at that x.
    while (rows < picture.height() && picture.pixelColor(2 * x, rows) == lf_lightGrayColor())
        ++rows;
    return rows;
}

// The line above a section's header, the one above a row and the one above the action bar are a point thick, whatever
// the screen's density.
TEST(DetailLayout, ItsLinesAreAPointThick) {
    LFDetailGenericHeaderView header;
    header.resize(320, 60);
    EXPECT_EQ(linePixels(header, 5), 2);
    BareRow row;
    row.resize(320, 60);
    EXPECT_EQ(linePixels(row, 100), 2);
    EXPECT_EQ(linePixels(row, 5), 0) << "it starts at the padding";
    LFDetailActionBarCell bar;
    bar.resize(320, 90);
    EXPECT_EQ(linePixels(bar, 100), 2);
    EXPECT_EQ(linePixels(bar, 5), 0) << "it starts at the padding";
    EXPECT_EQ(linePixels(bar, 315), 0) << "and ends at the padding";
}

class DetailLayoutChanges : public test::ScreenTest, public LFDetailLayoutDelegate, public CollectionViewDataSource {
protected:
    // Animations are switched on because the tests look at where views start. After settling, the
    // page holds one section: its header at 0 to 30 and two rows at 30 and 70, each 40 high.
    void SetUp() override {
        Animation::setEnabled(true);
        page->setDataSource(this);
        showView(page);
        page->resize(320, 600);
        settle();
    }

    QList<DetailLayoutSection::Content> sectionContents(int) override {
        QList<DetailLayoutSection::Content> contents;
        // Both the delegate and the data source answer from the same list, so the layout and the
        // view cannot disagree on counts. A test has to alter the list before it applies the
        // change.
        for (const int items : sections)
            contents.append({LFDetailLayoutSectionLayout::Rows, 30, items, [](int, int) { return QSize(320, 40); }});
        return contents;
    }
    int numberOfSections(CollectionView &) override { return int(sections.size()); }
    int numberOfItems(CollectionView &, int section) override { return sections.value(section); }
    Cell *cellForItem(CollectionView &, IndexPath) override { return page->dequeue<Cell>(); }
    QWidget *viewForSupplementaryElement(CollectionView &, const QString &, IndexPath) override { return new View; }

    /// Where the element is as the change begins, and how opaque.
    std::pair<QRect, qreal> start(const QString &kind, IndexPath indexPath) {
        QWidget *view = kind.isEmpty() ? page->cellAt(indexPath) : page->supplementaryViewAt(kind, indexPath);
        // An opacity of -1 marks a missing view, which no real view can have, so a comparison
        // fails clearly instead of matching an empty rectangle.
        return view ? std::pair(view->geometry(), alpha(view)) : std::pair(QRect(), -1.0);
    }
    /// Pictures of cells that have gone, which lie over the page's content.
    QList<ImageView *> ghosts() const {
        QList<ImageView *> found;
        for (auto *picture : page->findChildren<ImageView *>(Qt::FindDirectChildrenOnly)) {
            // The full row width and letting the mouse through tell these pictures from other
            // image views directly on the page.
            if (picture->testAttribute(Qt::WA_TransparentForMouseEvents) && picture->width() == 320)
                found.append(picture);
        }
        return found;
    }

    QList<int> sections{2};
    CollectionView *page = new CollectionView(std::make_unique<LFDetailLayout>(this));
};

TEST_F(DetailLayoutChanges, AnItemInsertedAmongOthersStartsWhereTheOneBeforeItStood) {
    sections = {4};
    page->applyChanges({.addedIndexPaths = {{0, 1}, {0, 3}}});
    EXPECT_EQ(start({}, {0, 1}), std::pair(QRect(0, 70, 320, 40), 1.0));
    // Beyond the items of before, it takes the view's own way in.
    EXPECT_EQ(start({}, {0, 3}), std::pair(QRect(0, 150, 320, 40), 0.0));
}

TEST_F(DetailLayoutChanges, ANewSectionIsThereAtOnce) {
    sections = {2, 1};
    page->applyChanges({.addedSectionIndexes = {1}});
    // The first section ends at 30 + 2 * 40 = 110, where the new header begins; the row follows at
    // 140. Full opacity at the start means that neither fades in.
    EXPECT_EQ(start(kSectionHeader, {1, 0}), std::pair(QRect(0, 110, 320, 30), 1.0));
    EXPECT_EQ(start({}, {1, 0}), std::pair(QRect(0, 140, 320, 40), 1.0));
}

TEST_F(DetailLayoutChanges, AReloadedItemsFormerCellGoesAlongWhileWhatIsRemovedFadesWhereItStood) {
    sections = {2};
    page->applyChanges({.changedIndexPaths = {{0, 1}}});
    ASSERT_EQ(ghosts().size(), 1);
    EXPECT_EQ(ghosts()[0]->geometry(), QRect(0, 70, 320, 40));
    // The first picture has to be gone before the next change, or the count of one below would
    // include it.
    EXPECT_TRUE(test::waitUntil([&] { return ghosts().isEmpty(); }));

    sections = {1};
    page->applyChanges({.removedIndexPaths = {{0, 0}}});
    ASSERT_EQ(ghosts().size(), 1);
    EXPECT_EQ(ghosts()[0]->geometry(), QRect(0, 30, 320, 40));
    // The remaining row is now item 0 but starts from its old place at 70, while the picture of
    // the removed one stays at 30.
    EXPECT_EQ(start({}, {0, 0}).first, QRect(0, 70, 320, 40));
}

} // namespace
} // namespace qh
