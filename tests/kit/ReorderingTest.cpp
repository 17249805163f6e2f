/*
 * Drags rows of a reordering column with simulated mouse events and checks the order they end in,
 * then the column's height after a change of width, and a slider's rounding and bounds. The drag
 * tests build their rows through the fixture, press on a handle, move in small steps and release.
 * Rows are told apart by object names, which keep their number wherever the row goes.
 */
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/controls/Slider.h"
#include "kit/scrolling/ReorderColumn.h"
#include "kit/scrolling/ScrollView.h"
#include "kit/scrolling/SectionColumn.h"
#include "support/kit/ScreenTest.h"

#include <QTest>

namespace qh {
namespace {

class ReorderingTest : public test::ScreenTest {
protected:
    /// Rows "0" to "n-1" of 60 pixels in a scrolling column; the left 40 pixels of each are its handle.
    void showRows(int count) {
        scroller = new ScrollView;
        column = new ReorderColumn;
        QList<QWidget *> rows;
        for (int index = 0; index < count; ++index) {
            auto *row = new Label(QString::number(index));
            row->setObjectName(QString::number(index));
            row->setFixedHeight(60);
            // The 50 pixels keep the text clear of the 40 that lift the row.
            row->setContentsMargins(50, 0, 0, 0);
            rows << row;
        }
        column->setRows(rows);
        column->canLift = [](QWidget *, QPoint point) { return point.x() < 40; };
        column->moved.connect(column, [this](int from, int to) { moves.append({from, to}); });
        // Qualified because the member `column` hides the layout function of that name here.
        qh::column({column}).into(scroller->contentView());
        showView(scroller);
    }
    QStringList order() const {
        QStringList names;
        for (const QWidget *row : column->rows())
            names << row->objectName();
        return names;
    }
    // Takes the row's present place, not its name. 20 across is inside the 40-pixel handle and 30
    // down is the middle of a 60-pixel row.
    QPoint handleOf(int index) const {
        return column->rows()[index]->mapTo(&const_cast<ReorderingTest *>(this)->window(), QPoint(20, 30));
    }

    ScrollView *scroller = nullptr;
    ReorderColumn *column = nullptr;
    QList<std::pair<int, int>> moves;
};

TEST_F(ReorderingTest, ARowDraggedByItsHandleMovesAndTheOthersMakeRoom) {
    showRows(4);
    QWindow *handle = window().windowHandle();
    const QPoint from = handleOf(2), to = handleOf(0) - QPoint(0, 20);
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    for (int y = from.y(); y >= to.y(); y -= 10)
        QTest::mouseMove(handle, {20, y});
    settle();
    EXPECT_TRUE(column->isDragging());
    EXPECT_FALSE(column->rows()[2]->isVisible()) << "its place is the gap";
    EXPECT_GT(column->rows()[0]->y(), 0) << "the first row made room above it";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    settle();
    EXPECT_EQ(order(), QStringList({"2", "0", "1", "3"}));
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{2, 0}}));

    // A drag that starts off the handle scrolls or does nothing, and moves no row.
    drag(column->rows()[1]->mapTo(&window(), QPoint(200, 30)), column->rows()[3]->mapTo(&window(), QPoint(200, 30)));
    EXPECT_EQ(order(), QStringList({"2", "0", "1", "3"}));
}

TEST_F(ReorderingTest, TheGapGoesToThePlaceWhoseMiddleIsNearestTheFinger) {
    // Rows 60 high, 8 apart: the places' middles lie at 30, 98, 166 and 234.
    struct Case {
        int lifted;
        int grabbedAt; // in the row
        int by;
        QStringList order;
    };
    // Neighbouring middles are 68 apart, so the borders between places lie at 64, 132 and 200. Row
    // 0 held at 30 and moved by 40 has the finger at 70 and goes to place 1. Row 1 moved by 100
    // comes to 198, short of 200, and takes place 2. Held at 10 and moved by 50, the finger is at
    // 60 and row 0 stays, though its picture's middle is at 80.
    const Case cases[] = {
        {0, 30, 20, {"0", "1", "2", "3"}},
        {0, 30, 40, {"1", "0", "2", "3"}},
        {3, 30, -20, {"0", "1", "2", "3"}},
        {3, 30, -40, {"0", "1", "3", "2"}},
        {1, 30, 100, {"0", "2", "1", "3"}},
        // The finger, not the picture's middle, picks the place.
        {0, 10, 50, {"0", "1", "2", "3"}},
        {0, 10, 60, {"1", "0", "2", "3"}},
    };
    showRows(4);
    QWindow *handle = window().windowHandle();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lifted << " grabbed at " << c.grabbedAt << " by " << c.by);
        const QStringList before = order();
        const QPoint from = column->rows()[c.lifted]->mapTo(&window(), QPoint(20, c.grabbedAt));
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(handle, from + QPoint(0, c.by * step / 10));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, c.by));
        settle();
        EXPECT_EQ(order(), c.order);
        // Back to the first order for the next case.
        for (int index = 0; index < 4; ++index)
            column->moveRow(int(order().indexOf(QString::number(index))), index);
        // Rows were put back from place 0 up, each coming from its own place or a later one, so
        // those already placed stay. The next case depends on it, as `lifted` is a place.
        ASSERT_EQ(order(), before);
    }
}

