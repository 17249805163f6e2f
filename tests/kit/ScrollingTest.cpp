/*
 * Scrolls a tall page of buttons, with a paged strip on top, by mouse, finger, wheel and keys, and
 * checks where the offsets come to rest and that a drag does not tap. Motion may go on after an
 * input has ended, so tests wait for both views to stop where a fling, page or spring can follow.
 * The later tests put gestures on plain views and check which one hears a press.
 */
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/RefreshControl.h"
#include "kit/scrolling/ScrollView.h"
#include "support/kit/ScreenTest.h"

#include <QBoxLayout>
#include <QTest>

namespace qh {
namespace {

class ScrollingTest : public test::ScreenTest {
protected:
    /// A strip of three pages above forty buttons.
    void SetUp() override {
        strip->setPagingEnabled(true);
        strip->setFixedHeight(100);
        const Stack buttons = column({strip});
        for (int index = 0; index < 40; ++index) {
            auto *button = new Button(u"Button %1"_s.arg(index));
            button->setFixedHeight(50);
            button->tapped.connect(button, [this] { ++taps; });
            buttons.add(button);
        }
        buttons.into(scroll->contentView());
        showView(scroll);
        // Has to follow `showView`, as the strip gets its laid-out width from it; three times that
        // width makes three pages.
        strip->setContentSize({3 * strip->width(), 100});
    }

    void rest() {
        ASSERT_TRUE(test::waitUntil([this] { return !scroll->isMoving() && !strip->isMoving(); }));
    }

