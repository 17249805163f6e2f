/*
 * Drives a strip of days that shows three at a time and comes to rest with one in the middle,
 * first alone and then inside the header bar that lays two arrows over it. EventDays feeds the
 * strip and records the dates it reports; centredDay works out from the scroll position which day
 * rests in the middle. Drags, keys, the wheel and the arrows report a date, while
 * scrollToTargetDate does not, and settle() follows it before the position is read. The header
 * fixture points the inherited pager at the header's own, so the same helpers serve both.
 */
#include "features/agenda/timeline/KVQCollectionViewDateCell.h"
#include "features/agenda/timeline/KVQCollectionViewPagerLayout.h"
#include "features/agenda/timeline/KVQDatePager.h"
#include "features/agenda/timeline/KVQMyScheduleHeaderView.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "support/kit/ScreenTest.h"
#include "support/model/TestEvent.h"

#include <QApplication>
#include <QTimeZone>
#include <QWheelEvent>

namespace qh::test {
namespace {

// Midnight in UTC, which has no clock changes, so addDays gives exact dates to compare the reports
// with.
const QDateTime kFirstDay(QDate(2016, 5, 2), QTime(0, 0), QTimeZone::utc());

/// Days of an event, as the agenda maps them: a date outside the event gives its nearest day.
class EventDays : public KVQDatePagerDataSource, public KVQDatePagerDelegate {
public:
    explicit EventDays(int count, const QDateTime &firstDay = kFirstDay) : count(count), firstDay(firstDay) {}

    int numberOfItems(CollectionView &, int) override { return count; }
    Cell *cellForItem(CollectionView &view, IndexPath indexPath) override {
        auto *cell = static_cast<KVQCollectionViewDateCell *>(view.dequeueCell(kKVQDatePagerCellIdentifier));
        // Cells are reused, so the text is written on each request. With the default first day,
        // row 0 gives "Mon, May 2".
        cell->dateLabel()->setText(firstDay.addDays(indexPath.row).toString(u"ddd, MMM d"_s));
        return cell;
    }
    IndexPath collectionView(CollectionView &, const QDateTime &date) override {
        // With 5 days from 2 May, a date 30 days on is clamped from 30 to 4, the row of 6 May; a
        // date before the event gives row 0.
        return {0, int(std::clamp<qint64>(firstDay.daysTo(date), 0, count - 1))};
    }
    QDateTime collectionView(CollectionView &, IndexPath indexPath) override { return firstDay.addDays(indexPath.row); }
    void datePager(KVQDatePager &, const QDateTime &date) override { selected << date; }

    int count;
    QDateTime firstDay;
    QList<QDateTime> selected;
};

class DatePagerTest : public ScreenTest {
protected:
    void showPager(int dayCount) {
        days = std::make_unique<EventDays>(dayCount);
        auto *holder = new View(Qt::black);
        pager = new KVQDatePager(holder);
        pager->setDataSource(days.get());
        pager->setDelegate(days.get());
        showView(holder);
        pager->setGeometry(0, 0, holder->width(), 35);
        settle();
    }

    /// The text of the day whose cell covers the middle of the strip.
    QString centredDay() {
        CollectionView *strip = pager->collectionView();
        // The offset turns a point of the visible strip into one of the whole content, which is
        // what indexPathAt takes.
        const QPoint middle = strip->contentOffset() + strip->rect().center();
        const auto indexPath = strip->indexPathAt(middle);
        // Where no day lies the result is empty, so a comparison fails instead of the test
        // crashing.
        if (!indexPath)
            return {};
        const QRect frame = strip->rectForItem(*indexPath);
        // One point of slack covers the rounding of centres to whole numbers.
        EXPECT_LE(std::abs(frame.center().x() - middle.x()), 1) << "the day is not centred";
        return days->firstDay.addDays(indexPath->row).toString(u"ddd, MMM d"_s);
    }