TEST_F(ReorderingTest, HeldAtAnEdgeTheColumnScrollsOnByItselfAndStopsAtTheEnd) {
    // With gaps of 8 the rows take 16 × 60 + 15 × 8 = 1080 pixels, which has to exceed the
    // window's height or nothing could scroll.
    showRows(16);
    QWindow *handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, handleOf(1));
    const QPoint bottom(20, window().height() - 10);
    for (int y = handleOf(1).y(); y <= bottom.y(); y += 20)
        QTest::mouseMove(handle, {20, y});
    // Steps of 20 can stop short of the bottom. From here on the mouse is still, so the scrolling
    // that follows is the column's own.
    QTest::mouseMove(handle, bottom);
    ASSERT_TRUE(test::waitUntil([&] { return scroller->contentOffset() == scroller->maximumOffset(); }));
    EXPECT_EQ(scroller->contentOffset(), scroller->maximumOffset()) << "and no further";
    QTest::mouseRelease(handle, Qt::LeftButton, {}, bottom);
    settle();
    EXPECT_EQ(order().last(), "1") << "dropped at the end it scrolled to";
}

TEST_F(ReorderingTest, AColumnLaidOutAtAnotherWidthFirstTakesTheHeightOfItsRowsAtItsOwn) {
    // Rows a tenth of their width high, as a row that keeps to a shape is.
    struct ShapedRow : View {
        bool hasHeightForWidth() const override { return true; }
        int heightForWidth(int width) const override { return width / 10; }
    };
    auto *rows = new ReorderColumn;
    rows->setRows({new ShapedRow, new ShapedRow, new ShapedRow});
    rows->setSpacing(0);
    auto *below = new Label(u"Below"_s);
    auto *sections = new SectionColumn;
    sections->addSection({rows, below});
    sections->resize(640, 600);
    sections->show();
    settle();
    ASSERT_EQ(rows->height(), 3 * 64);
    // Heights follow the width: 640 gives rows of 64, 320 rows of 32. Heights kept from the first
    // layout would leave 96 pixels empty above the label.
    sections->resize(320, 600);
    settle();
    EXPECT_EQ(rows->height(), 3 * 32);
    EXPECT_EQ(below->y(), rows->geometry().bottom() + 1) << "what follows moves up to its rows";
    // Shown without a parent, so the test has to delete it.
    delete sections;
}

TEST_F(ReorderingTest, ASliderSnapsToWholeNumbersAndKeepsItsBounds) {
    auto *slider = new Slider(u"Share"_s);
    slider->setRange(20, 60);
    slider->setSnapsToWholeNumbers(true);
    QList<double> seen;
    slider->valueChanged.connect(slider, [&](double value) { seen << value; });
    auto *page = new View(style::kBackground);
    qh::column({slider, stretch()}).margins(16).into(page);
    showView(page);
    slider->setValue(37.6);
    EXPECT_EQ(slider->value(), 38);
    EXPECT_TRUE(seen.isEmpty()) << "a value set by the code is not the user's";
    slider->setFocus();
    press(Qt::Key_End);
    press(Qt::Key_Right);
    EXPECT_EQ(slider->value(), 60);
    // One pixel from the left end stands for the lowest value, 20.
    tapAt(slider->mapTo(&window(), QPoint(1, slider->height() / 2)));
    EXPECT_EQ(slider->value(), 20);
    EXPECT_EQ(seen.last(), 20);
}

} // namespace
} // namespace qh