    // Qt counts 120 for a wheel notch and takes negative values as turning towards the user, so
    // positive `notches` scroll down. The event is marked spontaneous to pass as one from the
    // window system.
    void turnWheel(QPoint position, int notches) {
        QWheelEvent wheel(position, window().mapToGlobal(position), {}, {0, -120 * notches}, {}, {}, Qt::NoScrollPhase,
                          false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(window().windowHandle(), &wheel);
        rest();
    }

    ScrollView *scroll = new ScrollView;
    ScrollView *strip = new ScrollView(Qt::Horizontal);
    int taps = 0;
};

TEST_F(ScrollingTest, ADragThatStartsOnAButtonScrollsAndDoesNotTap) {
    QWindow *handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, {100, 420});
    QTest::mouseMove(handle, {100, 300});
    // The 150 ms before the release let the finger come to rest, so no fling follows and the
    // offset is exactly 420 - 300 = 120.
    QTest::mouseRelease(handle, Qt::LeftButton, {}, {100, 300}, 150);
    EXPECT_EQ(scroll->contentOffset(), QPoint(0, 120));
    EXPECT_FALSE(scroll->isMoving());
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(std::ranges::none_of(findAll<Button>(), &Button::isDown));
    tap(u"Button 5"_s);
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollingTest, AFingerTapsAndScrolls) {
    QPointingDevice *screen = QTest::createTouchDevice();
    QWindow *handle = window().windowHandle();
    // A touch sequence is sent when its temporary object is destroyed, at the end of the
    // statement, so press and release arrive as two events.
    QTest::touchEvent(handle, screen).press(0, {100, 420});
    QTest::touchEvent(handle, screen).release(0, {100, 420});
    EXPECT_EQ(taps, 1);

    QTest::touchEvent(handle, screen).press(0, {200, 520});
    QTest::touchEvent(handle, screen).move(0, {200, 320});
    EXPECT_EQ(scroll->contentOffset().y(), 200);
    QTest::touchEvent(handle, screen).release(0, {200, 320});
    EXPECT_EQ(taps, 1);
}

TEST_F(ScrollingTest, AFlingRunsPastTheEndAndSpringsBack) {
    Animation::setEnabled(true);
    int furthest = 0;
    int stops = 0;
    // The end offset alone cannot show the overshoot, so the furthest point is kept while it
    // scrolls.
    scroll->didScroll.connect(scroll, [&] { furthest = std::max(furthest, scroll->contentOffset().y()); });
    scroll->didEndDecelerating.connect(scroll, [&] { ++stops; });
    drag({100, 500}, {100, 200});
    rest();
    EXPECT_EQ(scroll->contentOffset(), scroll->maximumOffset());
    EXPECT_GT(furthest, scroll->maximumOffset().y());
    EXPECT_LT(furthest, scroll->maximumOffset().y() + scroll->height() / 2);
    EXPECT_EQ(stops, 1);
}

TEST_F(ScrollingTest, NestedViewsEachTakeTheirOwnAxis) {
    // 80 across and 5 down counts as horizontal: the strip turns a whole page and the column
    // around it must not move at all.
    drag({300, 50}, {220, 55});
    rest();
    EXPECT_EQ(strip->contentOffset(), QPoint(strip->width(), 0));
    EXPECT_EQ(scroll->contentOffset().y(), 0);

    turnWheel({100, 50}, 1);
    EXPECT_EQ(strip->currentPage(), 1);
    EXPECT_GT(scroll->contentOffset().y(), 0);
}

TEST_F(ScrollingTest, KeysScrollAndTabbingKeepsTheFocusInSight) {
    scroll->setFocus();
    press(Qt::Key_End);
    EXPECT_TRUE(sees(u"Button 39"_s));
    press(Qt::Key_Home);
    rest();
    EXPECT_EQ(scroll->contentOffset().y(), 0);
    find(u"Button 0"_s)->setFocus();
    for (int index = 0; index < 30; ++index)
        press(Qt::Key_Tab);
    EXPECT_TRUE(sees(u"Button 30"_s));
}

TEST_F(ScrollingTest, OnlyALongPullRefreshesAndOnlyOnceAtATime) {
    int refreshes = 0;
    scroll->refreshControl()->triggered.connect(scroll, [&] { ++refreshes; });
    drag({100, 200}, {100, 240});
    rest();
    EXPECT_EQ(refreshes, 0);

    drag({100, 200}, {100, 450});
    rest();
    // The refresh started by the long pull is still running, so F5 must not start a second one.
    // Until it ends the view rests `kHeight` above its top.
    press(Qt::Key_F5);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(scroll->contentOffset().y(), -RefreshControl::kHeight);
    scroll->refreshControl()->endRefreshing();
    rest();
    EXPECT_EQ(scroll->contentOffset().y(), 0);
}

using GestureTest = test::ScreenTest;

TEST_F(GestureTest, OneGestureWinsEachPress) {
    QStringList heard;
    auto *outer = new View;
    auto *inner = new Label(u"Inner"_s);
    auto *button = new Button(u"Button"_s);
    column({inner, button, stretch()}).into(outer);
    onTap(outer, [&] { heard << u"outer"_s; });
    onTap(inner, [&] { heard << u"inner"_s; });
    onLongPress(outer, [&] { heard << u"long"_s; })->setDuration(std::chrono::milliseconds(200));
    onSwipe(outer, SwipeDirection::Left, [&] { heard << u"left"_s; });
    showView(outer);

    // The button's tap and the drag to the right add nothing. The right click counts as a long
    // press and the held left button as the second, which gives the five words.
    tap(inner);
    tap(button);
    tapAt({100, 300});
    drag({300, 300}, {100, 300});
    drag({100, 300}, {300, 300});
    QTest::mouseClick(window().windowHandle(), Qt::RightButton, {}, {100, 400});
    QTest::mousePress(window().windowHandle(), Qt::LeftButton, {}, {100, 300});
    EXPECT_TRUE(test::waitUntil([&] { return heard.size() == 5; }));
    QTest::mouseRelease(window().windowHandle(), Qt::LeftButton, {}, {100, 300});
    EXPECT_EQ(heard.join(u' '), "inner outer left long long");
}

TEST_F(GestureTest, ATapMayDeleteItsOwnView) {
    auto *page = new View;
    auto *label = new Label(u"Dismiss"_s);
    fill(page, label);
    // Deletes the label while its own tap is still being delivered, so nothing may touch the label
    // after the handler returns.
    onTap(label, [label] { delete label; });
    showView(page);
    tap(u"Dismiss"_s);
    EXPECT_TRUE(doesNotSee(u"Dismiss"_s));
}

} // namespace
} // namespace qh