    void dragBy(int distance) {
        const QPoint start = pager->mapTo(&window(), pager->rect().center());
        drag(start, start + QPoint(distance, 0));
    }

    // The width of a day. It is worked out on each call, so it follows a resize.
    int third() const { return pager->width() / 3; }

    std::unique_ptr<EventDays> days;
    QPointer<KVQDatePager> pager;
};

TEST_F(DatePagerTest, ADragSelectsTheDayThatCameToRestInTheMiddleAndProgrammaticScrollsDoNotReport) {
    showPager(5);
    pager->scrollToTargetDate(kFirstDay.addDays(1), false);
    settle();
    EXPECT_EQ(centredDay(), "Tue, May 3");
    EXPECT_TRUE(days->selected.isEmpty());

    // Past the middle of the next day but not of the one after: only one day on, whatever the speed.
    dragBy(-third() * 3 / 4);
    EXPECT_EQ(centredDay(), "Wed, May 4");
    EXPECT_EQ(days->selected, QList{kFirstDay.addDays(2)});
    EXPECT_EQ(pager->currentlySelectedDate(), kFirstDay.addDays(2));

    // Not past any middle: back to the same day.
    dragBy(third() / 3);
    EXPECT_EQ(centredDay(), "Wed, May 4");

    // Dates outside the event centre its last day, and are kept as given.
    days->selected.clear();
    // This is 1 June. The strip stops at row 4, but the pager's own date is not clamped, so the
    // two can differ.
    const QDateTime later = kFirstDay.addDays(30);
    pager->scrollToTargetDate(later, true);
    settle();
    EXPECT_EQ(centredDay(), "Fri, May 6");
    EXPECT_EQ(pager->currentlySelectedDate(), later);
    EXPECT_TRUE(days->selected.isEmpty());
}

TEST_F(DatePagerTest, KeysAndTheWheelStepOneDay) {
    showPager(5);
    pager->scrollToTargetDate(kFirstDay, false);
    settle();
    pager->collectionView()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Right);
    EXPECT_EQ(centredDay(), "Tue, May 3");

    const QPointF middle = pager->collectionView()->rect().center();
    // A delta of -120 is one notch of an ordinary wheel turned towards the user; neither a pixel
    // delta nor a scroll phase is given. One notch must move one day.
    QWheelEvent wheel(middle, pager->collectionView()->mapToGlobal(middle), {}, {0, -120}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(pager->collectionView(), &wheel);
    settle();
    EXPECT_EQ(centredDay(), "Wed, May 4");
    EXPECT_EQ(days->selected, (QList{kFirstDay.addDays(1), kFirstDay.addDays(2)}));
}

TEST_F(DatePagerTest, PullingBeyondTheLastDayComesBackToIt) {
    showPager(3);
    pager->scrollToTargetDate(kFirstDay.addDays(2), false);
    settle();
    dragBy(-pager->width());
    EXPECT_EQ(centredDay(), "Wed, May 4");
    // Coming back to the same day still counts as a drag and is reported. value(0) gives a null
    // date for an empty list, so a missing report fails without a crash.
    EXPECT_EQ(days->selected.value(0), kFirstDay.addDays(2));
}

TEST_F(DatePagerTest, ADayOfItsOwnStandsInTheMiddleThird) {
    showPager(1);
    pager->scrollToTargetDate(kFirstDay, false);
    settle();
    const QList<Cell *> cells = pager->collectionView()->visibleCells();
    ASSERT_EQ(cells.size(), 1);
    // The strip leaves a third free before the first day; without it that day could not reach the
    // middle.
    EXPECT_EQ(pager->collectionView()->rectForItem({0, 0}), QRect(third(), 0, third(), 35));
    auto *cell = static_cast<KVQCollectionViewDateCell *>(cells[0]);
    EXPECT_EQ(cell->dateLabel()->geometry(), cell->rect());
    EXPECT_EQ(cell->dateLabel()->alignment(), Qt::AlignCenter);
}

TEST_F(DatePagerTest, AResizeKeepsTheCentredDay) {
    showPager(7);
    pager->scrollToTargetDate(kFirstDay.addDays(4), false);
    settle();
    // The scroll offset of a day grows with its width: on a strip 300 wide the fifth day rests at
    // 400, and at 600 wide it rests at 800.
    pager->resize(pager->width() * 2, 35);
    settle();
    EXPECT_EQ(centredDay(), "Fri, May 6");
    EXPECT_EQ(pager->collectionView()->rectForItem({0, 0}).width(), third());
}

TEST_F(DatePagerTest, TheLayoutRestsOnTheNearestDayOrOneStepTowardsAFling) {
    showPager(7);
    pager->scrollToTargetDate(kFirstDay.addDays(3), false);
    settle();
    CollectionView *strip = pager->collectionView();
    auto &layout = static_cast<KVQCollectionViewPagerLayout &>(strip->collectionLayout());
    const int centred = strip->contentOffset().x();
    // A little towards the next day: the current one is still the nearest.
    strip->setContentOffset({centred + third() / 6, 0});
    // The proposed end lies ten days on, and the layout must not follow it: without speed it
    // returns the day nearest the strip's present place, with speed one step from that day, either
    // way.
    const QPoint far(centred + 10 * third(), 0);
    EXPECT_EQ(layout.targetContentOffset(far, {}).x(), centred);
    EXPECT_EQ(layout.targetContentOffset(far, {50000, 0}).x(), centred + third());
    EXPECT_EQ(layout.targetContentOffset(far, {-50000, 0}).x(), centred - third());
    EXPECT_EQ(layout.candidateCells().size(), 3);

    // With no days there is nothing to rest on, and the proposed offset comes back unchanged.
    days->count = 0;
    pager->reloadData();
    settle();
    EXPECT_EQ(layout.targetContentOffset(far, {50000, 0}), far);
}

/// The test event runs from 1 to 3 May.
class MyScheduleHeaderTest : public DatePagerTest {
protected:
    void showHeader(const Value::Object &eventDetails = {}) {
        event = std::make_unique<TestEvent>(eventDetails);
        const QDateTime first = *event->event->startDate;
        // At least one day, because the clamp in EventDays needs an upper bound of 0 or more.
        days = std::make_unique<EventDays>(std::max(1, event->event->eventLengthInDays()), first);
        auto *holder = new View(style::kGroupedBackground);
        header = new KVQMyScheduleHeaderView(holder);
        pager = header->datePager();
        pager->setDataSource(days.get());
        pager->setDelegate(days.get());
        showView(holder);
        header->setGeometry(0, 0, holder->width(), 35);
        pager->setCurrentlySelectedDate(first);
        pager->scrollToTargetDate(first, false);
        settle();
    }

    /// The strip spans the whole bar, and the arrows lie over its ends, as they look on every day.
    void expectArrowsOverTheStrip() {
        EXPECT_EQ(pager->geometry(), header->rect());
        EXPECT_EQ(header->leftButton()->x(), 0);
        EXPECT_EQ(header->rightButton()->geometry().right(), header->width() - 1);
        // Qt paints children in list order, so a later index means lying on top.
        const QObjectList layers = header->children();
        for (const QWidget *arrow : {header->leftButton(), header->rightButton()}) {
            EXPECT_GT(layers.indexOf(arrow), layers.indexOf(pager.data()));
            EXPECT_TRUE(arrow->isEnabled());
        }
    }

    /// Of each column of the bar, whether something light is drawn in it: an arrow or a day's text.
    QList<bool> litColumns() {
        const QImage bar = header->grab().toImage();
        QList<bool> lit(bar.width(), false);
        for (int x = 0; x < bar.width(); ++x) {
            // A column is done at its first light pixel; 160 is on the 0 to 255 scale of qGray.
            for (int y = 0; y < bar.height() && !lit[x]; ++y)
                lit[x] = qGray(bar.pixel(x, y)) > 160;
        }
        return lit;
    }

    std::unique_ptr<TestEvent> event;
    QPointer<KVQMyScheduleHeaderView> header;
};

TEST_F(MyScheduleHeaderTest, ArrowsMoveADayAtATimeWithinTheEvent) {
    showHeader();
    EXPECT_EQ(centredDay(), "Sun, May 1");
    // On the first day the arrow stays enabled but moves nothing and reports nothing.
    tap(u"my_schedule_previous_day"_s);
    EXPECT_EQ(centredDay(), "Sun, May 1");
    EXPECT_TRUE(days->selected.isEmpty());
    expectArrowsOverTheStrip();

    tap(u"my_schedule_next_day"_s);
    EXPECT_EQ(centredDay(), "Mon, May 2");
    // Two pushes from 2 May with no settle between them would lead to 4 May, but 3 May is the last
    // day. The second push adds no report either, as the list below shows.
    header->rightButtonPushed();
    header->rightButtonPushed();
    settle();
    EXPECT_EQ(centredDay(), "Tue, May 3");
    EXPECT_EQ(pager->currentlySelectedDate(), dateAt("2016-05-03 00:00"));
    expectArrowsOverTheStrip();

    header->leftButtonPushed();
    settle();
    EXPECT_EQ(centredDay(), "Mon, May 2");
    EXPECT_EQ(days->selected,
              (QList{dateAt("2016-05-02 00:00"), dateAt("2016-05-03 00:00"), dateAt("2016-05-02 00:00")}));
    // The days beside the middle one are written as it is.
    for (const KVQCollectionViewDateCell *cell : findAll<KVQCollectionViewDateCell>())
        EXPECT_EQ(cell->dateLabel()->textColor(), QColor(Qt::white)) << cell->dateLabel()->text().toStdString();
    saveScreenshot(u"my_schedule_header"_s);
}

TEST_F(MyScheduleHeaderTest, OnAPhoneTheArrowsLeaveTheDaysBesideTheMiddleOneClear) {
    showHeader();
    header->rightButtonPushed();
    settle();
    ASSERT_EQ(centredDay(), "Mon, May 2");
    const QList<bool> lit = litColumns();
    // From each end: the arrow, then a gap, then the day's text.
    for (const bool fromLeft : {true, false}) {
        SCOPED_TRACE(fromLeft ? "left" : "right");
        QList<bool> columns = lit;
        if (!fromLeft)
            std::reverse(columns.begin(), columns.end());
        // Each search starts where the last one ended. Should one find nothing, the rest give the
        // end as well, and the assertion catches that before the distance is taken.
        const auto arrow = std::find(columns.begin(), columns.end(), true);
        const auto gap = std::find(arrow, columns.end(), false);
        const auto text = std::find(gap, columns.end(), true);
        ASSERT_NE(text, columns.end());
        EXPECT_GE(text - gap, 3) << "clear between the arrow and the day's text";
    }
}

TEST_F(MyScheduleHeaderTest, OnATabletTheArrowsStayAtTheEdges) {
    useTablet();
    showHeader();
    header->rightButtonPushed();
    settle();
    EXPECT_EQ(centredDay(), "Mon, May 2");
    EXPECT_EQ(header->rightButton()->geometry().right(), header->width() - 1);
    EXPECT_EQ(pager->collectionView()->rectForItem({0, 0}).width(), pager->width() / 3);
    expectArrowsOverTheStrip();
    saveScreenshot(u"my_schedule_header_tablet"_s);
}

TEST_F(MyScheduleHeaderTest, NeitherArrowLeavesAnEventOfOneDay) {
    // The event starts and ends on 1 May, so its one day is both first and last, and both arrows
    // have nowhere to go.
    showHeader({{"end_date", "2016-05-01"}});
    header->rightButtonPushed();
    header->leftButtonPushed();
    settle();
    EXPECT_EQ(centredDay(), "Sun, May 1");
    EXPECT_TRUE(days->selected.isEmpty());
}

} // namespace
} // namespace qh::test
